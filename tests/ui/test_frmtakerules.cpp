/*
 * Tests the dialog that moves rules from the additional CSS text into the style table, both built
 * directly on a text and a table and opened through the main window, with undo and redo. Each test
 * starts from the new document, table, fake window system and main window that init() builds, and
 * cleanup() tears them down before it compares the fake's counters. What the dialog lists is
 * compared as strings from shownRows(), so one comparison covers tick, rule, line and note. A test
 * that opens the dialog through the main window must queue its action with whenDialogOpens()
 * first, because the opening call returns only once the dialog is closed.
 */
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmtakerules.h"
#include "frmwrite.h"
#include "stylerules.h"
#include "styletable.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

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

using namespace Qt::Literals::StringLiterals;

using orvanta::model::Field;

namespace {

// A row of the dialog's list: "[x] " ticked, "[ ] " a box that can be ticked, "[-] " a box
// that takes no tick, nothing without a box; then the rule, its line and its note.
QStringList shownRows(const frmTakeRules &dialog)
{
    const QAbstractItemModel *model = dialog.ruleList()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex rule = model->index(row, frmTakeRules::RuleColumn);
        QString box;
        const QVariant check = rule.data(Qt::CheckStateRole);
        // An invalid value means the row has no box at all; without this test such a row would get
        // one of the bracketed marks.
        if (check.isValid()) {
            const bool user = model->flags(rule) & Qt::ItemIsUserCheckable;
            const bool enabled = model->flags(rule) & Qt::ItemIsEnabled;
            // Qt lets the user toggle a box only when the item is both checkable and enabled, so
            // lacking either flag gives the same mark, whatever the check state.
            if (!user || !enabled)
                box = u"[-] "_s;
            else
                box = check.value<Qt::CheckState>() == Qt::Checked ? u"[x] "_s : u"[ ] "_s;
        }
        rows.append(box + rule.data().toString() + u" | " +
                    model->index(row, frmTakeRules::LineColumn).data().toString() + u" | " +
                    model->index(row, frmTakeRules::NoteColumn).data().toString());
    }
    return rows;
}

