/*
 * Drives a real main window through Qt Test with its message boxes and file choosers replaced by a
 * scripted fake, and checks layout, menus, list, sorting, keyboard and the additional text dialog.
 * A test queues the fake's reactions in choices and answers before it runs a command, then reads
 * the messages and chooserRequests the fake collected. Dialogs that really open as Qt windows are
 * handled by zero timers, which have to be set before the call that blocks on the dialog. The
 * document, the style table, the fake and the window are shared fixture state, rebuilt by init()
 * and torn down by cleanup() around each test function and each of its data rows. Small helpers
 * carry the repeated steps: opening a document, adding rules, grabbing painted pixels.
 */
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmwrite.h"
#include "stylelistmodel.h"
#include "stylerules.h"
#include "styletable.h"
#include "usersettings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>
#include <memory>
#include <optional>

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

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

// The view's and the delegate's option makers, which Qt keeps protected, called as the
// view calls them before it paints a cell.
struct ViewOptions : QTreeView
{
    using QTreeView::initViewItemOption;
};
// Neither struct is ever instantiated. The using declaration makes the protected member public
// under the derived name, while a pointer taken through it keeps the type of the Qt class that
// declares it. That is why cellOption() can apply it to a plain view or delegate without a cast,
// and why an overriding delegate still gets its own virtual function called.
struct DelegateOptions : QStyledItemDelegate
{
    using QStyledItemDelegate::initStyleOption;
};

// The option a cell of the view is painted with.
QStyleOptionViewItem cellOption(const QTreeView *view, const QModelIndex &index)
{
    // Filled in the order view, place, item: the view sets the font, palette and icon size, then
    // the delegate adds the text, alignment and icon of the one index. Run the other way round,
    // the view's general values could overwrite what the delegate took from the item.
    QStyleOptionViewItem option;
    (view->*&ViewOptions::initViewItemOption)(&option);
    // The rectangle is in viewport coordinates, so text positions worked out from the options of
    // two rows can be compared directly, as selectors_lineUpWithAndWithoutTheMark() does.
    option.rect = view->visualRect(index);
    // The view hands out the abstract delegate type, which has no initStyleOption(). With a
    // delegate of another kind the option comes back without the item's text and icon, not as an
    // error.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForIndex(index));
    if (delegate)
        (delegate->*&DelegateOptions::initStyleOption)(&option, index);
    return option;
}

} // namespace

// Qt Test runs the private slots as tests, except init() and cleanup(), which it calls around
// them, and those ending in _data, which fill the table for the test of the same name. The fixture
// members are declared in the order of their dependence, the window last, so that even their
// implicit destruction would take the window down before the objects it was built on.
class FrmMainTest : public QObject
{
    Q_OBJECT

private:
    // The folder for the style sheets and settings a test writes; resetting the pointer deletes it
    // with its contents, so no test finds files of an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The context of the waits for a dialog: it goes with each test, and its waits with it,
    // so that a test that failed before its dialog came leaves no wait behind.
    std::unique_ptr<QObject> m_waits;
    // The document, the table and the fake are handed to the window's constructor as objects of
    // the fixture. Tests change them directly and look at the window, or act on the window and
    // look at them.
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    // Stands in for message boxes and file choosers. Assigning to choices or answers throws away
    // what an earlier step left queued, while appending adds a reaction after those already
    // waiting.
    std::unique_ptr<FakeWindowSystem> m_windows;
    std::unique_ptr<frmMain> m_window;

