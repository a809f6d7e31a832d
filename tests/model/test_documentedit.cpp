/*
 * Runs single undoable steps against a small style table and document state and checks that redo
 * and undo land exactly on either side of each. The shared fixture has three rows, the middle one
 * selected, and a known additional text, and a snapshot gathers what a step may change. A data
 * table takes steps through appliesTo, redo, undo and a second redo; the other cases look at sort
 * state, file form, refused steps and row signals. Steps carry absolute row numbers and
 * selections, so their data must change together with the fixture.
 */
#include "documentedit.h"
#include "documentstate.h"
#include "stylerules.h"
#include "styletable.h"

#include <QSignalSpy>
#include <QTest>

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

// Lets the table's own splitter cut the selector into its parts. The font family is the same
// throughout, so two rules made here can differ only by selector and comment.
StyleRule rule(const QString &selector, const QString &comment = {})
{
    const SelectorParts parts = StyleTable::SplitSelector(selector);
    return ruleOf(parts.htmlTag, parts.styleName,
                  {{Field::FontFamily, u"Arial"_s}, {Field::Comment, comment}});
}

// The table's rows, their selected one, its sort state and the document's additional text
// and form: everything a step may change.
struct Snapshot
{
    QList<StyleRule> rows;
    int selected = -1;
    bool sorted = false;
    int key = 0;
    int order = 0;
    QString additional;
    FileForm form;

    // Holds the rows by value, so a snapshot keeps the old state while steps go on changing the
    // table. The values follow the order of the members; a new member needs its value at the
    // matching place.
    static Snapshot of(const StyleTable &table, const DocumentState &doc)
    {
        return {table.rows(),      table.selectedIndex(), table.Sorted(),   table.SortKey(),
                table.SortOrder(), doc.strAdditionalCSS,  FileForm::of(doc)};
    }
    // Compares whole rules, not just selectors, so an undo that brings back the selector but
    // leaves a changed comment still fails.
    bool operator==(const Snapshot &) const = default;
};

// QCOMPARE finds this through the namespace of its arguments and prints its text on a mismatch. Qt
// Test frees the result with delete[], which is why it comes from qstrdup. Of a row only selector
// and comment are printed, so snapshots differing in another field print alike.
char *toString(const Snapshot &s)
{
    QStringList rows;
    for (const StyleRule &r : s.rows)
        rows.append(r.selector().toString() + u'/' + r.field(Field::Comment).toString());
    return qstrdup(QStringLiteral("rows [%1] selected %2 sort %3/%4/%5 text \"%6\" form %7/%8")
                       .arg(rows.join(u", "))
                       .arg(s.selected)
                       .arg(s.sorted)
                       .arg(s.key)
                       .arg(s.order)
                       .arg(s.additional)
                       .arg(int(s.form.encoding))
                       .arg(s.form.byteOrderMark)
                       .toUtf8()
                       .constData());
}

// Every selector finds its own row: the table's index follows the rows.
void verifyIndex(const StyleTable &table)
{
    // A failing QCOMPARE returns from this helper only; the failure is still recorded against the
    // running test function.
    for (int k = 0; k < table.Count(); ++k)
        QCOMPARE(table.FindItem(table.row(k).selector().toString()), k);
}

} // namespace

// Makes the step known to Qt's meta-type system, so that a test data column can hold it and QFETCH
// can read it back.
Q_DECLARE_METATYPE(DocumentEdit)

