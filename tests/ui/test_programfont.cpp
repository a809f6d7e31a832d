/*
 * Checks that the program's font reaches menus, message boxes and five windows at one point size,
 * and that each window's captions fit at that size. The font is set once, before the first test,
 * because widgets take the application's font when they are made. Each window is built from fresh
 * data and a fake window system, and is then asked through its own captionsFit().
 */
#include "captionfont.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmabout.h"
#include "frmfontsel.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "frmwrite.h"
#include "styletable.h"

#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <functional>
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

using namespace Qt::Literals::StringLiterals;

// Every window, menu and message box shows its text at one size, legible at 96 dpi, with
// every caption fully visible.
class ProgramFontTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useProgramFont(); }

    void menusAndMessageBoxes_takeTheProgramSize()
    {
        // Checked apart from the windows, since a platform theme can give menus and message boxes
        // fonts of their own.
        QMenu menu;
        QMessageBox box;
        QCOMPARE(menu.font().pointSizeF(), programPointSize);
        QCOMPARE(box.font().pointSizeF(), programPointSize);
        // 8 points at 96 dpi are 8 * 96 / 72 = 10.67 pixels, which is why the window test accepts
        // 10 whole pixels.
        QVERIFY(programPointSize >= 8.0);
    }

    void everyWindow_showsItsCaptionsWholeAtTheProgramSize_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"frmMain", "frmNewStyle", "frmFontSel", "frmWrite", "frmAbout"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyWindow_showsItsCaptionsWholeAtTheProgramSize()
    {
        QFETCH(QString, window);
        // These stand before the window's owner so that they outlive the window built on them.
        DocumentState doc;
        StyleTable table;
        FakeWindowSystem windows;
        std::unique_ptr<QWidget> shown;
        // The windows share no base class with captionsFit() that is used here, so each branch
        // wraps its own call. The pointer it captures is valid as long as shown holds the window.
        std::function<bool()> fits;
        // The last branch takes every name not listed before it, so a new row in the table needs a
        // branch of its own or it tests frmAbout.
        if (window == u"frmMain") {
            auto *main = new frmMain(doc, table, windows, windows.catalogue);
            main->load();
            fits = [main] { return main->captionsFit(); };
            shown.reset(main);
        } else if (window == u"frmNewStyle") {
            doc.intStyleEditMode = 1;
            auto *editor = new frmNewStyle(doc, table, windows, windows.catalogue);
            fits = [editor] { return editor->captionsFit(); };
            shown.reset(editor);
        } else if (window == u"frmFontSel") {
            auto *picker =
                new frmFontSel({}, {u"Arial"_s, u"Verdana"_s}, windows.catalogue, windows);
            fits = [picker] { return picker->captionsFit(); };
            shown.reset(picker);
        } else if (window == u"frmWrite") {
            auto *write = new frmWrite(doc, windows, nullptr);
            fits = [write] { return write->captionsFit(); };
            shown.reset(write);
        } else {
            // The texts name the program as it is installed.
            VersionData version = VersionData::current();
            version.executableName = u"orvanta"_s;
            auto *about = new frmAbout(version, windows);
            fits = [about] { return about->captionsFit(); };
            shown.reset(about);
        }
        QCOMPARE(shown->font().pointSizeF(), programPointSize);
        QVERIFY(fits());
        // About eleven pixels of text at 96 dpi: what the user reads.
        if (shown->logicalDpiY() == 96)
            QVERIFY(QFontInfo(shown->font()).pixelSize() >= 10);
    }
};

QTEST_MAIN(ProgramFontTest)
#include "test_programfont.moc"
