/*
 * Checks that a table of layout rows, measured in twips, turns into the right widgets: their
 * class, parent, place, caption and focus order. The layout tests share the table from everyKind()
 * and build a fresh TestWindow for themselves, calling createControls() first and then looking the
 * widgets up by name. A broken table ends the process, so the fault test starts this same
 * executable again for one data row with an environment variable set. That copy goes into
 * runFault(), while the first process inspects how it ended and what it printed.
 */
#include "colorswatch.h"
#include "frmwrite.h"
#include "windowlayout.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <limits>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::StringLiterals;

namespace {

// Set in the copy of this test that a fault test starts to run the faulty layout.
constexpr char faultVariable[] = "ORVANTA_LAYOUT_FAULT";

// The rows inside frmBox come after it, because a parent has to stand earlier in the table than
// its children. Changing a rectangle here means changing the expected pixels in the data of the
// placing test too. The table is a local static, so the returned reference stays valid and
// repeated calls give the same rows.
const LayoutTable &everyKind()
{
    static const LayoutTable table = {
        {ControlKind::Frame, u"frmBox"_s, u"Box"_s, QRect(120, 120, 3000, 1500)},
        {ControlKind::Label, u"lblName"_s, u"Name"_s, QRect(120, 240, 900, 255), u"frmBox"_s},
        {ControlKind::TextBox, u"txtName"_s, QString(), QRect(1080, 240, 1800, 285), u"frmBox"_s},
        {ControlKind::OptionButton, u"optOne"_s, u"One"_s, QRect(120, 600, 900, 255), u"frmBox"_s},
        {ControlKind::CheckBox, u"chkTwo"_s, u"Two"_s, QRect(1080, 600, 900, 255), u"frmBox"_s},
        {ControlKind::Picture, u"Picture1"_s, QString(), QRect(3240, 120, 495, 495)},
        {ControlKind::Button, u"cmdGo"_s, u"&Go"_s, QRect(3240, 720, 1215, 375)},
        {ControlKind::ComboBox, u"cboPick"_s, QString(), QRect(3240, 1200, 1215, 315)},
        {ControlKind::List, u"lstItems"_s, QString(), QRect(120, 1800, 1500, 1000)},
        {ControlKind::ListView, u"lstvwRows"_s, QString(), QRect(1680, 1800, 1500, 1000)},
        {ControlKind::TextArea, u"txtBody"_s, QString(), QRect(3240, 1800, 1215, 1000)},
        {ControlKind::ColorSwatch, u"picColor"_s, QString(), QRect(120, 2880, 495, 285)},
        {ControlKind::ToolBar, u"tbTools"_s, QString(), QRect(720, 2880, 1500, 360)},
        // Two pixels' worth of twips: a line is one pixel high all the same.
        {ControlKind::Line, u"Line1"_s, QString(), QRect(0, 3300, 4575, 30)},
    };
    return table;
}

// The object name matters twice: the placing test compares it with the parent's name, and the
// fault messages begin with it. The window is a member, so the controls parented to it go when the
// test function returns.
struct TestWindow
{
    QWidget window;
    TestWindow() { window.setObjectName(u"frmTest"_s); }
};

} // namespace

