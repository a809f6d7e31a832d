// The window module loaded as the program loads it, in a process of its own for each
// application it makes: the main window it shows (with the file of the command line), and
// Qt's fonts it gives the command line.
#include "fontplatform.h"
#include "windowmodule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "layers.h"

using namespace orvanta::css;
using namespace orvanta::cli;
using namespace Qt::Literals::StringLiterals;

namespace {

// The program's main window, once it is shown and, where a file was named, shows that
// file's name; nullptr before.
QWidget *shownWindow(const QString &fileName)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != u"frmMain" || !w->isVisible())
            continue;
        if (fileName.isEmpty())
            return w;
        for (const QLineEdit *edit : w->findChildren<QLineEdit *>()) {
            if (edit->text() == fileName)
                return w;
        }
    }
    return nullptr;
}

// The child of window_showsTheMainWindow: runs the module's window until it is shown, then
// prints its title and ends the event loop.
int showWindow(int argc, char **argv, const QString &file)
{
    WindowModule module(QStringLiteral(WINDOW_MODULE));
    if (!module.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(module.error()));
        return 3;
    }
    // Runs with the application the module makes, which holds this child's arguments:
    // waits in its event loop for the window to be shown.
    qAddPreRoutine([] {
        const QString named = QCoreApplication::arguments().value(2);
        const QString awaited = named.isEmpty() ? QString() : QFileInfo(named).fileName();
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [awaited] {
            if (QWidget *w = shownWindow(awaited)) {
                std::printf("%s\n", qPrintable(w->windowTitle()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        });
        poll->start(5);
    });
    return module.entries().runWindow(argc, argv, file);
}

// The child of fonts_comeThroughTheModule: Qt's fonts as a check asks them.
int askFonts(int argc, char **argv, const QString &fontFolder)
{
    WindowModule module(QStringLiteral(WINDOW_MODULE));
    if (!module.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(module.error()));
        return 3;
    }
    const std::unique_ptr<QCoreApplication> app(module.entries().fontApplication(argc, argv));
    const std::unique_ptr<FontPlatform> fonts(module.entries().fontPlatform());
    const auto fail = [](const char *what) {
        std::fprintf(stderr, "%s\n", what);
        return 1;
    };
    if (!app->inherits("QGuiApplication"))
        return fail("the font application is no QGuiApplication");
    const QStringList families = fonts->database().screenFamilies();
    if (families.isEmpty() || families != QFontDatabase::families())
        return fail("the families are not Qt's");
    {
        const std::unique_ptr<SheetFontLoader> sheet = fonts->sheetFonts(fonts->database());
        sheet->load(u"@font-face { font-family: Probe; src: url(test-sans.ttf); }\n"
                    "@font-face { font-family: Gone; src: url(gone.woff2); }\n"_s,
                    fontFolder + u"/sheet.css"_s);
        if (sheet->sheetFamilies() != QStringList{u"Probe"_s})
            return fail("the sheet's font was not loaded");
        if (sheet->findings().size() != 1 || sheet->findings().first().family != u"Gone")
            return fail("the missing font is not the one finding");
        if (!sheet->sheetFace(u"Probe", SheetFonts::Request{}))
            return fail("the sheet's face is not found by its family");
    }
    return 0;
}

} // namespace

class WindowModuleTest : public QObject
{
    Q_OBJECT

    struct Child
    {
        int status = -1;
        QString out;
        QString err;
    };

    static Child child(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // The window's settings and preview folders stay the test's.
        environment.insert(u"HOME"_s, m_home.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, m_home.path() + u"/config"_s);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        if (!process.waitForFinished(100000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    static inline QTemporaryDir m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    // The window that main() opens comes from the module, with the file of the command line
    // opened in it.
    void window_showsTheMainWindow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("no file") << QString();
        QTest::newRow("a file") << QStringLiteral(ORVANTA_FIXTURES "/worked-example.css");
    }
    void window_showsTheMainWindow()
    {
        QFETCH(QString, file);
        const Child shown = child({u"--window"_s, file});
        QVERIFY2(shown.status == 0, qPrintable(shown.err));
        QCOMPARE(shown.out.trimmed(), u"Orvanta"_s);
    }

    // The fonts a check asks Qt's font database for, and those a sheet brings, come through
    // the module's application.
    void fonts_comeThroughTheModule()
    {
        const Child asked =
            child({u"--fonts"_s, QStringLiteral(ORVANTA_FIXTURES "/sheetfonts/fonts")});
        QVERIFY2(asked.status == 0, qPrintable(asked.err));
    }

    // A module that is missing, or a library that is not the module, is refused with a
    // reason that names it.
    void load_refusesWhatIsNotTheModule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << m_home.filePath(u"orvanta-window.so"_s);
        QTest::newRow("another library") << QStringLiteral(NOT_THE_MODULE);
    }
    void load_refusesWhatIsNotTheModule()
    {
        QFETCH(QString, path);
        WindowModule module(path);
        QVERIFY(!module.load());
        QVERIFY2(module.error().contains(QFileInfo(path).fileName()), qPrintable(module.error()));
        QVERIFY(!module.load());
    }
};

int main(int argc, char *argv[])
{
    // The children make the module's applications; the tests themselves need none.
    if (argc == 3 && qstrcmp(argv[1], "--window") == 0)
        return showWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--fonts") == 0)
        return askFonts(1, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    WindowModuleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowmodule.moc"