class DocumentEditTest : public QObject
{
    Q_OBJECT

private:
    // a.x, b.x, c.x with b.x selected, and the text "kept".
    static void fill(StyleTable &table, DocumentState &doc)
    {
        for (const QString &selector : {u"a.x"_s, u"b.x"_s, u"c.x"_s})
            QVERIFY(table.AddStyle(StyleRuleView(rule(selector))));
        // Comes after the rows are in, so that 1 means b.x. Steps that are undone against this
        // fixture name 1 as their earlier selection, or undo would not return to the first
        // snapshot.
        table.selectRow(1);
        doc.strAdditionalCSS = u"kept"_s;
    }

private slots:
    // Redo makes the state after the step from the one before it, undo the one before from
    // the one after, and again after that; the selectors keep finding their rows.
    void redoAndUndo_giveTheStatesOnEitherSide_data()
    {
        QTest::addColumn<DocumentEdit>("edit");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("textAfter");

        // Row 3 is one past the last row, where an insert appends. The 1 is the selection before
        // the step; afterwards the new row is selected.
        QTest::newRow("add at the end")
            << DocumentEdit::added(RowAt{3, rule(u"d.x"_s)}, 1)
            << QStringList{u"a.x"_s, u"b.x"_s, u"c.x"_s, u"d.x"_s} << 3 << u"kept"_s;
        // The columns compare selectors only. The new comment counts in the snapshots: undo has to
        // empty it again.
        QTest::newRow("modify, selector and fields")
            << DocumentEdit::modified(1, rule(u"b.x"_s), rule(u"B.y"_s, u"note"_s))
            << QStringList{u"a.x"_s, u"B.y"_s, u"c.x"_s} << 1 << u"kept"_s;
        // The selection stays at number 1, which is now c.x, the row that moved up into the gap.
        QTest::newRow("remove in the middle") << DocumentEdit::removed(RowAt{1, rule(u"b.x"_s)}, 1)
                                              << QStringList{u"a.x"_s, u"c.x"_s} << 1 << u"kept"_s;
        QTest::newRow("remove the first") <<
            [] {
                // The removed row is not the selected one, so both selections are set by hand: b.x
                // is row 1 before the step and row 0 after it.
                DocumentEdit edit = DocumentEdit::removed(RowAt{0, rule(u"a.x"_s)}, 0);
                edit.setSelection(1, 0);
                return edit;
            }() << QStringList{u"b.x"_s, u"c.x"_s}
                                          << 0 << u"kept"_s;
        QTest::newRow("sort descending")
            << DocumentEdit::sorted({2, 1, 0}, SortState{}, SortState{true, 0, 1, true}, 1, 1)
            << QStringList{u"c.x"_s, u"b.x"_s, u"a.x"_s} << 1 << u"kept"_s;
        // Entry i of the list is the new place of old row i: a.x goes to 1, b.x to 2 and c.x to 0,
        // giving c.x, a.x, b.x. The reversal above is its own inverse and could not tell this
        // reading from the opposite one.
        QTest::newRow("sort, the selection moves")
            << DocumentEdit::sorted({1, 2, 0}, SortState{}, SortState{true, 3, 0, true}, 1, 2)
            << QStringList{u"c.x"_s, u"a.x"_s, u"b.x"_s} << 2 << u"kept"_s;
        QTest::newRow("additional text")
            << DocumentEdit::additionalTextConfirmed(u"kept"_s, u"new\r\ntext"_s)
            << QStringList{u"a.x"_s, u"b.x"_s, u"c.x"_s} << 1 << u"new\r\ntext"_s;
        // Row numbers are places in the finished list, inserted in rising order. Into a, b, c the
        // first goes to 0, p.mid to 2 between a and b, and p.last to 5, which is the end only once
        // the other two are in.
        QTest::newRow("rules taken from the text")
            << DocumentEdit::rulesTaken(u"kept"_s, u""_s,
                                        {RowAt{0, rule(u"p.first"_s)}, RowAt{2, rule(u"p.mid"_s)},
                                         RowAt{5, rule(u"p.last"_s)}},
                                        1, 5)
            << QStringList{u"p.first"_s, u"a.x"_s, u"p.mid"_s, u"b.x"_s, u"c.x"_s, u"p.last"_s} << 5
            << u""_s;
    }
    void redoAndUndo_giveTheStatesOnEitherSide()
    {
        QFETCH(DocumentEdit, edit);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        QFETCH(QString, textAfter);
        StyleTable table;
        DocumentState doc;
        fill(table, doc);
        const Snapshot before = Snapshot::of(table, doc);
        QVERIFY(edit.appliesTo(table));

        edit.redo(table, doc);
        QStringList shown;
        for (const StyleRule &r : table.rows())
            shown.append(r.selector().toString());
        QCOMPARE(shown, after);
        QCOMPARE(table.selectedIndex(), selectedAfter);
        QCOMPARE(doc.strAdditionalCSS, textAfter);
        verifyIndex(table);
        // Taken after the first redo, to show that the second one, made from the undone state,
        // gives the same result.
        const Snapshot made = Snapshot::of(table, doc);

        edit.undo(table, doc);
        QCOMPARE(Snapshot::of(table, doc), before);
        verifyIndex(table);
        edit.redo(table, doc);
        QCOMPARE(Snapshot::of(table, doc), made);
    }