// Qt Test calls the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. A helper that is no test therefore belongs under
// plain private, as runFault() does.
class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void factory_createsEveryKindInItsPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("pixels");
        // Places worked out by hand at 96 dpi, 15 twips to the pixel, in the parent.
        QTest::newRow("frame") << u"frmBox"_s << u"QGroupBox"_s << u"frmTest"_s
                               << QRect(8, 8, 200, 100);
        // A child's place counts from its frame, not from the window: 120 and 240 twips give 8 and
        // 16 inside frmBox, with nothing added for the frame's own 8, 8.
        QTest::newRow("label") << u"lblName"_s << u"QLabel"_s << u"frmBox"_s
                               << QRect(8, 16, 60, 17);
        QTest::newRow("text box") << u"txtName"_s << u"QLineEdit"_s << u"frmBox"_s
                                  << QRect(72, 16, 120, 19);
        QTest::newRow("option button")
            << u"optOne"_s << u"QRadioButton"_s << u"frmBox"_s << QRect(8, 40, 60, 17);
        QTest::newRow("check box")
            << u"chkTwo"_s << u"QCheckBox"_s << u"frmBox"_s << QRect(72, 40, 60, 17);
        QTest::newRow("picture") << u"Picture1"_s << u"QLabel"_s << u"frmTest"_s
                                 << QRect(216, 8, 33, 33);
        QTest::newRow("button") << u"cmdGo"_s << u"QPushButton"_s << u"frmTest"_s
                                << QRect(216, 48, 81, 25);
        QTest::newRow("combo box")
            << u"cboPick"_s << u"QComboBox"_s << u"frmTest"_s << QRect(216, 80, 81, 21);
        // The height does not divide evenly: 1000 / 15 is 66.67, and 67 pixels are expected. The
        // list view and the text area have the same height.
        QTest::newRow("list") << u"lstItems"_s << u"QListWidget"_s << u"frmTest"_s
                              << QRect(8, 120, 100, 67);
        QTest::newRow("list view")
            << u"lstvwRows"_s << u"QTreeView"_s << u"frmTest"_s << QRect(112, 120, 100, 67);
        QTest::newRow("text area") << u"txtBody"_s << u"orvanta::ui::AdditionalTextEdit"_s
                                   << u"frmTest"_s << QRect(216, 120, 81, 67);
        QTest::newRow("colour swatch") << u"picColor"_s << u"orvanta::ui::ColorSwatch"_s
                                       << u"frmTest"_s << QRect(8, 192, 33, 19);
        QTest::newRow("tool bar") << u"tbTools"_s << u"QToolBar"_s << u"frmTest"_s
                                  << QRect(48, 192, 100, 24);
        // 4575 twips give 305 pixels across, but the 30 twips of height, which would be 2 pixels,
        // must come out as 1.
        QTest::newRow("line") << u"Line1"_s << u"QFrame"_s << u"frmTest"_s << QRect(0, 220, 305, 1);
    }
    void factory_createsEveryKindInItsPlace()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QRect, pixels);
        TestWindow test;
        // The expected pixels hold only at this resolution: 1440 twips to the inch over 96 dots is
        // 15 twips to the pixel. At another scale the test stops here rather than with a puzzling
        // difference in geometry.
        QCOMPARE(test.window.logicalDpiX(), 96);
        QCOMPARE(test.window.logicalDpiY(), 96);
        WindowLayout::createControls(&test.window, &test.window, everyKind());
        QWidget *w = WindowLayout::control(&test.window, name);
        // The meta-object gives the exact class with its namespace, so a widget of a derived or
        // base class would not pass.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(), pixels);
        // pixelPlace() works a place out from the row alone, so it is held to the same rectangle
        // as the widget that was really created. Names are unique in the table, so one row
        // matches.
        for (const LayoutRow &row : everyKind()) {
            if (row.name == name)
                QCOMPARE(WindowLayout::pixelPlace(&test.window, row), pixels);
        }
    }

    void factory_givesEachControlItsCaption()
    {
        TestWindow test;
        WindowLayout::createControls(&test.window, &test.window, everyKind());
        const QWidget *root = &test.window;
        QCOMPARE(WindowLayout::control<QGroupBox>(root, u"frmBox")->title(), u"Box"_s);
        QCOMPARE(WindowLayout::control<QLabel>(root, u"lblName")->text(), u"Name"_s);
        QCOMPARE(WindowLayout::control<QAbstractButton>(root, u"optOne")->text(), u"One"_s);
        QCOMPARE(WindowLayout::control<QAbstractButton>(root, u"chkTwo")->text(), u"Two"_s);
        // The ampersand stays in the text: Qt reads it as the mark of the shortcut key and shows
        // the letter underlined.
        QCOMPARE(WindowLayout::control<QPushButton>(root, u"cmdGo")->text(), u"&Go"_s);
        // A text box keeps a text of any length.
        QCOMPARE(WindowLayout::control<QLineEdit>(root, u"txtName")->maxLength(),
                 std::numeric_limits<int>::max());
        // A plain QLabel centres its content vertically, so this shows that the factory sets the
        // alignment itself.
        QCOMPARE(WindowLayout::control<QLabel>(root, u"Picture1")->alignment(),
                 Qt::AlignLeft | Qt::AlignTop);
    }

    void factory_createsInTheTablesOrder()
    {
        TestWindow test;
        WindowLayout::createControls(&test.window, &test.window, everyKind());
        // The order of creation is the order of the keyboard focus.
        QStringList focusable;
        // The expected order is taken from the table, leaving out controls such as labels that the
        // Tab key does not stop at.
        for (const LayoutRow &row : everyKind()) {
            const QWidget *w = WindowLayout::control(&test.window, row.name);
            if (w->focusPolicy() & Qt::TabFocus)
                focusable.append(row.name);
        }
        // Without a lower bound, two empty or nearly empty lists would compare equal and the test
        // would prove nothing.
        QVERIFY(focusable.size() >= 8);
        QStringList chain;
        // The focus chain is a ring, so the walk ends when it comes back to the window. Widgets
        // that Qt makes inside a control are in the ring as well, and the check of names leaves
        // them out.
        for (QWidget *w = test.window.nextInFocusChain(); w != &test.window;
             w = w->nextInFocusChain()) {
            if (focusable.contains(w->objectName()))
                chain.append(w->objectName());
        }
        QCOMPARE(chain, focusable);
    }

    void captionsFit_findsACaptionTooWideForItsPlace()
    {
        TestWindow test;
        WindowLayout::createControls(&test.window, &test.window, everyKind());
        QVERIFY(WindowLayout::captionsFit(&test.window, &test.window, everyKind()));
        // 600 twips are 40 pixels, far less than this caption needs in a readable font. The name
        // is new, since the same window already holds the controls of the first table.
        const LayoutTable narrow{
            {ControlKind::Button, u"cmdLong"_s, u"A caption far too long for its place"_s,
             QRect(0, 0, 600, 375)},
        };
        WindowLayout::createControls(&test.window, &test.window, narrow);
        QVERIFY(!WindowLayout::captionsFit(&test.window, &test.window, narrow));
    }

    // A fault of a table stops the program, in every build, naming the window and the
    // control. Each runs in a copy of this test, which it must end.
    void fault_stopsTheProgramNamingTheControl_data()
    {
        // The tag of a row does three jobs: it names the test, picks the one row the copy runs,
        // and chooses the branch in runFault(). It must be spelt the same there.
        QTest::addColumn<QString>("message");
        QTest::newRow("no control of that name")
            << u"Layout of frmTest: control \"cmdMissing\" is not there"_s;
        QTest::newRow("a control of another class")
            << u"Layout of frmTest: control \"lblName\" is no QPushButton"_s;
        QTest::newRow("a parent that is no frame")
            << u"Layout of frmTest: control \"txtInner\" stands in \"lblName\", which is no "
               u"frame before it"_s;
        QTest::newRow("a parent further down the table")
            << u"Layout of frmTest: control \"txtEarly\" stands in \"frmLate\", which is no "
               u"frame before it"_s;
        QTest::newRow("a name given twice")
            << u"Layout of frmTest: control \"lblName\" is named twice"_s;
        QTest::newRow("a caption on a text box")
            << u"Layout of frmTest: control \"txtName\" is of a kind that shows no caption"_s;
    }
    void fault_stopsTheProgramNamingTheControl()
    {
        QFETCH(QString, message);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        // The copy arrives here with the variable set, so it runs the fault instead of starting
        // yet another copy. Should runFault() return, QFAIL lets the copy exit normally, which the
        // first process does not accept.
        if (qEnvironmentVariableIsSet(faultVariable)) {
            runFault(tag);
            QFAIL("the program did not stop");
        }
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(faultVariable), u"1"_s);
        copy.setProcessEnvironment(environment);
        // The fatal message and the test log may go to different channels; merged, both are found
        // in one read.
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(
            QCoreApplication::applicationFilePath(),
            {u"-nocrashhandler"_s, QString::fromUtf8(QTest::currentTestFunction()) + u':' + tag});
        // This is false if the copy could not be started as well as when it is still running after
        // 60 seconds.
        QVERIFY(copy.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(copy.readAll());
        // An ordinary failed test ends with an exit code, not a crash, so this tells a real stop
        // from a copy that merely failed. The output is shown on failure, as it is the only trace
        // of what happened there.
        QVERIFY2(copy.exitStatus() == QProcess::CrashExit, qPrintable(output));
        QVERIFY2(output.contains(message), qPrintable(output));
    }