    // Finds a control anywhere below the window by its object name, so the names used in the tests
    // are part of the contract with the window. An unknown name, or one of another type, gives
    // null, and callers such as fileControlStates() dereference the result at once.
    template <typename T> T *child(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    QAction *action(const QString &name) const { return child<QAction>(name); }
    // The tool bar's button for the action of that name.
    QToolButton *toolButton(const QString &actionName) const
    {
        // The button is found through the action and not by name, since the tool bar creates the
        // button widget itself when the action is added.
        return qobject_cast<QToolButton *>(
            child<QToolBar>(QStringLiteral("tbMain"))->widgetForAction(action(actionName)));
    }
    QTreeView *list() const { return m_window->styleList(); }

    // Mouse input at a point of the list's rows, delivered through the window as the window
    // system delivers it: Qt makes a double click of a second press, and a context menu
    // event of a press of the right button, which input sent to a widget itself lacks.
    void doubleClickRows(QPoint at) const
    {
        // The window handle exists once the window has been shown, which init() takes care of. The
        // point is given in the viewport's coordinates and has to be mapped to the window's,
        // because the event enters at the window and Qt then looks for the widget under it.
        QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {},
                           list()->viewport()->mapTo(m_window.get(), at));
    }
    void rightClickRows(QPoint at) const
    {
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {},
                          list()->viewport()->mapTo(m_window.get(), at));
    }

    // Goes through the real New command, with the fake chooser naming doc.css in the temporary
    // folder. A failed QVERIFY leaves this helper alone: the test is marked as failed but its next
    // line still runs.
    void openNewDocument()
    {
        const QString path = m_dir->filePath(QStringLiteral("doc.css"));
        m_windows->choices = {FileChoice{path, QStringLiteral("doc.css")}};
        m_window->commands().New();
        QVERIFY(m_doc->blnFileOpened);
    }

    // Puts the rule straight into the table, past the editor and the commands. The tests count on
    // this leaving the saved state alone: headerClicks_sortTheList() adds three rules and still
    // expects blnFileSaved at its end. Without a size the font size field is passed as a null
    // string.
    void addRule(const QString &tag, const QString &name, const QString &size = {})
    {
        QVERIFY(m_table->AddStyle(ruleOf(
            tag, name, {{Field::FontFamily, QStringLiteral("Arial")}, {Field::FontSize, size}})));
    }

    // Reads the first column from the model in row order, which is the order the list shows, so
    // the result tells both which rules are there and how they are sorted.
    QStringList shownSelectors() const
    {
        QStringList result;
        const QAbstractItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result.append(model->index(row, 0).data().toString());
        return result;
    }

    // The enabled state of every file-dependent control, in one list.
    QList<bool> fileControlStates() const
    {
        // Thirteen states, the number that fileControls_followTheDocument() and
        // failedOpen_disablesTheControls() spell out in their expected lists; a control added here
        // needs that number raised there. The two tool bar buttons are read as widgets of their
        // own besides their actions, so a button that stopped following its action would show up.
        return {child<QLineEdit>(QStringLiteral("txtCurrentFileName"))->isEnabled(),
                list()->isEnabled(),
                child<QPushButton>(QStringLiteral("cmdWrite"))->isEnabled(),
                action(QStringLiteral("mnuStyleAdd"))->isEnabled(),
                action(QStringLiteral("mnuStyleModify"))->isEnabled(),
                action(QStringLiteral("mnuStyleRemove"))->isEnabled(),
                action(QStringLiteral("mnuStyleWrite"))->isEnabled(),
                action(QStringLiteral("mnuFileSave"))->isEnabled(),
                action(QStringLiteral("mnuFileSaveAs"))->isEnabled(),
                action(QStringLiteral("mnuViewSpecimen"))->isEnabled(),
                action(QStringLiteral("mnuViewPreview"))->isEnabled(),
                toolButton(QStringLiteral("mnuFileSave"))->isEnabled(),
                toolButton(QStringLiteral("mnuStyleWrite"))->isEnabled()};
    }
    // Six states of entries that have to work without a document, since New and Open are the way
    // to get one. fileControls_followTheDocument() expects the same count.
    QList<bool> alwaysOnStates() const
    {
        return {action(QStringLiteral("mnuFileNew"))->isEnabled(),
                action(QStringLiteral("mnuFileOpen"))->isEnabled(),
                action(QStringLiteral("mnuFileExit"))->isEnabled(),
                action(QStringLiteral("mnuHelpAbout"))->isEnabled(),
                toolButton(QStringLiteral("mnuFileNew"))->isEnabled(),
                toolButton(QStringLiteral("mnuFileOpen"))->isEnabled()};
    }

    // Answers the next modal dialog that opens by closing it, and records its caption.
    void closeNextDialog(QStringList *captions)
    {
        // Has to be called before the action that opens the dialog, because that action does not
        // return until the dialog closes. The zero timer then fires inside the dialog's own event
        // loop. The caller's list is written from there, so it must live until the dialog has
        // gone.
        QTimer::singleShot(0, m_waits.get(), [this, captions] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // The caption is taken first, then reject() ends the dialog's loop and lets the
                // blocked caller continue.
                captions->append(dialog->windowTitle());
                dialog->reject();
            } else {
                // No modal dialog is up yet, so the wait queues itself again and looks once more
                // on the next pass of the event loop. It has no limit of its own; resetting
                // m_waits in cleanup() is what ends it when a dialog does not come.
                closeNextDialog(captions);
            }
        });
    }

    // Once the editor is up: records its sample text, types typed there when it is not
    // empty, and cancels it.
    void readEditor(QStringList *shown, const QString &typed)
    {
        // Looks for the editor by its sample text box, so another modal dialog that happens to be
        // up is not taken for it.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *sample =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("txtSampleText")) : nullptr;
        if (!sample) {
            // The retry captures the pointer and a copy of the typed text, and is tied to m_waits
            // like closeNextDialog(), so it cannot outlive the test's fixture.
            QTimer::singleShot(0, m_waits.get(),
                               [this, shown, typed] { readEditor(shown, typed); });
            return;
        }
        // Recorded before anything is typed, since the point is the text the editor started with.
        shown->append(sample->text());
        if (!typed.isEmpty()) {
            // Selecting the text first makes the typed characters replace it; otherwise they would
            // be inserted into the remembered text.
            sample->selectAll();
            QTest::keyClicks(sample, typed);
        }
        dialog->reject();
    }

    // Emits the signal without popping the menu up, so that the handlers run and the test is left
    // with no open popup to close. The states of Modify and Remove are stale until this is called
    // after a change of the rows.
    void openStyleMenu()
    {
        // Opening the menu is what sets Modify and Remove.
        emit m_window->styleMenu()->aboutToShow();
    }

    // An open document whose additional text dialog shows "kept" with "edit" typed after it.
    frmWrite *dialogWithEdits()
    {
        // The document's text is set before the dialog is opened, as the dialog takes its content
        // from there. Typing at the end then gives "kept\r\nedit" in the box while the document
        // still holds "kept\r\n", which is the difference the tests call unconfirmed.
        openNewDocument();
        m_doc->strAdditionalCSS = u"kept\r\n"_s;
        m_window->writeAdditionalText();
        frmWrite *dialog = m_window->additionalTextDialog();
        // Null tells the caller that there is no dialog on screen to type into; the callers check
        // it with QVERIFY before they go on.
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        dialog->body()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog->body(), u"edit"_s);
        return dialog;
    }

    // Runs a command that settles the additional text first; the chooser of New and Open is
    // cancelled, and the Exit question answered No, so that the window stays.
    void runCommand(const QString &command)
    {
        // The No for the Exit question is appended, not assigned, because the test has already
        // queued the answers to the questions that come before it. For a kept edit on Exit the
        // queue is then Yes, Yes, No: keep the edits, save the file, do not leave.
        if (command == u"Exit") {
            m_windows->answers.append(MsgAnswer::No);
            m_window->commands().Exit();
        } else if (command == u"close box") {
            m_windows->answers.append(MsgAnswer::No);
            m_window->close();
        } else if (command == u"New") {
            m_windows->choices = {std::nullopt};
            m_window->commands().New();
        } else {
            m_windows->choices = {std::nullopt};
            m_window->commands().Open();
        }
    }

    // Opened without text mode, so the carriage returns come back as they stand in the file and
    // can be compared. A file that cannot be opened gives an empty array, the same as an empty
    // file.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The pixels of the header that its sort indicator paints: those that differ from a grab
    // of the header with the indicator hidden. Empty when the indicator paints nothing.
    QRect paintedSortIndicator(QImage *shape = nullptr) const
    {
        // Two grabs of the same header that differ in nothing but the indicator, so the comparison
        // needs no knowledge of where or in what colour the style draws it. If the indicator was
        // hidden on entry, both grabs are alike and the result is empty.
        QHeaderView *header = list()->header();
        const QImage with = header->grab().toImage();
        const bool shown = header->isSortIndicatorShown();
        header->setSortIndicatorShown(false);
        const QImage without = header->grab().toImage();
        // Puts the header back as it was found, since callers go on to check
        // isSortIndicatorShown() after this.
        header->setSortIndicatorShown(shown);
        // Starts as a null rectangle, which a union ignores, and grows to the bounding box of the
        // differing pixels. Differences at (10, 3) and (16, 6), for instance, give columns 10 to
        // 16 and rows 3 to 6: 7 pixels wide and 4 high.
        QRect painted;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) != without.pixel(x, y))
                    painted |= QRect(x, y, 1, 1);
            }
        }
        // The mask is written for a painted indicator alone; otherwise the caller's image is left
        // untouched. A new QImage holds undefined pixels, so the loops set both the ones and the
        // zeros, one bit per pixel of the bounding box.
        if (shape && !painted.isEmpty()) {
            *shape = QImage(painted.size(), QImage::Format_Mono);
            for (int y = 0; y < painted.height(); ++y) {
                for (int x = 0; x < painted.width(); ++x) {
                    const QPoint p = painted.topLeft() + QPoint(x, y);
                    shape->setPixel(x, y, with.pixel(p) != without.pixel(p) ? 1 : 0);
                }
            }
        }
        return painted;
    }

    // The pixels that a header section's caption paints, in header coordinates: the dark
    // ones inside the section, its edges left out.
    QRect paintedCaption(int section) const
    {
        // The indicator is hidden for the grab so that the dark pixels of the arrow are not
        // counted with the caption, then put back to its former state.
        QHeaderView *header = list()->header();
        const bool shown = header->isSortIndicatorShown();
        header->setSortIndicatorShown(false);
        const QImage image = header->grab().toImage();
        header->setSortIndicatorShown(shown);
        // A section's position is counted within the viewport and moves with sideways scrolling,
        // while the grab covers the whole header, so the viewport's own offset is added.
        const int left = header->viewport()->x() + header->sectionViewportPosition(section);
        QRect painted;
        for (int y = 1; y < image.height() - 1; ++y) {
            // Two pixels at the left and right of the section, and one row at the top and bottom,
            // are skipped so that dividing lines and the header's frame do not widen the
            // rectangle.
            for (int x = left + 2; x < left + header->sectionSize(section) - 2; ++x) {
                // Takes dark text on a light header for granted. Soft edge pixels of 100 and above
                // are not counted, so the rectangle can be slightly tighter than the glyphs; the
                // centring check in sortIndicator_isAPlainArrowOverItsCaption() leaves room for
                // that.
                if (qGray(image.pixel(x, y)) < 100)
                    painted |= QRect(x, y, 1, 1);
            }
        }
        return painted;
    }

    // Where an image is painted in a grab, pixel for pixel wherever the image is opaque.
    static std::optional<QPoint> findImage(const QImage &grab, const QImage &image)
    {
        // Both images are brought to one format so that the pixel values compare exactly and the
        // alpha of the image can be read.
        const QImage g = grab.convertToFormat(QImage::Format_ARGB32);
        const QImage m = image.convertToFormat(QImage::Format_ARGB32);
        // Tries the positions at which the image fits whole, row by row, and returns the first
        // match. A 16 pixel high image in a 24 pixel high grab is tried at tops 0 to 8. If the
        // image is larger than the grab the loops do not run and the result is empty.
        for (int top = 0; top + m.height() <= g.height(); ++top) {
            for (int left = 0; left + m.width() <= g.width(); ++left) {
                bool same = true;
                for (int y = 0; same && y < m.height(); ++y) {
                    for (int x = 0; same && x < m.width(); ++x) {
                        const QRgb want = m.pixel(x, y);
                        // A pixel that is not fully opaque matches whatever lies there, because
                        // the background shows through it in the grab. The inner loops stop at the
                        // first opaque pixel that differs, which keeps the search short.
                        same = qAlpha(want) < 255 || g.pixel(left + x, top + y) == want;
                    }
                }
                if (same)
                    return QPoint(left, top);
            }
        }
        return std::nullopt;
    }

