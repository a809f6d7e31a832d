/*
 * Checks that the program's style loads no image plugin for the first paint of the main window,
 * and that its icons and windows match those of its base style pixel for pixel. The helpers build
 * a window from scratch under the style then in force and return its picture, or a null image if
 * it could not be shown. The order of the tests matters: the first needs a process that has read
 * no picture, and the last replaces the application's style for good.
 */
#include "captionfont.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "programstyle.h"
#include "styletable.h"

#include <QAction>
#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <link.h>

#include <memory>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

namespace {

// Whether an image format plugin of Qt's is loaded into the process.
bool imagePluginLoaded()
{
    // The callback is a plain function pointer and can capture nothing, so the answer travels
    // through the data pointer.
    bool loaded = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            // The path is the sign: Qt keeps these plugins in a directory named imageformats.
            if (info->dlpi_name && QByteArray(info->dlpi_name).contains("/imageformats/"))
                *static_cast<bool *>(data) = true;
            // Zero asks for the next loaded object; another value would end the walk.
            return 0;
        },
        &loaded);
    return loaded;
}

// A null image tells the caller that the window was not exposed, as QVERIFY cannot be used in a
// function with a result.
QImage shownMainWindow()
{
    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    frmMain window(doc, table, windows, windows.catalogue);
    window.load();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    return window.grab().toImage();
}

// A tool bar too narrow for its buttons, which shows its extension button.
QImage overflowingToolBar()
{
    // Twelve text buttons do not fit into 120 pixels, so the bar has to offer its extension
    // button.
    QToolBar bar;
    for (int k = 0; k < 12; ++k)
        bar.addAction(QStringLiteral("Action %1").arg(k));
    bar.resize(120, 30);
    bar.show();
    if (!QTest::qWaitForWindowExposed(&bar))
        return {};
    // The name is the one Qt itself gives the extension button. If it is not visible the result is
    // a null image, so two bars without it cannot pass as equal.
    const auto buttons = bar.findChildren<QToolButton *>();
    const bool extensionShown =
        std::any_of(buttons.begin(), buttons.end(), [](const QToolButton *button) {
            return button->objectName() == u"qt_toolbar_ext_button" && button->isVisible();
        });
    return extensionShown ? bar.grab().toImage() : QImage();
}

} // namespace

// The application's style reads the pictures of the extension buttons only when they are
// first drawn, and draws everything as the style it stands over.
class ProgramStyleTest : public QObject
{
    Q_OBJECT

private slots:
    // First, while nothing else of the process has read a picture.
    void mainWindow_firstPaint_readsNoImageFile()
    {
        // Makes sure the last check means something: a plugin loaded earlier would still be in the
        // process.
        QVERIFY(!imagePluginLoaded());
        QVERIFY(!shownMainWindow().isNull());
        QVERIFY(!imagePluginLoaded());
    }

    void extensionIcon_isTheBaseStylesWhenFirstUsed_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("withOption");
        for (const auto &[name, which] :
             {std::pair{"horizontal", QStyle::SP_ToolBarHorizontalExtensionButton},
              std::pair{"vertical", QStyle::SP_ToolBarVerticalExtensionButton}}) {
            QTest::addRow("%s, left to right", name) << int(which) << int(Qt::LeftToRight) << true;
            QTest::addRow("%s, right to left", name) << int(which) << int(Qt::RightToLeft) << true;
            QTest::addRow("%s, without an option", name)
                << int(which) << int(Qt::LeftToRight) << false;
        }
    }
    void extensionIcon_isTheBaseStylesWhenFirstUsed()
    {
        QFETCH(int, which);
        QFETCH(int, direction);
        QFETCH(bool, withOption);
        // A style of its own for each row, so that the icon has not been used by a row before.
        const ProgramStyle style(QApplication::style()->name());
        QStyleOption option;
        option.direction = Qt::LayoutDirection(direction);
        // Without an option the style gets a null pointer and must choose a direction itself, just
        // as its base does.
        const QStyleOption *given = withOption ? &option : nullptr;
        const auto pixmap = QStyle::StandardPixmap(which);
        const QIcon deferred = style.standardIcon(pixmap, given);
        const QIcon direct = style.baseStyle()->standardIcon(pixmap, given);
        QVERIFY(!direct.isNull());
        // Asked before any pixmap is drawn: the icon must not look empty while its pictures are
        // still unread.
        QCOMPARE(deferred.isNull(), false);
        QCOMPARE(deferred.availableSizes(), direct.availableSizes());
        // Each size is compared plain, at a device pixel ratio of 2 and disabled, since an icon
        // may answer these from different pictures.
        for (const int size : {16, 24, 32}) {
            QCOMPARE(deferred.actualSize(QSize(size, size)), direct.actualSize(QSize(size, size)));
            QCOMPARE(deferred.pixmap(size, size).toImage(), direct.pixmap(size, size).toImage());
            QCOMPARE(deferred.pixmap(QSize(size, size), 2.0).toImage(),
                     direct.pixmap(QSize(size, size), 2.0).toImage());
            QCOMPARE(deferred.pixmap(size, size, QIcon::Disabled).toImage(),
                     direct.pixmap(size, size, QIcon::Disabled).toImage());
        }
        // A copy made before the first use draws the same.
        const QIcon copy = style.standardIcon(pixmap, given);
        // Copied while the icon it comes from is still undrawn, so the copy has to do the first
        // reading itself.
        const QIcon second = copy;
        QCOMPARE(second.pixmap(16, 16).toImage(), direct.pixmap(16, 16).toImage());
    }

    void otherIcons_areTheBaseStyles()
    {
        const ProgramStyle style(QApplication::style()->name());
        for (const QStyle::StandardPixmap pixmap :
             {QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton, QStyle::SP_ArrowDown})
            QCOMPARE(style.standardIcon(pixmap).pixmap(16, 16).toImage(),
                     style.baseStyle()->standardIcon(pixmap).pixmap(16, 16).toImage());
    }

    // Under the application's style (set by main()) and then under the plain style of its
    // kind.
    void windows_lookAsUnderTheStyleTheyStandOver()
    {
        // Both pictures are taken before the switch, as the program's style cannot be used after
        // it.
        const QImage mainWindow = shownMainWindow();
        const QImage toolBar = overflowingToolBar();
        QVERIFY(!mainWindow.isNull());
        QVERIFY(!toolBar.isNull());
        const auto *program = qobject_cast<ProgramStyle *>(QApplication::style());
        QVERIFY(program);
        // setStyle() deletes the style it replaces, so program must not be touched after this
        // line.
        QApplication::setStyle(QStyleFactory::create(program->baseStyle()->name()));
        // Without this check a failed switch would compare the program's style with itself.
        QVERIFY(!qobject_cast<ProgramStyle *>(QApplication::style()));
        QCOMPARE(shownMainWindow(), mainWindow);
        QCOMPARE(overflowingToolBar(), toolBar);
    }
};

// Stands in for QTEST_MAIN, because the style and the font have to be set after the application
// exists and before the first test builds a window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    useProgramStyle();
    useProgramFont();
    ProgramStyleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_programstyle.moc"
