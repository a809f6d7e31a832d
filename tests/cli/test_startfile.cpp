// `orvanta FILE` from start to the shown window: the command line read as main() reads it,
// the window built and started as main() starts it, and the file opened as File > Open
// opens the same file.
#include "commandline.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "filecommands.h"
#include "frmmain.h"
#include "stylelistmodel.h"
#include "styletable.h"
#include "testfiles.h"
#include "usersettings.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

namespace {

// The program's objects, made and started in main()'s order.
struct Program
{
    explicit Program(const QString &settingsFile) : settings(settingsFile)
    {
        window.commands().setUserSettings(settings);
        window.load();
        window.show();
    }

    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    UserSettings settings;
    frmMain window{doc, table, windows, windows.catalogue};

    QString shownTitle() const
    {
        return window.findChild<QLineEdit *>(u"txtCurrentFileName"_s)->text();
    }
    QStringList shownRows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = window.styleList()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
};

} // namespace

class StartFileTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startFolder;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // The folder the program is started in holds styles/ with the fixtures, a folder and
    // an image.
    void makeFiles()
    {
        QVERIFY(QDir().mkpath(path(u"styles/a folder.css"_s)));
        for (const QString &name :
             {u"worked-example.css"_s, u"fifth-rule-line-fails.css"_s, u"image.png"_s}) {
            QVERIFY(QFile::copy(QStringLiteral(ORVANTA_FIXTURES "/") + name,
                                path(u"styles/"_s + name)));
        }
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        makeFiles();
        m_startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }

    void cleanup()
    {
        QDir::setCurrent(m_startFolder);
        m_dir.reset();
    }

    // A file that does not exist is offered as a new document instead, which File > Open's
    // chooser never returns (missingFile_offersToCreateIt).
    void fileOnTheCommandLine_opensAsFileOpen_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("opens");
        QTest::newRow("style sheet") << u"styles/worked-example.css"_s << true;
        QTest::newRow("style sheet, by a path with dots")
            << u"./styles/../styles/worked-example.css"_s << true;
        QTest::newRow("malformed rule line") << u"styles/fifth-rule-line-fails.css"_s << false;
        QTest::newRow("folder") << u"styles/a folder.css"_s << false;
        QTest::newRow("image") << u"styles/image.png"_s << false;
    }
    void fileOnTheCommandLine_opensAsFileOpen()
    {
        QFETCH(QString, argument);
        QFETCH(bool, opens);
        CommandLine line;
        const CommandLine::Request request =
            line.parse({u"orvanta"_s, argument}, QDir::currentPath());
        QCOMPARE(request.action, CommandLine::Action::OpenWindow);
        const QString absolute = QDir::cleanPath(path(argument));
        QCOMPARE(request.file, absolute);

        Program started(path(u"started.conf"_s));
        CommandLine::openStartFile(request.file, started.window.commands(), started.windows);

        Program chose(path(u"chose.conf"_s));
        chose.windows.choices = {FileChoice{absolute, QFileInfo(absolute).fileName()}};
        chose.window.commands().Open();

        // The same messages, the same controls and titles, the same document.
        QCOMPARE(started.windows.messages, chose.windows.messages);
        QCOMPARE(started.window.styleList()->isEnabled(), chose.window.styleList()->isEnabled());
        QCOMPARE(started.window.viewMenu()->isEnabled(), chose.window.viewMenu()->isEnabled());
        QCOMPARE(started.shownRows(), chose.shownRows());
        QCOMPARE(started.shownTitle(), chose.shownTitle());
        QCOMPARE(started.doc.strFilePath, chose.doc.strFilePath);
        QCOMPARE(started.doc.strFileTitle, chose.doc.strFileTitle);
        QCOMPARE(started.doc.strAdditionalCSS, chose.doc.strAdditionalCSS);
        QCOMPARE(started.doc.blnFileOpened, opens);
        QCOMPARE(chose.doc.blnFileOpened, opens);
        QCOMPARE(started.window.styleList()->isEnabled(), opens);
        // No chooser was shown for the command line's file, and the next one starts on it.
        QVERIFY(started.windows.chooserRequests.isEmpty());
        QCOMPARE(started.windows.unexpected, 0);
        started.windows.choices = {std::nullopt};
        chose.windows.choices = {std::nullopt};
        started.window.commands().Open();
        chose.window.commands().Open();
        QCOMPARE(started.windows.chooserRequests.last().initialPath, absolute);
        QCOMPARE(chose.windows.chooserRequests.last().initialPath, absolute);
        QCOMPARE(started.settings.lastFolder(), path(u"styles"_s));
        QCOMPARE(chose.settings.lastFolder(), path(u"styles"_s));
    }

    // What the user sees after `orvanta styles/worked-example.css`.
    void goodFile_showsItsRulesAndTitle()
    {
        CommandLine line;
        const CommandLine::Request request =
            line.parse({u"orvanta"_s, u"styles/worked-example.css"_s}, QDir::currentPath());
        Program program(path(u"orvanta.conf"_s));
        CommandLine::openStartFile(request.file, program.window.commands(), program.windows);
        QVERIFY(program.windows.messages.isEmpty());
        QCOMPARE(program.shownTitle(), u"worked-example.css"_s);
        const QStringList rows = program.shownRows();
        QCOMPARE(rows,
                 (QStringList{
                     u"h1.title|Arial,Helvetica|18|bold||||||#000080||Page title"_s,
                     u"p.note|Times New Roman|10||italic|underline|14|normal|2|#333333|#ffffcc|"_s,
                     u"td.small|Verdana|x-small|||||||||Table cells"_s}));
        QVERIFY(program.doc.blnFileSaved);
        QCOMPARE(program.doc.strAdditionalCSS, u"body {margin:0;}\r\na:hover {color:#ff0000;}"_s);
        QVERIFY(program.window.styleList()->isEnabled());
    }

    // A file that does not exist is named, and offered as a new document: No leaves the
    // window empty, Yes shows an empty document of that name, with no chooser.
    void missingFile_offersToCreateIt_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("No") << MsgAnswer::No;
        QTest::newRow("Yes") << MsgAnswer::Yes;
    }
    void missingFile_offersToCreateIt()
    {
        QFETCH(MsgAnswer, answer);
        CommandLine line;
        const CommandLine::Request request =
            line.parse({u"orvanta"_s, u"styles/missing.css"_s}, QDir::currentPath());
        Program program(path(u"orvanta.conf"_s));
        program.windows.answers = {answer};
        CommandLine::openStartFile(request.file, program.window.commands(), program.windows);
        const QString file = path(u"styles/missing.css"_s);
        QCOMPARE(program.windows.messages, QList<Message>{createMissingFileQuestion(file)});
        QVERIFY2(program.windows.messages.first().text.contains(file),
                 qPrintable(program.windows.messages.first().text));
        QVERIFY(program.windows.chooserRequests.isEmpty());
        QCOMPARE(program.windows.unexpected, 0);
        QVERIFY(program.shownRows().isEmpty());
        QVERIFY(!QFile::exists(file));
        const bool created = answer == MsgAnswer::Yes;
        QCOMPARE(program.doc.blnFileOpened, created);
        QCOMPARE(program.doc.strFilePath, created ? file : QString());
        QCOMPARE(program.shownTitle(), created ? u"missing.css"_s : QString());
        QCOMPARE(program.window.styleList()->isEnabled(), created);
    }

    // A name that holds a byte that is not UTF-8 names no file the window could open or
    // save again: Open's message says that the name cannot be read, and nothing opens.
    void nameThatIsNotText_saysTheNameCannotBeRead()
    {
        const QByteArray file = QFile::encodeName(path(u"styles/"_s)) + "caf\xe9.css";
        const QByteArray bytes = readBytes(path(u"styles/worked-example.css"_s));
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const auto removing = qScopeGuard([&file] { ::unlink(file.constData()); });
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        QCOMPARE(::close(fd), 0);

        QByteArray program("orvanta");
        QByteArray argument("styles/caf\xe9.css");
        char *argv[] = {program.data(), argument.data(), nullptr};
        CommandLine line;
        const CommandLine::Request request =
            line.parse(CommandLine::arguments(2, argv), CommandLine::currentFolder());
        QCOMPARE(request.action, CommandLine::Action::OpenWindow);
        QCOMPARE(CommandLine::nativeName(request.file), file);
        Program started(path(u"orvanta.conf"_s));
        CommandLine::openStartFile(request.file, started.window.commands(), started.windows);
        const QString shown = path(u"styles/caf\ufffd.css"_s);
        QCOMPARE(started.windows.messages,
                 QList<Message>{loadFailureMessage(
                     u"The name %1 cannot be read: it holds bytes that are not UTF-8 text."_s.arg(
                         shown))});
        QVERIFY(!started.doc.blnFileOpened);
        QVERIFY(started.shownRows().isEmpty());
        QCOMPARE(started.shownTitle(), QString());
    }

    // Settings that cannot be read change nothing of the start: the window is centred.
    void unreadableSettings_leaveTheWindowCentred()
    {
        const QString settingsFile = path(u"orvanta.conf"_s);
        QVERIFY(writeBytes(settingsFile, QByteArray("\0\xff[[\n=\x01", 7)));
        Program program(settingsFile);
        QVERIFY(QTest::qWaitForWindowExposed(&program.window));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = program.window.frameGeometry();
        // Twice the distance between the two middles, in pixels; the window's own placement
        // may round its size by a pixel or two.
        const int offX = 2 * frame.x() + frame.width() - (2 * screen.x() + screen.width());
        const int offY = 2 * frame.y() + frame.height() - (2 * screen.y() + screen.height());
        QVERIFY2(std::abs(offX) <= 4 && std::abs(offY) <= 4,
                 qPrintable(u"%1 %2"_s.arg(offX).arg(offY)));
        QVERIFY(program.windows.messages.isEmpty());
    }
};

QTEST_MAIN(StartFileTest)
#include "test_startfile.moc"