private slots:
    // A palette that changes while the window is up (the desktop turns to a dark style) gives
    // the file name box the new button face and the new text colour, so it stays readable.
    void fileNameBox_followsANewPalette()
    {
        // The palette belongs to the application and not to the fixture, so init() does not renew
        // it between tests. It is kept here to be put back by the guard below.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        // A failed check returns from the test at once, and the guard restores the palette on that
        // way out too. Left dark, it would upset later tests such as those using paintedCaption(),
        // which looks for dark text.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QLineEdit *fileName = child<QLineEdit>(QStringLiteral("txtCurrentFileName"));
        // The expected value is the Button colour 0x35 and not the new Base 0x20: the read-only
        // box is filled with the button face. The check is repeated while events are processed,
        // since the new palette may take effect after setPalette() returns.
        QTRY_COMPARE(fileName->palette().color(QPalette::Base), QColor(0x35, 0x35, 0x35));
        QCOMPARE(fileName->palette().color(QPalette::Text), QColor(0xee, 0xee, 0xee));
    }

    // The objects the window is built on are created before it. load() comes before show(), so the
    // window is filled when it first appears.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_waits = std::make_unique<QObject>();
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
        m_windows = std::make_unique<FakeWindowSystem>();
        m_window = std::make_unique<frmMain>(*m_doc, *m_table, *m_windows, m_windows->catalogue);
        m_window->load();
        m_window->show();
        // Focus checks compare QApplication::focusWidget(), which is null while no window of the
        // application is active. The wait that follows makes sure that the grabs and the input
        // sent through the window handle have a window on screen to work with.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Runs after a failed test as well. The two counters are copied first because the fake is gone
    // by the time they are checked, and they are checked last because a failed QCOMPARE returns
    // and would skip any reset below it.
    void cleanup()
    {
        // Everything goes, window first, even when a check below fails.
        const int unexpected = m_windows->unexpected;
        const int busyDepth = m_windows->busyDepth;
        // Pending waits go before the window, as their callbacks use this fixture and the dialogs
        // of the window. The remaining order is the reverse of init(): the window, then what it
        // was built on, and the folder at the end.
        m_waits.reset();
        m_window.reset();
        m_windows.reset();
        m_table.reset();
        m_doc.reset();
        m_dir.reset();
        QCOMPARE(unexpected, 0);
        // A busy depth of zero means that each busy state begun during the test was also ended,
        // including on paths that were cancelled or failed.
        QCOMPARE(busyDepth, 0);
    }

    void layout_followsTheTable()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Orvanta"));
        QVERIFY(!m_window->windowIcon().isNull());
        QVERIFY(!m_window->windowIcon().pixmap(QSize(16, 16)).isNull());
        QWidget *client = m_window->centralWidget();
        // 6495 by 4575 twips at 15 twips to the pixel are 433 by 305 pixels, the numbers checked
        // again by hand further down.
        QCOMPARE(client->size(), QSize(Twips::toPixelsX(m_window.get(), 6495),
                                       Twips::toPixelsY(m_window.get(), 4575)));
        // A fixed border: the window cannot be resized.
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
        // Compares the controls with places worked out by the program's own conversion, so this
        // loop would not notice an error in the conversion itself. The literal pixel values at the
        // end of the test cover that.
        for (const LayoutRow &place : frmMain::layoutTable()) {
            auto *w = client->findChild<QWidget *>(place.name);
            QVERIFY2(w, qPrintable(place.name));
            QCOMPARE(w->geometry(), WindowLayout::pixelPlace(m_window.get(), place));
        }
        QCOMPARE(child<QLabel>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Style sheet file name:"));
        QCOMPARE(child<QLabel>(QStringLiteral("Label2"))->text(),
                 QStringLiteral("Font styles in the file:"));
        QCOMPARE(child<QPushButton>(QStringLiteral("cmdWrite"))->text(),
                 QStringLiteral("&Write Additional CSS Information to the File..."));
        QVERIFY(child<QLineEdit>(QStringLiteral("txtCurrentFileName"))->isReadOnly());
        QLineEdit *fileName = child<QLineEdit>(QStringLiteral("txtCurrentFileName"));
        // Base is the fill of a line edit. Taking the window's Button colour marks the box as one
        // that cannot be typed into.
        QCOMPARE(fileName->palette().color(QPalette::Base),
                 m_window->palette().color(QPalette::Button));
        // The etched rule under the tool bar spans the client area's width.
        QCOMPARE(child<QFrame>(QStringLiteral("Line1"))->width(), client->width());
        QCOMPARE(child<QFrame>(QStringLiteral("Line1"))->y(),
                 Twips::toPixelsY(m_window.get(), 360));

        // Worked out by hand from the table, 15 twips to the pixel; the columns' widths
        // round to the nearest pixel (1000 twips are 66.7 pixels).
        QCOMPARE(m_window->logicalDpiX(), 96);
        // The literal pixels below hold at 96 dots per inch: 1440 twips to the inch divided by 96
        // gives 15. At another resolution the test stops here, with a clear reason, before a row
        // of puzzling size differences.
        QCOMPARE(m_window->logicalDpiY(), 96);
        QCOMPARE(client->size(), QSize(433, 305));
        QCOMPARE(child<QWidget>(QStringLiteral("tbMain"))->geometry(), QRect(0, 0, 433, 24));
        QCOMPARE(child<QWidget>(QStringLiteral("Line1"))->geometry(), QRect(0, 24, 433, 1));
        QCOMPARE(child<QWidget>(QStringLiteral("Line2"))->geometry(), QRect(0, 25, 433, 1));
        QCOMPARE(child<QWidget>(QStringLiteral("txtCurrentFileName"))->geometry(),
                 QRect(120, 32, 305, 19));
        QCOMPARE(list()->geometry(), QRect(8, 72, 417, 185));
        QCOMPARE(child<QWidget>(QStringLiteral("cmdWrite"))->geometry(), QRect(176, 264, 249, 25));
        // The three sections cover rounding both ways: 1000 / 15 is 66.67 and becomes 67, 1400 /
        // 15 is 93.33 and becomes 93, 4000 / 15 is 266.67 and becomes 267.
        QCOMPARE(list()->header()->sectionSize(0), 67);
        QCOMPARE(list()->header()->sectionSize(7), 93);
        QCOMPARE(list()->header()->sectionSize(11), 267);
    }

    void captions_areFullyVisible()
    {
        // The window's own check comes first, then the loop measures the same captions
        // independently, so that captionsFit() cannot simply report success.
        QVERIFY(m_window->captionsFit());
        for (const LayoutRow &place : frmMain::layoutTable()) {
            if (place.caption.isEmpty())
                continue;
            auto *w = m_window->centralWidget()->findChild<QWidget *>(place.name);
            QString shown = place.caption;
            // The ampersand marks the access key and is not drawn as a character, so it must not
            // be counted in the width.
            shown.remove(u'&');
            QVERIFY2(w->fontMetrics().horizontalAdvance(shown) <= w->width(),
                     qPrintable(place.name));
            // The size hint also counts the margins and frame around the text, which the bare text
            // width above leaves out.
            QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(place.name));
        }
        // Header texts keep their whole width while a sort indicator is shown.
        QHeaderView *header = list()->header();
        header->setSortIndicatorShown(true);
        header->setSortIndicator(0, Qt::DescendingOrder);
        for (int section = 0; section < StyleListModel::ColumnCount; ++section) {
            QStyleOptionHeader option;
            option.initFrom(header);
            option.rect = QRect(0, 0, header->sectionSize(section), header->height());
            // The header itself marks section 0 alone, but here the arrow is set in the option of
            // each section in turn. A style may take room from the label for the arrow, so the
            // text is measured in the narrowest label it can get.
            option.sortIndicator = QStyleOptionHeader::SortDown;
            const QRect label =
                header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            const QString text = StyleListModel::headerText(section);
            QVERIFY2(header->fontMetrics().horizontalAdvance(text) <= label.width(),
                     qPrintable(text));
        }
    }

    void columns_haveTheirHeadersAlignmentsAndWidths()
    {
        // The three lists run in step, one entry for each of the 12 columns; the loop below
        // indexes them together, so a new column needs an entry in all of them and a new count.
        const QStringList headers{u"Style Name"_s,  u"Font Family"_s,    u"Font Size"_s,
                                  u"Font Weight"_s, u"Font Style"_s,     u"Decoration"_s,
                                  u"Line Height"_s, u"Letter Spacing"_s, u"Word Spacing"_s,
                                  u"Color"_s,       u"BG Color"_s,       u"Comment"_s};
        // In twips. They add up to 16440, about 1096 pixels, against a list 417 pixels wide, which
        // is why the horizontal scroll bar must have a range at the end of the test.
        const QList<int> widths{1000, 1200, 1000, 1200, 1000, 1000,
                                1200, 1400, 1440, 1000, 1000, 4000};
        const QList<Qt::Alignment> aligns{Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignRight,
                                          Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                          Qt::AlignRight,   Qt::AlignRight,   Qt::AlignRight,
                                          Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignLeft};
        openNewDocument();
        addRule(QStringLiteral("h1"), QStringLiteral("title"), QStringLiteral("18"));
        QAbstractItemModel *model = list()->model();
        QCOMPARE(model->columnCount(), 12);
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
            QCOMPARE(list()->header()->sectionSize(c), Twips::toPixelsX(m_window.get(), widths[c]));
            const auto align =
                model->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            // The model may add a vertical alignment to the same value; masking leaves the
            // horizontal part, the one the list above describes.
            QCOMPARE(align & Qt::AlignHorizontal_Mask, aligns[c]);
        }
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("h1.title"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("18"));
        // Wider than the list: it scrolls sideways.
        QVERIFY(list()->horizontalScrollBar()->maximum() > 0);
    }

    void menusAndToolBar_haveTheirEntries()
    {
        const QList<QAction *> bar = m_window->menuBar()->actions();
        QStringList titles;
        for (QAction *a : bar)
            titles.append(a->text());
        QCOMPARE(titles,
                 (QStringList{u"&File"_s, u"&Edit"_s, u"&Style"_s, u"&View"_s, u"&Help"_s}));
        // Flattens a menu to its texts, with "-" for a separator, so that order, wording and
        // grouping are checked in one comparison.
        auto entries = [](QMenu *menu) {
            QStringList texts;
            for (QAction *a : menu->actions())
                texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
            return texts;
        };
        QCOMPARE(entries(bar[0]->menu()),
                 (QStringList{u"&New..."_s, u"&Open..."_s, u"-"_s, u"&Save"_s, u"Save &As..."_s,
                              u"-"_s, u"E&xit"_s}));
        QCOMPARE(entries(bar[1]->menu()), (QStringList{u"&Undo"_s, u"&Redo"_s}));
        QCOMPARE(
            entries(bar[2]->menu()),
            (QStringList{u"&Add new style..."_s, u"&Modify selected style..."_s,
                         u"&Remove selected style"_s, u"-"_s, u"&Write additional CSS info...."_s,
                         u"&Take Font Rules from the Additional CSS..."_s}));
        QCOMPARE(entries(bar[3]->menu()), (QStringList{u"&Specimen"_s, u"Preview in &Browser"_s}));
        QCOMPARE(entries(bar[4]->menu()), QStringList{u"&About..."_s});
        // Only Undo and Redo have keys of their own.
        for (QAction *a :
             bar[0]->menu()->actions() + bar[2]->menu()->actions() + bar[3]->menu()->actions()) {
            // The Edit menu is left out of this loop because its two entries do have shortcuts.
            QVERIFY(a->shortcut().isEmpty());
            // The tool bar's images stay out of the menus.
            QVERIFY(a->icon().isNull() || !a->isIconVisibleInMenu());
        }
        // Nor do they keep room for them: each is as wide as a menu of its texts alone.
        for (QAction *title : bar) {
            // A menu built from the same texts, separators and shortcuts but without icons. If the
            // real menu reserved an icon column, its size hint would be wider than this one. The
            // shortcuts have to be copied, as their text takes width too.
            QMenu plain;
            for (QAction *a : title->menu()->actions()) {
                if (a->isSeparator())
                    plain.addSeparator();
                else
                    plain.addAction(a->text())->setShortcut(a->shortcut());
            }
            QCOMPARE(title->menu()->sizeHint(), plain.sizeHint());
        }

        auto *toolBar = child<QToolBar>(QStringLiteral("tbMain"));
        const QList<QAction *> buttons = toolBar->actions();
        // Four buttons and two separators: New, Open, separator, Save, separator, Write. The
        // indexes used below depend on that order.
        QCOMPARE(buttons.size(), 6);
        QVERIFY(buttons[2]->isSeparator());
        QVERIFY(buttons[4]->isSeparator());
        // The buttons are the menus' own actions.
        QCOMPARE(buttons[0], action(u"mnuFileNew"_s));
        QCOMPARE(buttons[1], action(u"mnuFileOpen"_s));
        QCOMPARE(buttons[3], action(u"mnuFileSave"_s));
        QCOMPARE(buttons[5], action(u"mnuStyleWrite"_s));
        // The entries at 2 and 4 stand for the separators and merely keep the positions in step
        // with the buttons; the loop below skips them.
        const QStringList tips{u"New"_s,  u"Open"_s, QString(),
                               u"Save"_s, QString(), u"Write additional CSS info."_s};
        for (int k : {0, 1, 3, 5}) {
            QCOMPARE(buttons[k]->toolTip(), tips[k]);
            QVERIFY(!buttons[k]->icon().pixmap(QSize(16, 16)).isNull());
        }
        QCOMPARE(toolBar->iconSize(), QSize(16, 16));
        QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    void fileControls_followTheDocument()
    {
        // One entry for each control that fileControlStates() lists.
        const QList<bool> off(13, false);
        const QList<bool> on(13, true);
        QCOMPARE(fileControlStates(), off);
        QCOMPARE(alwaysOnStates(), QList<bool>(6, true));

        openNewDocument();
        // Modify and Remove count as enabled here although the new document has no rows. They are
        // set with the other file controls and corrected by the row count when the Style menu is
        // about to open, as the second half of this test shows.
        QCOMPARE(fileControlStates(), on);
        QCOMPARE(child<QLineEdit>(QStringLiteral("txtCurrentFileName"))->text(),
                 QStringLiteral("doc.css"));
        // Polled, as focus may arrive with a later event. Without a document the list is disabled
        // and could not take it.
        QTRY_COMPARE(QApplication::focusWidget(), list());

        // An open document with no rules: Modify and Remove follow the row count.
        openStyleMenu();
        QVERIFY(action(QStringLiteral("mnuStyleAdd"))->isEnabled());
        QVERIFY(action(QStringLiteral("mnuStyleWrite"))->isEnabled());
        QVERIFY(!action(QStringLiteral("mnuStyleModify"))->isEnabled());
        QVERIFY(!action(QStringLiteral("mnuStyleRemove"))->isEnabled());
        addRule(QStringLiteral("p"), QStringLiteral("x"));
        openStyleMenu();
        QVERIFY(action(QStringLiteral("mnuStyleModify"))->isEnabled());
        QVERIFY(action(QStringLiteral("mnuStyleRemove"))->isEnabled());
    }

    void failedOpen_disablesTheControls_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("rowsLeft");
        // A valid opening of the generated section, so the read gets as far as the rules. In the
        // first case nothing usable follows; in the second one rule is read before the line
        // "broken" makes the read fail, and that rule is expected to stay in the list.
        const QByteArray header = "/**Begin Orvanta*****************************************/\r\n"
                                  "/**1.1**/\r\n"
                                  "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n";
        QTest::newRow("no rows left") << header + "\r\n" << false;
        QTest::newRow("rows left") << header + "a.one {font-family:A;} \r\nbroken\r\n" << true;
    }
    void failedOpen_disablesTheControls()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, rowsLeft);
        // Starts from an open document so that the controls are on beforehand; the check that they
        // are off afterwards would otherwise prove nothing.
        openNewDocument();
        const QString bad = m_dir->filePath(QStringLiteral("bad.css"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closed before the command reads the file, so that the buffered bytes are on disk and the
        // file is free.
        f.close();
        m_windows->choices = {FileChoice{bad, QStringLiteral("bad.css")}};
        // Answers the error message of the failed read, the one message the test expects.
        m_windows->answers = {MsgAnswer::Ok};
        m_window->commands().Open();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().title, QStringLiteral("Open"));
        QCOMPARE(fileControlStates(), QList<bool>(13, false));
        QVERIFY(child<QLineEdit>(QStringLiteral("txtCurrentFileName"))->text().isEmpty());
        // The row of the second case is a.one, read before the failure. The list shows it but is
        // disabled, as the controls compared above include it.
        QCOMPARE(list()->model()->rowCount(), rowsLeft ? 1 : 0);
        // Modify and Remove follow the row count alone, even with no document open.
        openStyleMenu();
        QCOMPARE(action(QStringLiteral("mnuStyleModify"))->isEnabled(), rowsLeft);
        QCOMPARE(action(QStringLiteral("mnuStyleRemove"))->isEnabled(), rowsLeft);
        QVERIFY(!action(QStringLiteral("mnuStyleAdd"))->isEnabled());
    }

    // After a read the list has the focus and the row with the focus frame is the selected
    // one, the first, so that the keys act on it at once; New and a failed read select
    // nothing. A document open before, with another row selected, makes no difference.
    void keyboard_afterOpenNewAndFailedOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("rows");
        // ORVANTA_FIXTURES has to be a string literal set by the build: it is joined to the file
        // name by the compiler, not at run time.
        const QString good = QStringLiteral(ORVANTA_FIXTURES "/worked-example.css");
        QTest::newRow("Open") << u"Open"_s << good << true << 3;
        QTest::newRow("Open of the command line") << u"openFile"_s << good << true << 3;
        QTest::newRow("New") << u"New"_s << QString() << true << 0;
        QTest::newRow("failed Open")
            << u"Open"_s << QStringLiteral(ORVANTA_FIXTURES "/fifth-rule-line-fails.css") << false
            << 3;
    }
    void keyboard_afterOpenNewAndFailedOpen()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(bool, opened);
        QFETCH(int, rows);
        // The document that was open before: two rules with the second one selected. If the old
        // selection survived the command, row 1 would turn up below where row 0 or none is
        // expected.
        openNewDocument();
        addRule(u"a"_s, u"one"_s);
        addRule(u"b"_s, u"two"_s);
        list()->setCurrentIndex(list()->model()->index(1, 0));
        QCOMPARE(m_table->selectedIndex(), 1);
        // Makes sure that no question about saving joins the messages, which are counted exactly
        // after the command.
        m_doc->markSaved();

        // Meant for the message of a failed read. When the command succeeds the answer stays
        // unused, and the list is assigned anew before the next question.
        m_windows->answers = {MsgAnswer::Ok};
        if (command == u"New") {
            m_windows->choices = {FileChoice{m_dir->filePath(u"other.css"_s), u"other.css"_s}};
            m_window->commands().New();
        } else if (command == u"Open") {
            m_windows->choices = {FileChoice{file, QFileInfo(file).fileName()}};
            m_window->commands().Open();
        } else {
            // Takes the path directly, without a chooser, so no choice is queued for it.
            m_window->commands().openFile(file);
        }
        QCOMPARE(m_doc->blnFileOpened, opened);
        QCOMPARE(m_windows->messages.size(), opened ? 0 : 1);
        QCOMPARE(list()->model()->rowCount(), rows);
        QCOMPARE(list()->isEnabled(), opened);
        // The rows read before the failure are still listed, three in this fixture, but the list
        // is disabled and none of them is selected.
        if (!opened) {
            QCOMPARE(m_table->selectedIndex(), -1);
            QVERIFY(list()->selectionModel()->selectedRows().isEmpty());
            return;
        }
        QTRY_COMPARE(QApplication::focusWidget(), list());
        if (rows == 0) {
            QCOMPARE(m_table->selectedIndex(), -1);
            QVERIFY(list()->selectionModel()->selectedRows().isEmpty());
            return;
        }
        QCOMPARE(m_table->selectedIndex(), 0);
        QCOMPARE(list()->currentIndex().row(), 0);
        // Compares the whole list of selected rows, so a second row left selected from the earlier
        // document would be caught, which a check of the current index alone would miss.
        QCOMPARE(list()->selectionModel()->selectedRows(),
                 QModelIndexList{list()->model()->index(0, 0)});

        // Delete asks about the selected row.
        m_windows->messages.clear();
        m_windows->answers = {MsgAnswer::No};
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().title, u"Delete"_s);
        // Enter modifies the first row at once.
        QStringList editors;
        // Set before the key press, because Enter opens the editor as a modal dialog and the press
        // does not return until it is closed. The dialog is cancelled, so the rules stay as they
        // are for the step with the Down key.
        closeNextDialog(&editors);
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(m_doc->intStyleEditMode, 2);
        QCOMPARE(editors, QStringList{u"Modify Existing Style"_s});
        QCOMPARE(m_table->selectedIndex(), 0);
        // Down goes to the second row, not the third.
        QTest::keyClick(list(), Qt::Key_Down);
        // Down moves from the list's current index, not from the selection, so landing on row 1
        // shows that the two agreed on row 0.
        QCOMPARE(m_table->selectedIndex(), 1);
        QCOMPARE(list()->currentIndex().row(), 1);
        QCOMPARE(list()->model()->rowCount(), rows);
    }

    // A row with the warning mark and one without draw their selectors from the same x, at
    // 1x and 2x the icon size; the mark stands left of the text.
    void selectors_lineUpWithAndWithoutTheMark_data()
    {
        // The value -1 leaves the list's icon size alone; a positive one is set on the list before
        // the rows are measured.
        QTest::addColumn<int>("iconSize");
        QTest::newRow("the style's icon size") << -1;
        QTest::newRow("32 px icons") << 32;
    }
    void selectors_lineUpWithAndWithoutTheMark()
    {
        QFETCH(int, iconSize);
        openNewDocument();
        if (iconSize > 0)
            list()->setIconSize(QSize(iconSize, iconSize));
        // Both rules use Arial, which is put among the installed fonts here, and differ in name
        // and size. So it is the size 12x that earns the second row its mark, while the first one
        // is expected to have none.
        m_windows->catalogue.installed = {u"Arial"_s};
        addRule(u"p"_s, u"clean"_s, u"12"_s);
        addRule(u"p"_s, u"marked"_s, u"12x"_s);
        const QModelIndex clean = list()->model()->index(0, 0);
        const QModelIndex marked = list()->model()->index(1, 0);
        QVERIFY(clean.data(Qt::DecorationRole).isNull());
        QVERIFY(!marked.data(Qt::DecorationRole).value<QIcon>().isNull());

        QStyle *style = list()->style();
        // The style is asked for the places with the same options the view paints with, so the
        // test follows whatever icon size and margins are in force.
        const QStyleOptionViewItem cleanOption = cellOption(list(), clean);
        const QStyleOptionViewItem markedOption = cellOption(list(), marked);
        const QRect cleanText =
            style->subElementRect(QStyle::SE_ItemViewItemText, &cleanOption, list());
        const QRect markedText =
            style->subElementRect(QStyle::SE_ItemViewItemText, &markedOption, list());
        const QRect mark =
            style->subElementRect(QStyle::SE_ItemViewItemDecoration, &markedOption, list());
        QVERIFY(!mark.isEmpty());
        QVERIFY2(mark.right() < markedText.left(),
                 qPrintable(u"%1 %2"_s.arg(mark.right()).arg(markedText.left())));
        // The row without a mark must keep the room the mark would take. An item without an icon
        // would normally start its text further left, and the selectors would no longer stand in
        // one line.
        QCOMPARE(cleanText.left(), markedText.left());
        QCOMPARE(cleanText.width(), markedText.width());
    }

    void deleteKey_asksBeforeRemoving()
    {
        openNewDocument();
        addRule(QStringLiteral("a"), QStringLiteral("one"));
        addRule(QStringLiteral("b"), QStringLiteral("two"));
        addRule(QStringLiteral("c"), QStringLiteral("three"));
        list()->setCurrentIndex(list()->model()->index(1, 0));
        QCOMPARE(m_table->selectedIndex(), 1);
        m_doc->markSaved();

        // Message objects are compared whole, so a change in the wording, the buttons, the icon,
        // the default button or the title makes the test fail.
        const Message removal{QStringLiteral("Are you sure you want to remove the selected style?"),
                              MsgButtons::YesNo, MsgIcon::Question, MsgDefault::First,
                              QStringLiteral("Delete")};
        m_windows->answers = {MsgAnswer::No};
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(m_windows->messages, QList<Message>{removal});
        QCOMPARE(m_windows->messages.first().flags(), 36);
        QCOMPARE(shownSelectors(), (QStringList{u"a.one"_s, u"b.two"_s, u"c.three"_s}));
        QVERIFY(m_doc->blnFileSaved);

        m_windows->answers = {MsgAnswer::Yes};
        // The count is kept so that the check below proves one busy period for the removal itself,
        // whatever the earlier steps used.
        const int busyBefore = m_windows->busyCalls;
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(shownSelectors(), (QStringList{u"a.one"_s, u"c.three"_s}));
        QVERIFY(!m_doc->blnFileSaved);
        QCOMPARE(m_windows->busyCalls, busyBefore + 1);
        // The row that moved up is now the selected one, in the table and the list.
        QCOMPARE(m_table->selectedIndex(), 1);
        // Of a.one, b.two and c.three the middle one, row 1, was removed. c.three moved up from
        // row 2 to row 1, so the selected number stays 1 while it now names another rule.
        QCOMPARE(list()->currentIndex().row(), 1);
    }

    void enterAndDoubleClick_modify_onlyWithRows()
    {
        openNewDocument();
        QTest::keyClick(list(), Qt::Key_Return);
        // A point where the first row would be; with an empty list it falls on the bare viewport.
        // No wait is set for these three inputs, since none of them may open a dialog.
        doubleClickRows(QPoint(20, 5));
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(m_doc->intStyleEditMode, 0);
        QVERIFY(m_windows->messages.isEmpty());

        addRule(QStringLiteral("h1"), QStringLiteral("title"));
        // Rows, but none selected: there is nothing to modify.
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(m_doc->intStyleEditMode, 0);

        QStringList editors;
        list()->setCurrentIndex(list()->model()->index(0, 0));
        closeNextDialog(&editors);
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(m_doc->intStyleEditMode, 2);
        // Cleared between the two ways of opening the editor, so that the next 2 can come from the
        // double click alone and is not left over from the Enter key.
        m_doc->intStyleEditMode = 0;
        const QRect row = list()->visualRect(list()->model()->index(0, 0));
        closeNextDialog(&editors);
        doubleClickRows(row.center());
        QCOMPARE(m_doc->intStyleEditMode, 2);
        closeNextDialog(&editors);
        // Add sets the mode to 1 where Modify sets 2, and it needs no selected row.
        action(QStringLiteral("mnuStyleAdd"))->trigger();
        QCOMPARE(m_doc->intStyleEditMode, 1);
        QCOMPARE(editors, (QStringList{u"Modify Existing Style"_s, u"Modify Existing Style"_s,
                                       u"Add New Style"_s}));
        // Cancel in the editor leaves the document as it was.
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(m_table->Count(), 1);
    }

    // The editor that Add and Modify open starts on the sample text remembered from an
    // earlier run, and what the user types there is remembered for the next one.
    void editor_startsOnTheRememberedSampleText()
    {
        // Settings kept in the test's own folder, so the run neither reads nor changes those of
        // the user.
        UserSettings settings(m_dir->filePath(QStringLiteral("orvanta.conf")));
        settings.setSampleText(QStringLiteral("Remembered 42"));
        m_window->setUserSettings(settings);
        openNewDocument();
        addRule(QStringLiteral("h1"), QStringLiteral("title"));
        // modifyStyle() works on the table's selected row, and a rule added directly to the table
        // does not become selected by itself.
        m_table->selectRow(0);

        QStringList shown;
        // Queues one reading of the next editor. It has to be called right before the action that
        // opens it, and once for each editor, as readEditor() stops after the first one it finds.
        const auto readNextEditor = [this, &shown](const QString &typed) {
            QTimer::singleShot(0, m_waits.get(),
                               [this, &shown, typed] { readEditor(&shown, typed); });
        };
        readNextEditor(QStringLiteral("Typed in Add"));
        action(QStringLiteral("mnuStyleAdd"))->trigger();
        readNextEditor(QString());
        m_window->modifyStyle();
        // The first editor shows the stored text and has it replaced by "Typed in Add"; the second
        // shows that new text and is left untouched. Both are cancelled, so the sample text is
        // remembered even when the style itself is given up.
        QCOMPARE(shown, (QStringList{u"Remembered 42"_s, u"Typed in Add"_s}));
        QCOMPARE(settings.sampleText(), std::optional<QString>(u"Typed in Add"_s));
    }

    // The table's selected row is the one the list shows selected, whichever side chose it.
    void selection_isTheTablesRowShownInTheList()
    {
        openNewDocument();
        addRule(u"a"_s, u"one"_s);
        addRule(u"b"_s, u"two"_s);
        addRule(u"c"_s, u"three"_s);
        QItemSelectionModel *selection = list()->selectionModel();
        // Collects row numbers from the list's side, so that each step below can compare them with
        // the table's selectedIndex().
        auto shownRows = [selection] {
            QList<int> rows;
            for (const QModelIndex &index : selection->selectedRows())
                rows.append(index.row());
            return rows;
        };
        m_table->selectRow(2);
        QCOMPARE(shownRows(), QList<int>{2});
        QCOMPARE(list()->currentIndex().row(), 2);

        const QPoint first = list()->visualRect(list()->model()->index(0, 0)).center();
        // Sent to the viewport, the child widget that receives the mouse in an item view, so that
        // the point from visualRect() fits without mapping.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(m_table->selectedIndex(), 0);
        QCOMPARE(shownRows(), QList<int>{0});
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(m_table->selectedIndex(), 1);
        QCOMPARE(shownRows(), QList<int>{1});

        // A row the list no longer shows selected is no longer selected in the table, and
        // Delete has nothing to remove.
        const QPoint second = list()->visualRect(list()->model()->index(1, 0)).center();
        // With Ctrl held, a click on the selected row takes it out of the selection. The current
        // index may stay on that row, so the table must follow the selection and not the current
        // index.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
        QCOMPARE(shownRows(), QList<int>());
        QCOMPARE(m_table->selectedIndex(), -1);
        QTest::keyClick(list(), Qt::Key_Delete);
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_table->Count(), 3);

        m_table->selectRow(0);
        QCOMPARE(shownRows(), QList<int>{0});
        m_table->selectRow(-1);
        QCOMPARE(shownRows(), QList<int>());
        // Clearing the choice from the table's side also drops the current index, so that no focus
        // frame stays on a row that is not selected.
        QVERIFY(!list()->currentIndex().isValid());
    }

    // A sort moves the selected row under the list: the list keeps the rule as its selected
    // and current row, and stays where it was scrolled to.
    void sort_keepsTheSelectedRuleAndTheScrollPosition()
    {
        openNewDocument();
        // The numbers are padded to three digits, r000 to r199, because texts are compared as
        // texts: without the zeros r20 would sort after r199.
        for (int k = 0; k < 200; ++k)
            addRule(u"p"_s, u"r%1"_s.arg(k, 3, 10, QChar(u'0')));
        m_table->selectRow(150);
        QScrollBar *bar = list()->verticalScrollBar();
        // Selecting row 150 must have scrolled the list to it. The position is then set to 20, a
        // value the sort could not arrive at by chance.
        QVERIFY(bar->value() > 100);
        bar->setValue(20);
        QHeaderView *header = list()->header();
        // The first click on Style Name sorts descending: p.r150 moves to row 49, out of
        // sight of rows 20 onwards.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QCOMPARE(list()->model()->index(0, 0).data().toString(), u"p.r199"_s);
        // Descending, r199 stands in row 0 and rule number n in row 199 - n, so r150 lands in row
        // 49. The table's number changes from 150 to 49 while the selected rule stays the same.
        QCOMPARE(m_table->selectedIndex(), 49);
        QCOMPARE(list()->currentIndex().row(), 49);
        QCOMPARE(list()->currentIndex().data().toString(), u"p.r150"_s);
        QCOMPARE(list()->selectionModel()->selectedRows().value(0).row(), 49);
        QCOMPARE(bar->value(), 20);
    }

    void headerClicks_sortTheList()
    {
        openNewDocument();
        addRule(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("9"));
        addRule(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("12"));
        addRule(QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("10"));
        QHeaderView *header = list()->header();
        // Five pixels into the Font Size section, clear of the border, where a press on a header
        // can start a resize instead of a sort.
        const QPoint sizeHeader(header->sectionViewportPosition(2) + 5, header->height() / 2);
        // The first click sorts descending; texts compare as texts.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeHeader);
        // The sizes are 9, 12 and 10. As texts, descending, they stand 9, 12, 10, which gives a,
        // b, c; as numbers they would give b, c, a. The second click turns the order round to 10,
        // 12, 9.
        QCOMPARE(shownSelectors(), (QStringList{u"a.x"_s, u"b.x"_s, u"c.x"_s}));
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeHeader);
        QCOMPARE(shownSelectors(), (QStringList{u"c.x"_s, u"b.x"_s, u"a.x"_s}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // Sorting is no change of the document.
        QVERIFY(m_doc->blnFileSaved);
    }

    void sortIndicator_isAPlainArrowOverItsCaption_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        // The columns count from 1 here, and the test subtracts 1 for the header's sections. They
        // are picked to cover left, right and centred captions, each in both directions.
        for (const auto &[column, name] :
             {std::pair{1, "Style Name, left"}, std::pair{3, "Font Size, right"},
              std::pair{4, "Font Weight, centred"}, std::pair{2, "Font Family, left"}}) {
            QTest::addRow("%s, descending", name) << column << false;
            QTest::addRow("%s, ascending", name) << column << true;
        }
    }
    void sortIndicator_isAPlainArrowOverItsCaption()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        openNewDocument();
        addRule(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("9"));
        addRule(QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("12"));
        QHeaderView *header = list()->header();
        // Near the left edge of the section but off its border. The same point serves for both
        // clicks, as sorting does not move the sections.
        const QPoint at(header->sectionViewportPosition(column - 1) + 5, header->height() / 2);
        // The first click sorts descending, the second ascending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        if (ascending)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // The table's own code for the direction: 0 is ascending, 1 is descending.
        QCOMPARE(m_table->SortOrder(), ascending ? 0 : 1);
        QVERIFY(header->isSortIndicatorShown());

        QImage shape;
        // The arrow is taken from the difference of two grabs and the caption from dark pixels, so
        // both checks look at what is really painted and not at what the style reports.
        const QRect arrow = paintedSortIndicator(&shape);
        const QRect caption = paintedCaption(column - 1);
        QVERIFY(!caption.isEmpty());
        // Large enough to see, whole inside the header, above the caption and centred on it.
        QVERIFY2(arrow.width() >= 7 && arrow.height() >= 4,
                 qPrintable(u"%1 x %2"_s.arg(arrow.width()).arg(arrow.height())));
        QVERIFY(QRect(QPoint(0, 0), header->size()).contains(arrow));
        QVERIFY2(arrow.bottom() < caption.top(),
                 qPrintable(u"arrow %1 to %2, caption from %3"_s.arg(arrow.top())
                                .arg(arrow.bottom())
                                .arg(caption.top())));
        // Left plus right is twice the centre, which avoids halves of a pixel. The limit of 4
        // below therefore allows the centres to lie 2 pixels apart.
        const int arrowCentre = arrow.left() + arrow.right();
        const int captionCentre = caption.left() + caption.right();
        QVERIFY2(std::abs(arrowCentre - captionCentre) <= 4,
                 qPrintable(u"arrow %1 to %2, caption %3 to %4"_s.arg(arrow.left())
                                .arg(arrow.right())
                                .arg(caption.left())
                                .arg(caption.right())));
        // A plain arrow: each line one pixel wider on either side towards its base, pointing
        // up for ascending and down for descending, with nothing else painted.
        for (int y = 0; y < shape.height(); ++y) {
            const int fromPoint = ascending ? y : shape.height() - 1 - y;
            const int centre = shape.width() / 2;
            for (int x = 0; x < shape.width(); ++x) {
                const bool inside = std::abs(x - centre) <= fromPoint;
                // Checks the unpainted pixels as well as the painted ones, so a frame, a gradient
                // or a stray dot within the arrow's box fails the test too.
                QVERIFY2(shape.pixelIndex(x, y) == (inside ? 1 : 0),
                         qPrintable(u"line %1, column %2"_s.arg(y).arg(x)));
            }
        }
        // One pixel at the point and two more for each further line: 4 lines give 2 * 4 - 1 = 7.
        // It also fixes the width as odd, so that the centre used above is a true middle column.
        QCOMPARE(shape.width(), 2 * shape.height() - 1);
    }

    void sortIndicator_showsOnlyWhileTheRowsStandInItsOrder_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("shown");
        // Sorted by selector: a.x, b.x, c.x ascending; c.x, b.x, a.x descending.
        QTest::newRow("add after the last, ascending") << true << u"add d.x"_s << true;
        QTest::newRow("add out of order, ascending") << true << u"add b.y"_s << false;
        // The added row goes to the end. Descending, the rows are c.x, b.x, a.x, and a.a sorts
        // before a.x, so the end is its right place and the indicator stays.
        QTest::newRow("add after the last, descending") << false << u"add a.a"_s << true;
        QTest::newRow("add out of order, descending") << false << u"add d.x"_s << false;
        // Gives a.x, B.z, c.x, which is in order when upper and lower case count the same. By
        // plain character codes the capital B would come before a, so this row also pins down that
        // case is ignored.
        QTest::newRow("modify in its place") << true << u"modify b.x to B.z"_s << true;
        QTest::newRow("modify out of order") << true << u"modify a.x to d.x"_s << false;
        QTest::newRow("modify out of order, descending")
            << false << u"modify b.x to d.x"_s << false;
        QTest::newRow("remove") << true << u"remove b.x"_s << true;
        // A list without rows is in no wrong order, yet the indicator is expected to go: it stands
        // for a sort the user asked for on the rows that were there.
        QTest::newRow("new") << true << u"new"_s << false;
        QTest::newRow("open") << true << u"open"_s << false;
        QTest::newRow("open, cancelled") << true << u"open, cancelled"_s << true;
    }
    void sortIndicator_showsOnlyWhileTheRowsStandInItsOrder()
    {
        QFETCH(bool, ascending);
        QFETCH(QString, command);
        QFETCH(bool, shown);
        openNewDocument();
        // Added as b, c, a, in neither direction's order, so the order checked after the clicks
        // must come from sorting.
        addRule(QStringLiteral("b"), QStringLiteral("x"));
        addRule(QStringLiteral("c"), QStringLiteral("x"));
        addRule(QStringLiteral("a"), QStringLiteral("x"));
        QHeaderView *header = list()->header();
        QVERIFY(!header->isSortIndicatorShown());
        const QPoint at(header->sectionViewportPosition(0) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        if (ascending)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(shownSelectors(), ascending ? (QStringList{u"a.x"_s, u"b.x"_s, u"c.x"_s})
                                             : (QStringList{u"c.x"_s, u"b.x"_s, u"a.x"_s}));
        QVERIFY(header->isSortIndicatorShown());
        QVERIFY(!paintedSortIndicator().isEmpty());
        // Remembered for two later checks: the commands may hide the indicator but must not change
        // the table's sort order, and the next click must reverse it.
        const int order = m_table->SortOrder();

        // ModifyStyle() and removeStyle() act on the table's selected row, so the rule is looked
        // up by its selector and selected first.
        auto select = [this](const QString &selector) {
            m_table->selectRow(m_table->FindItem(selector));
        };
        if (command.startsWith(u"add ")) {
            // Cuts off the four characters of "add " and splits the rest, so "add d.x" gives the
            // tag d and the name x.
            const QStringList parts = command.sliced(4).split(u'.');
            addRule(parts[0], parts[1]);
        } else if (command.startsWith(u"modify ")) {
            // "modify b.x to B.z" splits into four words; the one at 1 is the rule to change and
            // the one at 3 its new tag and name.
            const QStringList words = command.split(u' ');
            select(words[1]);
            const QStringList parts = words[3].split(u'.');
            QVERIFY(m_table->ModifyStyle(
                ruleOf(parts[0], parts[1], {{Field::FontFamily, u"Arial"_s}})));
        } else if (command == u"remove b.x") {
            select(u"b.x"_s);
            m_windows->answers = {MsgAnswer::Yes};
            m_window->removeStyle();
            QCOMPARE(m_table->Count(), 2);
        } else if (command == u"new") {
            openNewDocument();
        } else if (command == u"open") {
            // A file whose rules happen to stand in the order: they are the file's order all
            // the same, not one the user asked for.
            const QString path = m_dir->filePath(u"sorted.css"_s);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("/**Begin Orvanta*****************************************/\r\n"
                    "/**1.1**/\r\n"
                    "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n"
                    "a.x {font-family:Arial;} \r\n"
                    "/**End Orvanta*****************************************/\r\n");
            f.close();
            // Keeps the Open command from asking about the old document first, for which no answer
            // has been queued.
            m_doc->markSaved();
            m_windows->choices = {FileChoice{path, u"sorted.css"_s}};
            m_window->commands().Open();
            QCOMPARE(shownSelectors(), QStringList{u"a.x"_s});
        } else {
            // The chooser is cancelled, so the old rows stay as they were and the indicator with
            // them.
            m_windows->choices = {std::nullopt};
            m_window->commands().Open();
            QCOMPARE(m_table->Count(), 3);
        }
        QCOMPARE(header->isSortIndicatorShown(), shown);
        // The flag and the pixels are checked apart, as a header could report an indicator that
        // its style does not paint.
        QCOMPARE(paintedSortIndicator().isEmpty(), !shown);
        // The table keeps its sort state all the same.
        QVERIFY(m_table->Sorted());
        QCOMPARE(m_table->SortKey(), 0);
        QCOMPARE(m_table->SortOrder(), order);

        // A click on a header sorts and shows it again.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(header->isSortIndicatorShown());
        QVERIFY(!paintedSortIndicator().isEmpty());
        // The click reverses the order the table had kept, even when the indicator was hidden in
        // between: 0 becomes 1 and 1 becomes 0. It does not start again with descending.
        QCOMPARE(m_table->SortOrder(), 1 - order);
    }

    void toolBar_paintsItsImagesAtFullSize()
    {
        // Save and Write are disabled without a document, and a disabled button paints a greyed
        // image that would not match its icon.
        openNewDocument();
        auto *toolBar = child<QToolBar>(QStringLiteral("tbMain"));
        // The tool bar keeps its band of 360 twips.
        QCOMPARE(toolBar->geometry(), Twips::toPixels(m_window.get(), QRect(0, 0, 6495, 360)));
        for (const char *name : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuStyleWrite"}) {
            QAction *button = action(QString::fromLatin1(name));
            auto *tool = qobject_cast<QToolButton *>(toolBar->widgetForAction(button));
            QVERIFY2(tool, name);
            QVERIFY2(tool->isEnabled(), name);
            QCOMPARE(tool->iconSize(), QSize(16, 16));
            QVERIFY2(toolBar->rect().contains(tool->geometry()), name);
            // The image stands in the grab pixel for pixel, neither scaled nor cut.
            const QImage image = button->icon().pixmap(QSize(16, 16)).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            // The position itself does not matter. That the image is found at all shows that it
            // was painted unscaled and whole, since findImage() accepts nothing but an exact match
            // of the opaque pixels.
            const std::optional<QPoint> at = findImage(tool->grab().toImage(), image);
            QVERIFY2(at, name);
        }
    }

    void enterOnAFocusedButton_pressesIt_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("opens");
        QTest::newRow("Write button, Return")
            << u"cmdWrite"_s << int(Qt::Key_Return) << false << u"dialog"_s;
        QTest::newRow("Write button, keypad Enter")
            << u"cmdWrite"_s << int(Qt::Key_Enter) << true << u"dialog"_s;
        QTest::newRow("tool bar New, Return")
            << u"mnuFileNew"_s << int(Qt::Key_Return) << false << u"New"_s;
        QTest::newRow("tool bar Open, keypad Enter")
            << u"mnuFileOpen"_s << int(Qt::Key_Enter) << true << u"Open"_s;
        QTest::newRow("tool bar Write, Return")
            << u"mnuStyleWrite"_s << int(Qt::Key_Return) << false << u"dialog"_s;
    }
    void enterOnAFocusedButton_pressesIt()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(QString, opens);
        openNewDocument();
        // Counted after the New command of openNewDocument(), which has already used the chooser
        // once, so that the checks below see just the requests made by the key.
        const qsizetype choosers = m_windows->chooserRequests.size();
        // The table mixes two kinds of names: cmdWrite is a push button found directly, the others
        // are actions whose button has to be asked from the tool bar.
        QWidget *button = child<QPushButton>(buttonName);
        if (!button)
            button = toolButton(buttonName);
        QVERIFY(button);
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // Cancels the chooser that New or Open shows, so the command ends right after asking. For
        // the dialog cases the choice is not used.
        m_windows->choices = {std::nullopt};
        QTest::keyClick(button, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        if (opens == u"dialog") {
            // The key press has returned while the dialog is still on screen, so this dialog does
            // not block its caller and needs no wait like those closed by closeNextDialog().
            QVERIFY(m_window->additionalTextDialog());
            QVERIFY(m_window->additionalTextDialog()->isVisible());
            QCOMPARE(m_windows->chooserRequests.size(), choosers);
        } else {
            QVERIFY(!m_window->additionalTextDialog());
            QCOMPARE(m_windows->chooserRequests.size(), choosers + 1);
            QCOMPARE(m_windows->chooserRequests.last().title, opens);
        }
    }

    void rightClick_showsTheStyleMenuAtThePointer()
    {
        openNewDocument();
        addRule(QStringLiteral("h1"), QStringLiteral("title"));
        // Switched off by hand, so that finding it enabled below proves that the menu was brought
        // up to date on its way to opening.
        action(QStringLiteral("mnuStyleModify"))->setEnabled(false);
        const QRect row = list()->visualRect(list()->model()->index(0, 0));
        rightClickRows(row.center());
        QMenu *menu = m_window->styleMenu();
        QTRY_VERIFY(menu->isVisible());
        // Allows for the menu being shifted to stay on the screen: it either covers the pointer or
        // has its corner exactly there.
        QVERIFY(menu->geometry().contains(list()->viewport()->mapToGlobal(row.center())) ||
                menu->pos() == list()->viewport()->mapToGlobal(row.center()));
        QVERIFY(action(QStringLiteral("mnuStyleModify"))->isEnabled());
        QCOMPARE(m_table->selectedIndex(), 0);
        // An open popup takes the mouse and keyboard, so it is closed before the test ends.
        menu->hide();
    }

    void clickIntoFileNameBox_focusesTheList()
    {
        openNewDocument();
        auto *box = child<QLineEdit>(QStringLiteral("txtCurrentFileName"));
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), list());
    }

    void tabOrder_goesThroughTheControls()
    {
        // The controls are disabled without a document, and the walk below passes over disabled
        // ones.
        openNewDocument();
        // The next control that Tab reaches from each one.
        auto next = [](QWidget *w) {
            // The focus chain is a ring of all the window's widgets, including those Tab does not
            // stop at. The walk steps on until it meets one that accepts Tab, is enabled and is
            // visible, which ends at the starting widget at the latest if that one qualifies.
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible());
            return w;
        };
        auto *box = child<QLineEdit>(QStringLiteral("txtCurrentFileName"));
        auto *button = child<QPushButton>(QStringLiteral("cmdWrite"));
        QCOMPARE(next(box), list());
        QCOMPARE(next(list()), button);
        // After the last control the ring leads back to the tool bar. Which of its buttons comes
        // first is left open.
        QVERIFY(child<QToolBar>(QStringLiteral("tbMain"))->isAncestorOf(next(button)));
    }

    void writeAndAbout_openTheirDialogs()
    {
        openNewDocument();
        // The button, the menu entry and the tool bar's Write button all show the one dialog.
        child<QPushButton>(QStringLiteral("cmdWrite"))->click();
        frmWrite *dialog = m_window->additionalTextDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        action(QStringLiteral("mnuStyleWrite"))->trigger();
        toolButton(QStringLiteral("mnuStyleWrite"))->click();
        // The same pointer after two more requests, and a single frmWrite below the window: asking
        // again brings up the existing dialog and makes no second one.
        QCOMPARE(m_window->additionalTextDialog(), dialog);
        QCOMPARE(m_window->findChildren<frmWrite *>().size(), 1);

        QStringList captions;
        // The About box blocks until it is closed, so its wait is set before the entry is
        // triggered.
        closeNextDialog(&captions);
        action(QStringLiteral("mnuHelpAbout"))->trigger();
        QCOMPARE(captions, QStringList{u"About"_s});
    }

    void toolBarButtons_runTheirCommands()
    {
        // New and Open ask for a file; Save writes it; the separators do nothing.
        m_windows->choices = {std::nullopt};
        toolButton(QStringLiteral("mnuFileNew"))->click();
        QCOMPARE(m_windows->chooserRequests.last().title, u"New"_s);
        m_windows->choices = {std::nullopt};
        toolButton(QStringLiteral("mnuFileOpen"))->click();
        QCOMPARE(m_windows->chooserRequests.last().title, u"Open"_s);
        // Save is disabled until a document is open, so its button is tried after this.
        openNewDocument();
        toolButton(QStringLiteral("mnuFileSave"))->click();
        QVERIFY(QFile::exists(m_doc->strFilePath));
        // Counted here so that the chooser requests of New and Open above do not matter; the
        // separators are then triggered as actions and must add neither a request nor a message.
        const qsizetype requests = m_windows->chooserRequests.size();
        action(QStringLiteral("tbMainSeparator"))->trigger();
        action(QStringLiteral("tbMainSeparator2"))->trigger();
        QCOMPARE(m_windows->chooserRequests.size(), requests);
        QVERIFY(m_windows->messages.isEmpty());
    }

    void unconfirmedEdits_areAskedAboutFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<MsgAnswer>("keep");
        // Four commands with three answers each make twelve rows, since all four have to settle
        // the edits before they do anything else.
        for (const char *command : {"Exit", "close box", "New", "Open"}) {
            QTest::addRow("%s, keep them", command)
                << QString::fromLatin1(command) << MsgAnswer::Yes;
            QTest::addRow("%s, drop them", command)
                << QString::fromLatin1(command) << MsgAnswer::No;
            QTest::addRow("%s, cancel", command)
                << QString::fromLatin1(command) << MsgAnswer::Cancel;
        }
    }
    void unconfirmedEdits_areAskedAboutFirst()
    {
        QFETCH(QString, command);
        QFETCH(MsgAnswer, keep);
        // A guarded pointer, because keeping the edits closes and deletes the dialog; it turns
        // null then, which the branch for Yes waits for.
        QPointer<frmWrite> dialog = dialogWithEdits();
        QVERIFY(dialog);
        QVERIFY(m_window->hasUnconfirmedAdditionalText());
        const bool exits = command == u"Exit" || command == u"close box";
        const qsizetype choosersBefore = m_windows->chooserRequests.size();
        // Queued in the order of the questions: what to do with the edits, then whether to save
        // the file, and last the No that runCommand() appends for Exit and the close box.
        m_windows->answers = {keep};
        // Kept, the edits are confirmed as OK confirms them: the save question follows.
        if (keep == MsgAnswer::Yes)
            m_windows->answers.append(MsgAnswer::Yes);
        runCommand(command);

        QStringList titles;
        for (const Message &m : std::as_const(m_windows->messages))
            titles.append(m.title);
        QCOMPARE(m_windows->messages.first(), unconfirmedAdditionalTextQuestion());
        QVERIFY(!m_window->hasEnded());
        const QString question = unconfirmedAdditionalTextQuestion().title;
        // Comes before the check that all answers are used up: for Exit and the close box the No
        // queued by runCommand() is still waiting, since a cancelled command does not get as far
        // as its own question.
        if (keep == MsgAnswer::Cancel) {
            // The command stops before anything else.
            QCOMPARE(titles, QStringList{question});
            QCOMPARE(m_windows->chooserRequests.size(), choosersBefore);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->bodyText(), u"kept\r\nedit"_s);
            QCOMPARE(m_doc->strAdditionalCSS, u"kept\r\n"_s);
            QVERIFY(m_window->hasUnconfirmedAdditionalText());
            return;
        }
        QVERIFY(m_windows->answers.isEmpty());
        // New and Open go on to their chooser, which is cancelled; Exit and the close box do not
        // show one.
        QCOMPARE(m_windows->chooserRequests.size(), choosersBefore + (exits ? 0 : 1));
        if (keep == MsgAnswer::Yes) {
            QStringList expected{question, u"File"_s};
            if (exits)
                expected.append(u"Exit"_s);
            QCOMPARE(titles, expected);
            QCOMPARE(m_doc->strAdditionalCSS, u"kept\r\nedit"_s);
            // The saved bytes end with the closing comment line of the generated section, followed
            // by the additional text exactly as it was typed, without a line break added at the
            // end.
            QVERIFY(fileBytes(m_doc->strFilePath).endsWith("*/\r\nkept\r\nedit"));
            QVERIFY(m_doc->blnFileSaved);
            // Polled because the dialog is deleted in a later pass of the event loop and not
            // during the command.
            QTRY_VERIFY(!dialog);
            return;
        }
        // Dropped: the dialog shows the document's text again, and nothing is left to ask.
        QCOMPARE(titles, (exits ? QStringList{question, u"Exit"_s} : QStringList{question}));
        QCOMPARE(m_doc->strAdditionalCSS, u"kept\r\n"_s);
        QVERIFY(m_doc->blnFileSaved);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->bodyText(), u"kept\r\n"_s);
        QVERIFY(!m_window->hasUnconfirmedAdditionalText());
    }

    void unconfirmedEdits_areOnlyAChangedText_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("unconfirmed");
        QTest::newRow("untouched") << u"untouched"_s << false;
        QTest::newRow("typed") << u"typed"_s << true;
        // These two rows ask for a comparison by content: the box has been typed in, but its text
        // is back to what the document holds, so there is nothing to lose.
        QTest::newRow("typed and undone") << u"typed and undone"_s << false;
        QTest::newRow("typed and erased") << u"typed and erased"_s << false;
        QTest::newRow("typed, then OK") << u"typed, then OK"_s << false;
        QTest::newRow("typed, then Cancel") << u"typed, then Cancel"_s << false;
        QTest::newRow("typed, then a new text from the document") << u"replaced"_s << false;
    }
    void unconfirmedEdits_areOnlyAChangedText()
    {
        QFETCH(QString, change);
        QFETCH(bool, unconfirmed);
        openNewDocument();
        m_doc->strAdditionalCSS = u"kept\r\n"_s;
        m_window->writeAdditionalText();
        frmWrite *dialog = m_window->additionalTextDialog();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        AdditionalTextEdit *box = dialog->body();
        QVERIFY(!m_window->hasUnconfirmedAdditionalText());
        if (change != u"untouched") {
            box->moveCursor(QTextCursor::End);
            QTest::keyClicks(box, u"ab"_s);
        }
        if (change == u"typed and undone") {
            QTest::keySequence(box, QKeySequence::Undo);
            QCOMPARE(dialog->bodyText(), u"kept\r\n"_s);
        } else if (change == u"typed and erased") {
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (change == u"typed, then OK") {
            dialog->findChild<QPushButton *>(u"cmdOK"_s)->click();
            // OK hands the text to the document, which then counts as changed. It is marked saved
            // so that Exit below asks its own question alone and the count of one message holds.
            m_doc->markSaved();
        } else if (change == u"typed, then Cancel") {
            dialog->findChild<QPushButton *>(u"cmdCancel"_s)->click();
        } else if (change == u"replaced") {
            // Sends the signal the document gives out when its text is replaced, with edits in the
            // box. The new text is expected to take their place and to count as confirmed.
            emit m_doc->additionalTextReplaced(u"other\r\n"_s);
        }
        QCOMPARE(m_window->hasUnconfirmedAdditionalText(), unconfirmed);
        // Exit asks about the edits only when there are some; its own question answered No.
        m_windows->answers = {MsgAnswer::Cancel};
        // With edits, Cancel answers the question about them and the Exit question does not
        // appear; without edits, the Exit question is the one shown and gets No. Either way there
        // is exactly one message.
        if (!unconfirmed)
            m_windows->answers = {MsgAnswer::No};
        m_window->commands().Exit();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().title,
                 unconfirmed ? unconfirmedAdditionalTextQuestion().title : u"Exit"_s);
    }

    void keptEditsRefusedByTheEncoding_stopTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command : {"Exit", "close box", "New", "Open"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void keptEditsRefusedByTheEncoding_stopTheCommand()
    {
        QFETCH(QString, command);
        frmWrite *dialog = dialogWithEdits();
        QVERIFY(dialog);
        // Set after the dialog is open and before the character is typed. The character U+4E2D
        // does not exist in Windows-1252, so the text cannot be stored in the document's encoding.
        m_doc->encoding = FileEncoding::Windows1252;
        // Sent as the text of a key event, as there is no key code for this character that
        // keyClicks() could press.
        QTest::sendKeyEvent(QTest::Click, dialog->body(), Qt::Key_unknown, u"\u4E2D"_s,
                            Qt::NoModifier);
        const qsizetype choosersBefore = m_windows->chooserRequests.size();
        // Keep the edits, but not as UTF-8: OK would stay open, so the command stops.
        m_windows->answers = {MsgAnswer::Yes, MsgAnswer::No};
        if (command == u"Exit")
            m_window->commands().Exit();
        else if (command == u"close box")
            m_window->close();
        else if (command == u"New")
            m_window->commands().New();
        else
            m_window->commands().Open();
        // The list is compared whole: the question about the edits, the one about the encoding,
        // and no third. A save or Exit question here would mean that the command had gone on.
        QCOMPARE(m_windows->messages,
                 (QList<Message>{unconfirmedAdditionalTextQuestion(), encodingQuestion()}));
        QCOMPARE(m_windows->chooserRequests.size(), choosersBefore);
        QVERIFY(!m_window->hasEnded());
        QVERIFY(m_window->isVisible());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->bodyText(), u"kept\r\nedit\u4E2D"_s);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->body());
        // The refused text must not have reached the document, not even in part: its text,
        // encoding and saved state are those from before the command, and the edits remain in the
        // box.
        QCOMPARE(m_doc->strAdditionalCSS, u"kept\r\n"_s);
        QCOMPARE(m_doc->encoding, FileEncoding::Windows1252);
        QVERIFY(m_doc->blnFileSaved);
    }

    void fileNameBox_showsALongTitleWhole_data()
    {
        QTest::addColumn<int>("length");
        // A QLineEdit cuts longer texts at its maximum length, 32767 unless it is raised. The rows
        // stand at that limit, just past it and far past it.
        QTest::newRow("QLineEdit's default limit") << 32767;
        QTest::newRow("one beyond") << 32768;
        QTest::newRow("far beyond") << 200000;
    }
    void fileNameBox_showsALongTitleWhole()
    {
        QFETCH(int, length);
        QString title(length, u'n');
        // Replaces the last four characters, so the length stays as given and the end differs from
        // the rest; a title cut short would lose its ".css".
        title.replace(length - 4, 4, u".css"_s);
        m_window->showFileTitle(title);
        QCOMPARE(child<QLineEdit>(QStringLiteral("txtCurrentFileName"))->text(), title);
    }

    void closeBox_runsTheExitQuestions_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("no") << MsgAnswer::No << true;
        QTest::newRow("yes") << MsgAnswer::Yes << false;
    }
    void closeBox_runsTheExitQuestions()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, stillOpen);
        // A single answer is enough: no document is open, so neither the edits nor saving are
        // asked about before Exit.
        m_windows->answers = {answer};
        m_window->close();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().title, QStringLiteral("Exit"));
        // Closing hides the window but does not delete it, as the fixture owns it, so its state
        // can still be read here.
        QCOMPARE(m_window->isVisible(), stillOpen);
        QCOMPARE(m_window->hasEnded(), !stillOpen);
    }
};

// Supplies main() with a QApplication and runs the slots of the class. The generated .moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(FrmMainTest)
#include "test_frmmain.moc"