private:
    // Runs in the copy only. A tag that matches no branch falls through and returns, which the
    // caller reports as a failure.
    static void runFault(const QString &tag)
    {
        TestWindow test;
        const LayoutRow label{ControlKind::Label, u"lblName"_s, u"Name"_s, QRect(0, 0, 900, 255)};
        if (tag == u"no control of that name") {
            WindowLayout::createControls(&test.window, &test.window, {label});
            WindowLayout::control(&test.window, u"cmdMissing");
        } else if (tag == u"a control of another class") {
            WindowLayout::createControls(&test.window, &test.window, {label});
            WindowLayout::control<QPushButton>(&test.window, u"lblName");
        } else if (tag == u"a parent that is no frame") {
            // The label does come before the text box here, so the order is right and just the
            // kind of the parent is wrong. The next branch turns this round: a real frame, but
            // listed too late.
            WindowLayout::createControls(&test.window, &test.window,
                                         {label,
                                          {ControlKind::TextBox, u"txtInner"_s, QString(),
                                           QRect(0, 0, 900, 285), u"lblName"_s}});
        } else if (tag == u"a parent further down the table") {
            WindowLayout::createControls(
                &test.window, &test.window,
                {{ControlKind::TextBox, u"txtEarly"_s, QString(), QRect(0, 0, 900, 285),
                  u"frmLate"_s},
                 {ControlKind::Frame, u"frmLate"_s, u"Late"_s, QRect(0, 0, 3000, 3000)}});
        } else if (tag == u"a name given twice") {
            WindowLayout::createControls(&test.window, &test.window, {label, label});
        } else if (tag == u"a caption on a text box") {
            WindowLayout::createControls(
                &test.window, &test.window,
                {{ControlKind::TextBox, u"txtName"_s, u"Name"_s, QRect(0, 0, 900, 285)}});
        }
    }
};

// The generated main() creates the QApplication that widgets need and reads the arguments with
// which the fault test picks one function and row.
QTEST_MAIN(WindowLayoutTest)
#include "test_windowlayout.moc"
