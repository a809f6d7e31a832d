#include "documentedit.h"
#include "documenthistory.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "frmsamples.h"
#include "frmwrite.h"
#include "stylelistmodel.h"
#include "stylerules.h"
#include "stylesheetwriter.h"
#include "styletable.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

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

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

StyleRule rule(const QString &selector, const QString &size = {}, const QString &comment = {})
{
    const SelectorParts parts = StyleTable::SplitSelector(selector);
    return ruleOf(
        parts.htmlTag, parts.styleName,
        {{Field::FontFamily, u"Arial"_s}, {Field::FontSize, size}, {Field::Comment, comment}});
}

QStringList selectorsOf(const QAbstractItemModel *model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result.append(model->index(row, 0).data().toString());
    return result;
}

int selectedRowOf(const QTreeView *view)
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// What the user sees of the document: the rows, the selected one in the table, the list and
// the specimen, the arrow over the header, the saved flag and the additional text.
struct Shown
{
    QList<StyleRule> rows;
    int selected = -1;
    int selectedInList = -1;
    QStringList specimenRows;
    int selectedInSpecimen = -1;
    bool arrow = false;
    int arrowSection = -1;
    Qt::SortOrder arrowOrder = Qt::AscendingOrder;
    bool saved = false;
    QString additional;

    bool operator==(const Shown &) const = default;
};

char *toString(const Shown &s)
{
    QStringList rows;
    for (const StyleRule &r : s.rows)
        rows.append(r.selector().toString() + u'/' + r.field(Field::FontSize).toString() + u'/' +
                    r.field(Field::Comment).toString());
    return qstrdup(
        QStringLiteral("rows [%1] selected %2/%3 specimen [%4] at %5 arrow %6 on %7 (%8) saved %9 "
                       "text \"%10\"")
            .arg(rows.join(u", "))
            .arg(s.selected)
            .arg(s.selectedInList)
            .arg(s.specimenRows.join(u", "))
            .arg(s.selectedInSpecimen)
            .arg(s.arrow)
            .arg(s.arrowSection)
            .arg(int(s.arrowOrder))
            .arg(s.saved)
            .arg(s.additional)
            .toUtf8()
            .constData());
}

} // namespace

class FrmMainUndoTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QObject> m_waits;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;
    std::unique_ptr<frmMain> m_window;

    QAction *action(const QString &name) const { return m_window->findChild<QAction *>(name); }
    QUndoStack &stack() const { return m_window->history().stack(); }
    QString filePath() const { return m_dir->filePath(u"doc.css"_s); }

    Shown shown() const
    {
        Shown s;
        s.rows = m_table->rows();
        s.selected = m_table->selectedIndex();
        s.selectedInList = selectedRowOf(m_window->styleList());
        if (frmSpecimen *specimen = m_window->specimenWindow()) {
            s.specimenRows = selectorsOf(specimen->specimenList()->model());
            s.selectedInSpecimen = selectedRowOf(specimen->specimenList());
        }
        const QHeaderView *header = m_window->styleList()->header();
        s.arrow = header->isSortIndicatorShown();
        if (s.arrow) {
            s.arrowSection = header->sortIndicatorSection();
            s.arrowOrder = header->sortIndicatorOrder();
        }
        s.saved = m_doc->blnFileSaved;
        s.additional = m_doc->strAdditionalCSS;
        return s;
    }

    // A saved document of c.x, a.x (12), b.x with a.x selected, the specimen open beside it.
    void openSavedDocument()
    {
        m_windows->choices = {FileChoice{filePath(), u"doc.css"_s}};
        m_window->commands().New();
        QVERIFY(m_doc->blnFileOpened);
        for (const StyleRule &r : {rule(u"c.x"_s), rule(u"a.x"_s, u"12"_s), rule(u"b.x"_s)})
            QVERIFY(m_table->AddStyle(StyleRuleView(r)));
        m_table->selectRow(1);
        m_doc->strAdditionalCSS = u"body {margin:0;}\r\n"_s;
        m_window->commands().Save();
        QVERIFY(m_doc->blnFileSaved);
        m_window->showSpecimen();
        QVERIFY(m_window->specimenWindow());
        QApplication::setActiveWindow(m_window.get());
    }

    // Once the style editor is up: fills it as fill does and presses OK.
    void answerEditor(const std::function<void(frmNewStyle &)> &fill)
    {
        QTimer::singleShot(0, m_waits.get(), [this, fill] {
            if (auto *editor = qobject_cast<frmNewStyle *>(QApplication::activeModalWidget())) {
                fill(*editor);
                editor->accept();
            } else {
                answerEditor(fill);
            }
        });
    }
    static void setText(frmNewStyle &editor, const QString &name, const QString &text)
    {
        editor.findChild<QLineEdit *>(name)->setText(text);
    }

    // Runs one command of the window as the user would.
    void run(const QString &command)
    {
        if (command == u"add") {
            answerEditor([](frmNewStyle &editor) {
                setText(editor, u"txtHTMLTag"_s, u"p"_s);
                setText(editor, u"txtStyleName"_s, u"note"_s);
                editor.fontFamilyList()->addItem(u"Georgia"_s);
            });
            m_window->addStyle();
        } else if (command == u"modify") {
            answerEditor([](frmNewStyle &editor) {
                setText(editor, u"txtStyleName"_s, u"y"_s);
                setText(editor, u"txtFontSize"_s, u"14"_s);
                setText(editor, u"txtComment"_s, u"changed"_s);
            });
            m_window->modifyStyle();
        } else if (command == u"remove") {
            m_windows->answers = {MsgAnswer::Yes};
            m_window->removeStyle();
        } else if (command == u"sort") {
            m_window->sortByColumn(1);
        } else if (command == u"additional text") {
            m_window->writeAdditionalText();
            frmWrite *dialog = m_window->additionalTextDialog();
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->body()->moveCursor(QTextCursor::End);
            QTest::keyClicks(dialog->body(), u"p {}"_s);
            dialog->accept();
            QTRY_VERIFY(!m_window->additionalTextDialog());
            QApplication::setActiveWindow(m_window.get());
        }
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
        const int unexpected = m_windows->unexpected;
        m_waits.reset();
        m_window.reset();
        m_windows.reset();
        m_table.reset();
        m_doc.reset();
        m_dir.reset();
        QCOMPARE(unexpected, 0);
    }

    // The Edit menu stands between File and Style, with the platform's keys, and names
    // nothing while there is nothing to undo or redo.
    void editMenu_standsBetweenFileAndStyle()
    {
        QStringList titles;
        for (QAction *a : m_window->menuBar()->actions())
            titles.append(a->text());
        QCOMPARE(titles,
                 (QStringList{u"&File"_s, u"&Edit"_s, u"&Style"_s, u"&View"_s, u"&Help"_s}));
        QCOMPARE(m_window->editMenu()->actions(),
                 (QList<QAction *>{action(u"mnuEditUndo"_s), action(u"mnuEditRedo"_s)}));
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"&Undo"_s);
        QCOMPARE(action(u"mnuEditRedo"_s)->text(), u"&Redo"_s);
        QCOMPARE(action(u"mnuEditUndo"_s)->shortcut(), QKeySequence(QKeySequence::Undo));
        QCOMPARE(action(u"mnuEditRedo"_s)->shortcut(), QKeySequence(QKeySequence::Redo));
        QVERIFY(!action(u"mnuEditUndo"_s)->isEnabled());
        QVERIFY(!action(u"mnuEditRedo"_s)->isEnabled());
    }

    // Undo takes each kind of step back: the table, the selection in the table, the list
    // and the specimen, the arrow, the saved flag and the text are as before it; redo makes
    // them as after it again. The menu names the step.
    void eachStep_undoesAndRedoes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("savedAfter");
        QTest::newRow("add") << u"add"_s << u"Add p.note"_s << false;
        QTest::newRow("modify") << u"modify"_s << u"Modify a.y"_s << false;
        QTest::newRow("remove") << u"remove"_s << u"Remove a.x"_s << false;
        QTest::newRow("sort") << u"sort"_s << u"Sort by Style Name"_s << true;
        QTest::newRow("additional text")
            << u"additional text"_s << u"Write Additional CSS Information"_s << false;
    }
    void eachStep_undoesAndRedoes()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(bool, savedAfter);
        openSavedDocument();
        const Shown before = shown();
        run(command);
        const Shown after = shown();
        QVERIFY(after != before);
        QCOMPARE(after.saved, savedAfter);
        QCOMPARE(after.selectedInList, after.selected);
        QCOMPARE(after.selectedInSpecimen, after.selected);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"&Undo "_s + name);
        QVERIFY(action(u"mnuEditUndo"_s)->isEnabled());

        action(u"mnuEditUndo"_s)->trigger();
        QCOMPARE(shown(), before);
        QCOMPARE(action(u"mnuEditRedo"_s)->text(), u"&Redo "_s + name);
        QVERIFY(!action(u"mnuEditUndo"_s)->isEnabled());
        action(u"mnuEditRedo"_s)->trigger();
        QCOMPARE(shown(), after);
        action(u"mnuEditUndo"_s)->trigger();
        QCOMPARE(shown(), before);
    }

    // A step that made the file UTF-8 to hold its text takes the file's encoding back with
    // it, so that the document undone to its saved state is written as its file is.
    void undo_takesBackTheSwitchToUtf8()
    {
        openSavedDocument();
        // A file that only Windows-1252 or UTF-8 holds stays Windows-1252.
        m_doc->encoding = FileEncoding::Windows1252;
        m_doc->strAdditionalCSS = u"/* caf\u00e9 */\r\n"_s;
        m_window->commands().Save();
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(m_doc->encoding, FileEncoding::Windows1252);
        m_windows->answers = {MsgAnswer::Yes};
        answerEditor([](frmNewStyle &editor) { setText(editor, u"txtComment"_s, u"\u0101"_s); });
        m_window->modifyStyle();
        QCOMPARE(m_doc->encoding, FileEncoding::Utf8);
        QCOMPARE(m_table->row(1).field(Field::Comment), u"\u0101");
        action(u"mnuEditUndo"_s)->trigger();
        QCOMPARE(m_doc->encoding, FileEncoding::Windows1252);
        QVERIFY(m_doc->blnFileSaved);
        action(u"mnuEditRedo"_s)->trigger();
        QCOMPARE(m_doc->encoding, FileEncoding::Utf8);
    }

    // The platform's keys reach the menu's entries from the main window.
    void keys_undoAndRedo()
    {
        openSavedDocument();
        const Shown before = shown();
        run(u"remove"_s);
        const Shown after = shown();
        m_window->styleList()->setFocus();
        QTest::keySequence(m_window.get(), QKeySequence::Undo);
        QCOMPARE(shown(), before);
        QTest::keySequence(m_window.get(), QKeySequence::Redo);
        QCOMPARE(shown(), after);
    }

    // The same keys work in the specimen, which shows the same table.
    void keys_undoAndRedoInTheSpecimen()
    {
        openSavedDocument();
        const Shown before = shown();
        run(u"remove"_s);
        const Shown after = shown();
        QWidget *specimen = m_window->specimenWindow();
        specimen->activateWindow();
        QApplication::setActiveWindow(specimen);
        QTRY_VERIFY(specimen->isActiveWindow());
        QTest::keySequence(specimen, QKeySequence::Undo);
        QCOMPARE(shown(), before);
        QTest::keySequence(specimen, QKeySequence::Redo);
        QCOMPARE(shown(), after);
    }

    // An undone sort gives the header click its turn back: the next click sorts the way
    // the undone one did.
    void undoneSort_givesTheNextClickItsOrder()
    {
        openSavedDocument();
        m_window->sortByColumn(1);
        const Shown first = shown();
        QVERIFY(first.arrow);
        action(u"mnuEditUndo"_s)->trigger();
        QVERIFY(!shown().arrow);
        m_window->sortByColumn(1);
        QCOMPARE(shown(), first);
        m_window->sortByColumn(1);
        QVERIFY(shown().arrowOrder != first.arrowOrder);
    }

    // An Add that puts a row out of the arrow's order hides the arrow; its undo shows it.
    void undoneAdd_showsTheArrowAgain()
    {
        openSavedDocument();
        m_window->sortByColumn(1);
        const Shown sorted = shown();
        run(u"add"_s);
        QVERIFY(!shown().arrow);
        action(u"mnuEditUndo"_s)->trigger();
        QCOMPARE(shown(), sorted);
    }

    // The document is saved wherever the stack stands where the file was written, and the
    // save question comes only elsewhere.
    void savedFlag_followsTheStack()
    {
        openSavedDocument();
        run(u"modify"_s);
        run(u"remove"_s);
        QVERIFY(!m_doc->blnFileSaved);
        m_window->commands().Save();
        QVERIFY(m_doc->blnFileSaved);
        action(u"mnuEditUndo"_s)->trigger();
        QVERIFY(!m_doc->blnFileSaved);
        action(u"mnuEditUndo"_s)->trigger();
        QVERIFY(!m_doc->blnFileSaved);
        action(u"mnuEditRedo"_s)->trigger();
        action(u"mnuEditRedo"_s)->trigger();
        QVERIFY(m_doc->blnFileSaved);
        // As the file holds it: Exit asks only whether to exit.
        m_windows->messages.clear();
        m_windows->answers = {MsgAnswer::No};
        m_window->commands().Exit();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().title, u"Exit"_s);
    }

    // A write that fails leaves the place the file was last written.
    void failedSave_keepsTheSavedPlace()
    {
        openSavedDocument();
        run(u"modify"_s);
        m_doc->strFilePath = m_dir->filePath(u"folder"_s);
        QVERIFY(QDir().mkpath(m_doc->strFilePath));
        m_windows->answers = {MsgAnswer::Ok};
        m_window->commands().Save();
        QVERIFY(!m_doc->blnFileSaved);
        action(u"mnuEditUndo"_s)->trigger();
        QVERIFY(m_doc->blnFileSaved);
    }

    // Sorts never make the document differ from its file: undoing a change after them finds
    // the document saved, as it was before the change.
    void sorts_leaveTheDocumentSaved()
    {
        openSavedDocument();
        m_window->sortByColumn(1);
        QVERIFY(m_doc->blnFileSaved);
        m_window->sortByColumn(3);
        run(u"modify"_s);
        QVERIFY(!m_doc->blnFileSaved);
        action(u"mnuEditUndo"_s)->trigger();
        QVERIFY(m_doc->blnFileSaved);
        action(u"mnuEditUndo"_s)->trigger();
        action(u"mnuEditUndo"_s)->trigger();
        QVERIFY(m_doc->blnFileSaved);
    }

    // New and Open start with nothing to undo; undo and redo never write the file.
    void newAndOpen_emptyTheStack_undoLeavesTheFile()
    {
        openSavedDocument();
        const QByteArray written = [this] {
            QFile file(filePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!written.isEmpty());
        run(u"modify"_s);
        run(u"remove"_s);
        action(u"mnuEditUndo"_s)->trigger();
        action(u"mnuEditUndo"_s)->trigger();
        action(u"mnuEditRedo"_s)->trigger();
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
        file.close();

        m_windows->answers = {MsgAnswer::No};
        m_windows->choices = {FileChoice{filePath(), u"doc.css"_s}};
        m_window->commands().Open();
        QVERIFY(m_doc->blnFileOpened);
        QCOMPARE(stack().count(), 0);
        QVERIFY(!action(u"mnuEditUndo"_s)->isEnabled());
        QVERIFY(!action(u"mnuEditRedo"_s)->isEnabled());
        run(u"remove"_s);
        m_windows->answers = {MsgAnswer::No};
        m_windows->choices = {FileChoice{m_dir->filePath(u"new.css"_s), u"new.css"_s}};
        m_window->commands().New();
        QCOMPARE(stack().count(), 0);
        QVERIFY(m_doc->blnFileSaved);
    }

    // The window that goes takes its steps with it, and leaves the document as it was.
    void closedWindow_leavesTheSavedFlag()
    {
        openSavedDocument();
        run(u"modify"_s);
        QVERIFY(!m_doc->blnFileSaved);
        m_window.reset();
        QVERIFY(!m_doc->blnFileSaved);
    }

    // The menu names the step by the rule's selector, an "&" in it shown as itself.
    void menu_namesTheStep_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("redo");
        QTest::newRow("plain") << u"h1.title"_s << u"&Undo Remove h1.title"_s
                               << u"&Redo Remove h1.title"_s;
        QTest::newRow("an ampersand")
            << u"a&b.x"_s << u"&Undo Remove a&&b.x"_s << u"&Redo Remove a&&b.x"_s;
    }
    void menu_namesTheStep()
    {
        QFETCH(QString, selector);
        QFETCH(QString, undo);
        QFETCH(QString, redo);
        openSavedDocument();
        QVERIFY(m_table->AddStyle(StyleRuleView(rule(selector))));
        m_table->selectRow(m_table->Count() - 1);
        run(u"remove"_s);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), undo);
        action(u"mnuEditUndo"_s)->trigger();
        QCOMPARE(action(u"mnuEditRedo"_s)->text(), redo);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"&Undo"_s);
    }

    // Inside the additional text dialog the keys undo typing; the program's Undo takes back
    // a confirmed OK, and a dialog open without edits shows the text that undo restores.
    void additionalTextDialog_keepsItsOwnUndo()
    {
        openSavedDocument();
        run(u"additional text"_s);
        const QString confirmed = m_doc->strAdditionalCSS;
        m_window->writeAdditionalText();
        frmWrite *dialog = m_window->additionalTextDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QApplication::setActiveWindow(dialog);
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        dialog->body()->setFocus();
        dialog->body()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog->body(), u"typed"_s);
        QVERIFY(dialog->hasUnconfirmedEdits());
        QTest::keySequence(dialog->body(), QKeySequence::Undo);
        QVERIFY(!dialog->hasUnconfirmedEdits());
        QCOMPARE(m_doc->strAdditionalCSS, confirmed);
        QCOMPARE(stack().index(), 1);

        action(u"mnuEditUndo"_s)->trigger();
        QCOMPARE(m_doc->strAdditionalCSS, u"body {margin:0;}\r\n"_s);
        QCOMPARE(dialog->body()->crlfText(), u"body {margin:0;}\r\n"_s);
        QVERIFY(!dialog->hasUnconfirmedEdits());
        // Typing that OK has not confirmed stays.
        QTest::keyClicks(dialog->body(), u"mine"_s);
        const QString typing = dialog->body()->crlfText();
        action(u"mnuEditRedo"_s)->trigger();
        QCOMPARE(m_doc->strAdditionalCSS, confirmed);
        QCOMPARE(dialog->body()->crlfText(), typing);
        dialog->discardEdits();
        dialog->reject();
    }

    // A step made outside the window's commands (rules taken from the additional text) is
    // made, named and undone as one; one that does not fit the table changes nothing.
    void performEdit_makesAndRecordsOneStep()
    {
        openSavedDocument();
        const Shown before = shown();
        DocumentEdit taken =
            DocumentEdit::rulesTaken(m_doc->strAdditionalCSS, u""_s,
                                     {RowAt{0, rule(u"body.x"_s)}, RowAt{4, rule(u"p.z"_s)}}, 1, 4);
        QVERIFY(m_window->performEdit(taken, u"Take Font Rules"_s));
        const Shown after = shown();
        QCOMPARE(selectorsOf(m_window->styleModel()),
                 (QStringList{u"body.x"_s, u"c.x"_s, u"a.x"_s, u"b.x"_s, u"p.z"_s}));
        QCOMPARE(after.selected, 4);
        QCOMPARE(after.selectedInList, 4);
        QCOMPARE(after.specimenRows, selectorsOf(m_window->styleModel()));
        QVERIFY(!after.saved);
        QCOMPARE(after.additional, QString());
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"&Undo Take Font Rules"_s);
        action(u"mnuEditUndo"_s)->trigger();
        QCOMPARE(shown(), before);
        action(u"mnuEditRedo"_s)->trigger();
        QCOMPARE(shown(), after);

        const int steps = stack().count();
        QVERIFY(!m_window->performEdit(
            DocumentEdit::rulesTaken({}, {}, {RowAt{0, rule(u"C.X"_s)}}, 4, 0), u"Take"_s));
        QCOMPARE(shown(), after);
        QCOMPARE(stack().count(), steps);
    }

    // The warning marks stay with their rows as undo and redo put rows back among others.
    void warningMarks_stayWithTheirRows_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("remove undone") << u"remove"_s;
        QTest::newRow("rows inserted among others") << u"take"_s;
    }
    void warningMarks_stayWithTheirRows()
    {
        QFETCH(QString, step);
        m_windows->catalogue.installed = {u"Arial"_s};
        openSavedDocument();
        StyleRule missing = rule(u"m.x"_s);
        missing.setField(Field::FontFamily, u"Nowhere"_s);
        QVERIFY(m_table->AddStyle(StyleRuleView(missing)));
        const StyleListModel *model = m_window->styleModel();
        const auto marks = [model] {
            QList<bool> result;
            for (int row = 0; row < model->rowCount(); ++row)
                result.append(!model->index(row, 0).data(Qt::DecorationRole).isNull());
            return result;
        };
        QCOMPARE(marks(), (QList<bool>{false, false, false, true}));
        if (step == u"remove") {
            m_table->selectRow(1);
            run(u"remove"_s);
            QCOMPARE(marks(), (QList<bool>{false, false, true}));
            action(u"mnuEditUndo"_s)->trigger();
            QCOMPARE(marks(), (QList<bool>{false, false, false, true}));
        } else {
            StyleRule alsoMissing = rule(u"n.x"_s);
            alsoMissing.setField(Field::FontFamily, u"Nowhere"_s);
            QVERIFY(m_window->performEdit(
                DocumentEdit::rulesTaken(m_doc->strAdditionalCSS, QString(),
                                         {RowAt{1, alsoMissing}, RowAt{3, rule(u"o.x"_s)}}, 1, 1),
                u"Take"_s));
            QCOMPARE(marks(), (QList<bool>{false, true, false, false, false, true}));
            action(u"mnuEditUndo"_s)->trigger();
            QCOMPARE(marks(), (QList<bool>{false, false, false, true}));
            action(u"mnuEditRedo"_s)->trigger();
            QCOMPARE(marks(), (QList<bool>{false, true, false, false, false, true}));
        }
    }

    // The stack keeps the last thousand steps; the oldest go.
    void stack_keepsAThousandSteps()
    {
        openSavedDocument();
        m_window->sortByColumn(1);
        const Shown first = shown();
        for (int k = 0; k < DocumentHistory::stepLimit; ++k)
            m_window->sortByColumn(1);
        QCOMPARE(stack().count(), 1000);
        // The first click is gone: undoing every step left gives its order, and the
        // document, sorted only, is still as its file holds it.
        QVERIFY(m_doc->blnFileSaved);
        while (stack().canUndo())
            stack().undo();
        QCOMPARE(shown(), first);

        // A change that goes past the limit stays a change.
        run(u"modify"_s);
        for (int k = 0; k < DocumentHistory::stepLimit; ++k)
            m_window->sortByColumn(1);
        QVERIFY(!m_doc->blnFileSaved);
        while (stack().canUndo())
            stack().undo();
        QVERIFY(!m_doc->blnFileSaved);
    }

    // Random steps of every kind, undone to the start, give the first document byte for
    // byte; redone to the end, the last one.
    void randomSteps_undoToTheStartAndRedoToTheEnd_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {1u, 23u, 2026u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomSteps_undoToTheStartAndRedoToTheEnd()
    {
        QFETCH(quint32, seed);
        openSavedDocument();
        QRandomGenerator random(seed);
        const auto written = [this](const QString &name) {
            const QString path = m_dir->filePath(name);
            if (!WriteStyleSheetCopy(*m_table, *m_doc, path))
                return QByteArray();
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray first = written(u"first.css"_s);
        QVERIFY(!first.isEmpty());
        const Shown start = shown();
        int made = 0;
        for (int step = 0; made < 200; ++step) {
            const int count = m_table->Count();
            const int at = count ? int(random.bounded(count)) : -1;
            const QString name = u"r%1.s%2"_s.arg(step).arg(random.bounded(1000));
            switch (random.bounded(6)) {
            case 0:
                m_window->sortByColumn(1 + int(random.bounded(12)));
                break;
            case 1:
                // Remove takes the selected row; a click that selects another is no step.
                if (m_table->selectedIndex() < 0)
                    continue;
                m_windows->answers = {MsgAnswer::Yes};
                m_window->removeStyle();
                break;
            case 2:
                if (at < 0)
                    continue;
                QVERIFY(m_window->performEdit(
                    DocumentEdit::modified(at, m_table->row(at),
                                           rule(name, QString::number(random.bounded(40)), u"m"_s))
                        .withSelection(m_table->selectedIndex(), at),
                    u"Modify"_s));
                break;
            case 3:
                QVERIFY(m_window->performEdit(
                    DocumentEdit::added(RowAt{count, rule(name, u"9"_s)}, m_table->selectedIndex()),
                    u"Add"_s));
                break;
            case 4:
                QVERIFY(
                    m_window->performEdit(DocumentEdit::additionalTextConfirmed(
                                              m_doc->strAdditionalCSS, u"/* %1 */\r\n"_s.arg(step)),
                                          u"Text"_s));
                break;
            default: {
                const int position = int(random.bounded(count + 1));
                QVERIFY(m_window->performEdit(
                    DocumentEdit::rulesTaken(m_doc->strAdditionalCSS, QString(),
                                             {RowAt{position, rule(name)}},
                                             m_table->selectedIndex(), position),
                    u"Take"_s));
                break;
            }
            }
            ++made;
            QCOMPARE(stack().count(), made);
        }
        const Shown end = shown();
        const QByteArray last = written(u"last.css"_s);
        while (stack().canUndo())
            stack().undo();
        QCOMPARE(written(u"undone.css"_s), first);
        QCOMPARE(shown(), start);
        while (stack().canRedo())
            stack().redo();
        QCOMPARE(written(u"redone.css"_s), last);
        QCOMPARE(shown(), end);
    }
};

QTEST_MAIN(FrmMainUndoTest)
#include "test_frmmain_undo.moc"