    // The sort state and the file's form are restored on either side when the step has them,
    // and left as they are when it has none.
    void sortStateAndForm_followTheStep()
    {
        StyleTable table;
        DocumentState doc;
        fill(table, doc);
        doc.encoding = FileEncoding::Windows1252;
        // Column 3 gives sort key 2: the key counts from zero, the column from one.
        table.SortByColumn(3);
        DocumentEdit edit = DocumentEdit::modified(1, rule(u"b.x"_s), rule(u"b.x"_s, u"é"_s));
        edit.setFileForms(FileForm{FileEncoding::Windows1252, false},
                          FileForm{FileEncoding::Utf8, true});
        edit.redo(table, doc);
        QCOMPARE(doc.encoding, FileEncoding::Utf8);
        QVERIFY(doc.byteOrderMark);
        QCOMPARE(table.SortKey(), 2);
        edit.undo(table, doc);
        QCOMPARE(doc.encoding, FileEncoding::Windows1252);
        QVERIFY(!doc.byteOrderMark);
        QVERIFY(table.Sorted());
        QCOMPARE(table.SortKey(), 2);
        QCOMPARE(table.SortOrder(), 1);

        // The second and third values are the key and order read back below. Order 0 on the
        // earlier side differs from the 1 the table has now, so undo must take it from the step
        // and not from the table.
        DocumentEdit sort = DocumentEdit::sorted({}, SortState{true, 2, 0, false},
                                                 SortState{true, 5, 1, true}, 1, 1);
        sort.redo(table, doc);
        QCOMPARE(table.SortKey(), 5);
        QCOMPARE(table.SortOrder(), 1);
        sort.undo(table, doc);
        QCOMPARE(table.SortKey(), 2);
        QCOMPARE(table.SortOrder(), 0);
        // The next header click on that column turns the restored order round.
        table.SortByColumn(3);
        QCOMPARE(table.SortOrder(), 1);
    }

    // A sort alone leaves the document saved; every other step changes it.
    void onlyASortLeavesTheDocumentSaved()
    {
        QVERIFY(!DocumentEdit::sorted({}, {}, {}, -1, -1).changesDocument());
        QVERIFY(DocumentEdit::added(RowAt{0, rule(u"a.x"_s)}, -1).changesDocument());
        // Equal texts still count as a change, as do the empty lists of the next step: the kind of
        // step decides, not a comparison of its two sides.
        QVERIFY(DocumentEdit::additionalTextConfirmed(u"a"_s, u"a"_s).changesDocument());
        QVERIFY(DocumentEdit::rulesTaken({}, {}, {}, -1, -1).changesDocument());
    }