// Ticks through the model, with no mouse or focus needed. Rows count from 0 and include those
// without a box. The result of setData is dropped, so a refused tick shows up only in what the
// test compares afterwards.
void setTicked(frmTakeRules &dialog, int row, bool ticked)
{
    auto *model = dialog.ruleList()->model();
    model->setData(model->index(row, frmTakeRules::RuleColumn),
                   ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace

class TestFrmTakeRules : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Context object of the timers in whenDialogOpens(); destroying it cancels a wait that is
    // still queued, so it cannot fire in a later test.
    std::unique_ptr<QObject> m_waits;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;
    // Built on references to the document, the table and the window system, so it has to be
    // destroyed before them.
    std::unique_ptr<frmMain> m_window;

    // Runs act on the take-over dialog once it is up.
    void whenDialogOpens(std::function<void(frmTakeRules *)> act)
    {
        // The zero timer fires in the next event loop to run, which is the dialog's own once it is
        // modal. If another widget or none is modal by then, the wait queues itself again. The
        // action is captured by value because the caller's copy may be gone by that time.
        QTimer::singleShot(0, m_waits.get(), [this, act] {
            if (auto *dialog = qobject_cast<frmTakeRules *>(QApplication::activeModalWidget()))
                act(dialog);
            else
                whenDialogOpens(act);
        });
    }

    void openNewDocument()
    {
        const QString path = m_dir->filePath(u"doc.css"_s);
        // Queued before New() runs, as the fake has to have the file choice ready when the command
        // asks for one.
        m_windows->choices = {FileChoice{path, u"doc.css"_s}};
        m_window->commands().New();
        QVERIFY(m_doc->blnFileOpened);
    }

    // Keeps the order of the table, so comparing the result checks where a rule was added as well
    // as that it was.
    QStringList selectors() const
    {
        QStringList result;
        for (const StyleRule &rule : m_table->rows())
            result.append(rule.selector().toString());
        return result;
    }

private slots:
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
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Copied out now because the fake is destroyed below. The comparisons come last since a
        // failing QCOMPARE returns at once and would skip the teardown.
        const int unexpected = m_windows->unexpected;
        const int busyDepth = m_windows->busyDepth;
        // Waits go first, so that no queued action meets a window being torn down; then the
        // window, then what it refers to.
        m_waits.reset();
        m_window.reset();
        m_windows.reset();
        m_table.reset();
        m_doc.reset();
        m_dir.reset();
        QCOMPARE(unexpected, 0);
        QCOMPARE(busyDepth, 0);
    }

    void layout_showsItsCaptions()
    {
        frmTakeRules dialog(u"p.a{color:red}"_s, *m_table, *m_windows);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), u"Take Font Rules from the Additional CSS"_s);
        QVERIFY(dialog.captionsFit());
        QCOMPARE(dialog.findChild<QPushButton *>(u"cmdOK"_s)->text(), u"OK"_s);
        QCOMPARE(dialog.findChild<QPushButton *>(u"cmdCancel"_s)->text(), u"Cancel"_s);
        const QAbstractItemModel *model = dialog.ruleList()->model();
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column)
            headers.append(model->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(headers, (QStringList{u"Rule"_s, u"Line"_s, u"Note"_s}));
    }

    void list_showsEveryRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("taken, ticked")
            << u"h1.title {font-size:18pt}\r\n.note {color:#333}"_s << QStringList()
            << QStringList{u"[x] h1.title | 1 | "_s, u"[x] .note | 2 | "_s};
        QTest::newRow("each reason")
            << u"body {margin:0}\r\np.a {margin:0}\r\nnav a.b {color:red}\r\n"
               u"@media print {\r\np.c {color:red}\r\n}\r\np.d {line-height:1.5}\r\n"
               u"p.e {color:red !important}"_s
            << QStringList()
            << QStringList{u"body | 1 | selector has no class"_s,
                           u"p.a | 2 | holds margin"_s,
                           u"nav a.b | 3 | selector has a combinator"_s,
                           u"p.c | 5 | inside @media"_s,
                           u"p.d | 7 | the file would round line-height:1.5 to 2pt"_s,
                           u"p.e | 8 | holds !important"_s};
        // The match ignores case, and the note quotes the selector as the table spells it. Unlike
        // the refusals above, this row keeps a box, though one that takes no tick.
        QTest::newRow("the table holds it")
            << u"h1.title {color:red}"_s << QStringList{u"H1.Title"_s}
            << QStringList{u"[-] h1.title | 1 | the table already holds H1.Title"_s};
        // The margin keeps .a in the text. An element with both classes is blue now, because .b
        // comes later at equal specificity; moved ahead of .a, .b would lose and the element would
        // turn red.
        QTest::newRow("a later rule would win less")
            << u".a {color:red;margin:0}\r\n.b {color:blue}"_s << QStringList()
            << QStringList{u".a | 1 | holds margin"_s,
                           u".b | 2 | would come before .a (line 1), which sets color as "
                           u"specifically"_s};
        QTest::newRow("nothing at all") << QString() << QStringList() << QStringList();
    }

    void list_showsEveryRule()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, table);
        QFETCH(QStringList, rows);
        for (const QString &selector : table) {
            // The table takes tag and class apart, so H1.Title goes in as H1 and Title.
            const SelectorParts parts = StyleTable::SplitSelector(selector);
            QVERIFY(m_table->AddStyle(StyleRuleView(parts.htmlTag, parts.styleName)));
        }
        frmTakeRules dialog(text, *m_table, *m_windows);
        QCOMPARE(shownRows(dialog), rows);
    }

    void untick_weighsTheLaterRulesAgain()
    {
        // Only .a and .b compete, over color; .c sets font-size alone, so it keeps its tick
        // whatever happens to the others.
        frmTakeRules dialog(u".a {color:red}\r\n.b {color:blue}\r\n.c {font-size:2px}"_s, *m_table,
                            *m_windows);
        QCOMPARE(shownRows(dialog),
                 (QStringList{u"[x] .a | 1 | "_s, u"[x] .b | 2 | "_s, u"[x] .c | 3 | "_s}));
        // .a stays: .b would then pass it.
        setTicked(dialog, 0, false);
        QCOMPARE(shownRows(dialog),
                 (QStringList{u"[ ] .a | 1 | "_s,
                              u".b | 2 | would come before .a (line 1), which sets color as "
                              u"specifically"_s,
                              u"[x] .c | 3 | "_s}));
        // move() works from the current ticks: .b stays in the text although it was never
        // unticked, because it has lost its box.
        FontRuleTakeOver::Move moved = dialog.move();
        QCOMPARE(moved.rows.size(), 1);
        QCOMPARE(moved.rows.first().selector(), u".c"_s);
        QCOMPARE(moved.additionalText, u".a {color:red}\r\n.b {color:blue}\r\n"_s);

        // Ticking .a removes the obstacle, and .b comes back already ticked.
        setTicked(dialog, 0, true);
        QCOMPARE(shownRows(dialog),
                 (QStringList{u"[x] .a | 1 | "_s, u"[x] .b | 2 | "_s, u"[x] .c | 3 | "_s}));
        moved = dialog.move();
        QCOMPARE(moved.rows.size(), 3);
        // With every rule taken, the line breaks between them go too, leaving no blank lines
        // behind.
        QCOMPARE(moved.additionalText, QString());
    }

    void space_togglesTheCurrentRule()
    {
        // Puts .c in the table so that the third row has a box that takes no tick.
        QVERIFY(m_table->AddStyle(StyleRuleView(QString(), u"c"_s)));
        frmTakeRules dialog(u".a {color:red}\r\n.b {font-size:2px}\r\n.c {font-size:3px}"_s,
                            *m_table, *m_windows);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeView *list = dialog.ruleList();
        QVERIFY(list->hasFocus());
        // One step down reaches .b, so the first rule is the current one when the dialog opens.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(shownRows(dialog), (QStringList{u"[x] .a | 1 | "_s, u"[ ] .b | 2 | "_s,
                                                 u"[-] .c | 3 | the table already holds .c"_s}));
        // Only .a is left to move: .b was just unticked and .c cannot be taken.
        QCOMPARE(dialog.move().rows.size(), 1);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(dialog.move().rows.size(), 2);
    }

    void menu_entryStandsLastAndFollowsTheFile()
    {
        QAction *take = m_window->findChild<QAction *>(u"mnuStyleTake"_s);
        QVERIFY(take);
        // ok_movesTheTickedRules() triggers the last action of this menu and so depends on this
        // position.
        QCOMPARE(m_window->styleMenu()->actions().last(), take);
        QCOMPARE(take->text(), u"&Take Font Rules from the Additional CSS..."_s);
        QVERIFY(!take->isEnabled());
        openNewDocument();
        QVERIFY(take->isEnabled());
    }

    void ok_movesTheTickedRules()
    {
        openNewDocument();
        // Already in the table, so the h1.title in the text cannot be taken and must still be
        // there after the move.
        QVERIFY(m_table->AddStyle(StyleRuleView(u"h1"_s, u"title"_s)));
        const QString before = u"body {margin:0}\r\np.note {font-style:italic} /* Notes */\r\n"
                               u".lead {color:#333}\r\nh1.title {color:red}\r\n"_s;
        m_doc->replaceAdditionalText(before);
        // Marked saved after the text is set, so that the saved flag checked later reflects the
        // move alone.
        m_doc->markSaved();
        // An open additional text dialog shows the text that is left.
        m_window->writeAdditionalText();
        frmWrite *write = m_window->additionalTextDialog();
        QVERIFY(write && QTest::qWaitForWindowExposed(write));
        whenDialogOpens([](frmTakeRules *dialog) {
            // .lead stays; nothing later sets color as specifically.
            setTicked(*dialog, 2, false);
            dialog->findChild<QPushButton *>(u"cmdOK"_s)->click();
        });
        m_window->styleMenu()->actions().last()->trigger();
        // The moved rule is appended after the existing one, which is why row 1 is read below.
        QCOMPARE(selectors(), (QStringList{u"h1.title"_s, u"p.note"_s}));
        QCOMPARE(m_table->row(1).field(Field::FontStyle), u"italic"_s);
        // The CSS comment behind the rule on its line travels with it, without its delimiters and
        // outer spaces, and is gone from the remaining text.
        QCOMPARE(m_table->row(1).field(Field::Comment), u"Notes"_s);
        QCOMPARE(m_doc->strAdditionalCSS,
                 u"body {margin:0}\r\n.lead {color:#333}\r\nh1.title {color:red}\r\n"_s);
        QCOMPARE(write->body()->crlfText(), m_doc->strAdditionalCSS);
        QVERIFY(!m_doc->blnFileSaved);

        // The move is one step: Undo puts the rules back in the text and the document is
        // as it was saved; Redo moves them again.
        auto *undo = m_window->findChild<QAction *>(u"mnuEditUndo"_s);
        auto *redo = m_window->findChild<QAction *>(u"mnuEditRedo"_s);
        QVERIFY(undo && redo);
        QCOMPARE(undo->text(), u"&Undo Take Font Rules"_s);
        undo->trigger();
        QCOMPARE(selectors(), QStringList{u"h1.title"_s});
        QCOMPARE(m_doc->strAdditionalCSS, before);
        QCOMPARE(write->body()->crlfText(), before);
        QVERIFY(m_doc->blnFileSaved);
        // The move was the only step; filling the table and the text directly, as above, leaves
        // nothing to undo.
        QVERIFY(!undo->isEnabled());
        redo->trigger();
        QCOMPARE(selectors(), (QStringList{u"h1.title"_s, u"p.note"_s}));
        QCOMPARE(m_doc->strAdditionalCSS,
                 u"body {margin:0}\r\n.lead {color:#333}\r\nh1.title {color:red}\r\n"_s);
        QVERIFY(!m_doc->blnFileSaved);
    }

    void cancel_changesNothing()
    {
        openNewDocument();
        const QString text = u"p.note {font-style:italic}\r\n"_s;
        m_doc->replaceAdditionalText(text);
        m_doc->markSaved();
        whenDialogOpens([](frmTakeRules *dialog) {
            dialog->findChild<QPushButton *>(u"cmdCancel"_s)->click();
        });
        m_window->takeFontRules();
        // The rule is of a kind that OK does move, as p.note in ok_movesTheTickedRules() shows, so
        // an empty table here is due to Cancel.
        QCOMPARE(m_table->Count(), 0);
        QCOMPARE(m_doc->strAdditionalCSS, text);
        QVERIFY(m_doc->blnFileSaved);
    }

    void unconfirmedEdits_areSettledFirst_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("listed");

        // Yes takes the typed text into the document before the dialog reads it, No falls back to
        // the earlier text, and Cancel stops before the dialog opens.
        QTest::newRow("kept") << MsgAnswer::Yes << true << u"p.typed"_s;
        QTest::newRow("dropped") << MsgAnswer::No << true << u"p.kept"_s;
        QTest::newRow("cancelled") << MsgAnswer::Cancel << false << QString();
    }

    void unconfirmedEdits_areSettledFirst()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, opens);
        QFETCH(QString, listed);
        openNewDocument();
        m_doc->replaceAdditionalText(u"p.kept {color:red}"_s);
        m_window->writeAdditionalText();
        frmWrite *write = m_window->additionalTextDialog();
        QVERIFY(write && QTest::qWaitForWindowExposed(write));
        // Typing over the selection replaces p.kept in the editor only; the document does not have
        // the new text until the question is answered.
        write->body()->selectAll();
        QTest::keyClicks(write->body(), u"p.typed {color:red}"_s);
        m_windows->answers.append(answer);
        QStringList shown;
        // For Cancel no wait is queued, as no dialog is due, and the list stays empty.
        if (opens) {
            whenDialogOpens([&shown](frmTakeRules *dialog) {
                // Read while the dialog is still up. Filling a local by reference works because
                // takeFontRules() does not return before reject() has closed the dialog.
                for (const FontRuleTakeOver::Entry &entry : dialog->entries())
                    shown.append(entry.selector);
                dialog->reject();
            });
        }
        m_window->takeFontRules();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(shown, opens ? QStringList{listed} : QStringList());
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestFrmTakeRules)
#include "test_frmtakerules.moc"