    // A step built for another table is refused before it changes anything.
    void appliesTo_refusesAStepThatDoesNotFit_data()
    {
        QTest::addColumn<DocumentEdit>("edit");
        QTest::newRow("insert past the end") << DocumentEdit::added(RowAt{4, rule(u"d.x"_s)}, 1);
        // A.X meets the standing a.x: selectors that differ only in case count as the same.
        QTest::newRow("insert a selector that stands")
            << DocumentEdit::added(RowAt{3, rule(u"A.X"_s)}, 1);
        // Neither selector is in the table, so the clash shows only when the inserts are checked
        // against each other.
        QTest::newRow("insert one selector twice") << DocumentEdit::rulesTaken(
            {}, {}, {RowAt{0, rule(u"p.x"_s)}, RowAt{1, rule(u"P.x"_s)}}, -1, 0);
        QTest::newRow("inserts out of order") << DocumentEdit::rulesTaken(
            {}, {}, {RowAt{2, rule(u"p.x"_s)}, RowAt{1, rule(u"p.y"_s)}}, -1, 0);
        // Row 0 holds a.x while the step expects b.x there; the earlier rule has to match the row
        // it replaces.
        QTest::newRow("modify another row")
            << DocumentEdit::modified(0, rule(u"b.x"_s), rule(u"b.y"_s));
        QTest::newRow("modify to a selector that stands")
            << DocumentEdit::modified(1, rule(u"b.x"_s), rule(u"C.x"_s));
        QTest::newRow("remove a row that is not there")
            << DocumentEdit::removed(RowAt{3, rule(u"d.x"_s)}, 1);
        // The insert itself fits. It leaves four rows, 0 to 3, so a later selection of 4 has no
        // row.
        QTest::newRow("selection past the end")
            << DocumentEdit::added(RowAt{3, rule(u"d.x"_s)}, 4).withSelection(1, 4);
        QTest::newRow("a sort of another length") << DocumentEdit::sorted({1, 0}, {}, {}, 1, 1);
        // The length is right, but two rows go to place 1 and none to place 2.
        QTest::newRow("a sort that puts two rows in one place")
            << DocumentEdit::sorted({1, 1, 0}, {}, {}, 1, 1);
    }
    void appliesTo_refusesAStepThatDoesNotFit()
    {
        QFETCH(DocumentEdit, edit);
        StyleTable table;
        DocumentState doc;
        fill(table, doc);
        QVERIFY(!edit.appliesTo(table));
    }

    // A step that renames a row to a selector another step of it frees is no duplicate.
    void appliesTo_takesASelectorTheStepFrees()
    {
        StyleTable table;
        DocumentState doc;
        fill(table, doc);
        // B.X matches b.x regardless of case, yet that is the very row being replaced, so it must
        // not count against itself.
        QVERIFY(DocumentEdit::modified(1, rule(u"b.x"_s), rule(u"B.X"_s)).appliesTo(table));
    }

    // The rows that undo and redo insert and remove reach the list as single rows, at their
    // places, and the selection follows its row or goes with it.
    void tableSteps_tellTheirRows()
    {
        StyleTable table;
        DocumentState doc;
        fill(table, doc);
        // The spies are set up after the fixture is filled, so they hold only the signals of the
        // calls below.
        QSignalSpy inserting(&table, &StyleTable::rowAboutToBeInserted);
        QSignalSpy inserted(&table, &StyleTable::rowInserted);
        QSignalSpy removed(&table, &StyleTable::rowRemoved);
        QSignalSpy selection(&table, &StyleTable::selectionChanged);
        table.insertRow(0, rule(u"p.x"_s));
        QCOMPARE(inserting.takeFirst().at(0).toInt(), 0);
        QCOMPARE(inserted.takeFirst().at(0).toInt(), 0);
        QCOMPARE(table.selectedIndex(), 2);
        QCOMPARE(table.SelectedItem()->selector(), u"b.x");
        table.removeRow(0);
        QCOMPARE(removed.takeFirst().at(0).toInt(), 0);
        QCOMPARE(table.selectedIndex(), 1);
        // Covers both the insert and the removal above: the selected number went from 1 to 2 and
        // back, but b.x stayed selected, so no change is announced.
        QVERIFY(selection.isEmpty());
        table.removeRow(1);
        QCOMPARE(table.selectedIndex(), -1);
        QCOMPARE(selection.takeFirst().at(0).toInt(), -1);
        verifyIndex(table);
        QCOMPARE(table.FindItem(u"b.x"_s), -1);
    }
};

QTEST_GUILESS_MAIN(DocumentEditTest)
#include "test_documentedit.moc"
