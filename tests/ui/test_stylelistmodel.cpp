#include "fakewindowsystem.h"
#include "stylelistmodel.h"
#include "stylerules.h"
#include "styletable.h"

#include <QIcon>

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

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

// The list's model over the style table.
using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

// A catalogue that counts how often the rules' family, Arial, is looked up: once per check
// of a rule with that one font.
class CountingCatalogue : public ScriptedFontCatalogue
{
public:
    mutable int lookups = 0;
    QString installedFamily(QStringView name) const override
    {
        if (name == u"Arial")
            ++lookups;
        return ScriptedFontCatalogue::installedFamily(name);
    }
};

// The findings that the model gives each row, one line per row: "-" for a rule without.
QStringList findingsByRow(const StyleListModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStringList findings =
            model.index(row, 0).data(StyleListModel::FindingsRole).toStringList();
        rows << model.index(row, 0).data().toString() + u' ' +
                    (findings.isEmpty() ? u"-"_s : findings.join(u" | "_s));
    }
    return rows;
}

const QString sizeFinding =
    u"font-size \"12x\": The browser ignores this declaration. The unit is not one CSS knows; "
    "a length takes a unit such as px, pt, em or rem."_s;
const QString fontFinding = u"font-family \"Arial\": None of these fonts is installed, and no "
                            "generic family (such as sans-serif) ends the list."_s;

} // namespace

class StyleListModelTest : public QObject
{
    Q_OBJECT

private slots:
    // A sort moves the rows under the view: the view's current row stays on its rule,
    // without a reset that would lose it and the scroll position.
    void sort_isAReorderThatKeepsTheCurrentRow()
    {
        StyleTable table;
        for (int k = 0; k < 50; ++k)
            QVERIFY(table.AddStyle(ruleOf(u"p"_s, u"r%1"_s.arg(k, 2, 10, QChar(u'0')),
                                          {{Field::FontFamily, u"Arial"_s},
                                           {Field::Comment, u"%1"_s.arg(k, 2, 10, QChar(u'0'))}})));
        StyleListModel model(table, nullptr);
        QTreeView view;
        view.setModel(&model);
        view.setCurrentIndex(model.index(10, 0));
        QCOMPARE(view.currentIndex().data().toString(), u"p.r10"_s);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        // The first sort by the comment puts the largest first: p.r10 moves to row 39.
        table.SortByColumn(12);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(layouts.size(), 1);
        QCOMPARE(view.currentIndex().row(), 39);
        QCOMPARE(view.currentIndex().data().toString(), u"p.r10"_s);
        QCOMPARE(model.index(0, 0).data().toString(), u"p.r49"_s);
    }

    // A rule with findings shows the mark in its first column, its findings one per line in
    // that column's tool tip, and as a list in FindingsRole; a clean rule shows none.
    void findings_markTheFirstColumn()
    {
        StyleTable table;
        QVERIFY(table.AddStyle(ruleOf(u"p"_s, u"clean"_s, {{Field::FontFamily, u"Verdana"_s}})));
        QVERIFY(table.AddStyle(ruleOf(u"p"_s, u"bad"_s,
                                      {{Field::FontFamily, u"Arial"_s},
                                       {Field::FontSize, u"12x"_s},
                                       {Field::Comment, u"note"_s}})));
        CountingCatalogue counting;
        counting.installed = {u"Verdana"_s};
        {
            // Without a font catalogue nothing is checked.
            StyleListModel unchecked(table, nullptr);
            QVERIFY(unchecked.index(1, 0).data(Qt::DecorationRole).isNull());
            QCOMPARE(unchecked.index(1, 0).data(Qt::ToolTipRole).toString(), u"p.bad"_s);
        }
        StyleListModel model(table, &counting);

        QVERIFY(model.index(0, 0).data(Qt::DecorationRole).isNull());
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), u"p.clean"_s);
        QCOMPARE(model.index(0, 0).data(StyleListModel::FindingsRole).toStringList(),
                 QStringList());

        const QVariant mark = model.index(1, 0).data(Qt::DecorationRole);
        QVERIFY(mark.canConvert<QIcon>());
        QVERIFY(!mark.value<QIcon>().isNull());
        QCOMPARE(model.index(1, 0).data(StyleListModel::FindingsRole).toStringList(),
                 (QStringList{sizeFinding, fontFinding}));
        QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(),
                 sizeFinding + u'\n' + fontFinding);
        // The other columns keep their texts and show no mark.
        QVERIFY(model.index(1, 1).data(Qt::DecorationRole).isNull());
        QVERIFY(model.index(1, 1).data(StyleListModel::FindingsRole).isNull());
        QCOMPARE(model.index(1, 11).data(Qt::ToolTipRole).toString(), u"note"_s);
    }

    // A row is checked when it is first asked for its mark, once, and not before; its texts
    // are made again when asked for.
    void findings_areCheckedLazilyAndKept()
    {
        StyleTable table;
        for (int k = 0; k < 1000; ++k)
            QVERIFY(
                table.AddStyle(ruleOf(u"p"_s, u"r%1"_s.arg(k), {{Field::FontFamily, u"Arial"_s}})));
        CountingCatalogue counting;
        StyleListModel model(table, &counting);
        QCOMPARE(counting.lookups, 0);
        QVERIFY(!model.index(500, 0).data(Qt::DecorationRole).isNull());
        QCOMPARE(counting.lookups, 1);
        QVERIFY(!model.index(500, 0).data(Qt::DecorationRole).isNull());
        model.index(500, 3).data(Qt::DisplayRole);
        model.index(499, 3).data(Qt::DecorationRole);
        QCOMPARE(counting.lookups, 1);
        QCOMPARE(model.index(500, 0).data(StyleListModel::FindingsRole).toStringList().size(), 1);
        QCOMPARE(counting.lookups, 2);
    }

    // A rule of megabytes is not checked: its row would take seconds to paint.
    void findings_passOverARuleTooLongToCheck()
    {
        StyleTable table;
        QVERIFY(table.AddStyle(
            ruleOf(u"p"_s, u"long"_s,
                   {{Field::FontFamily, u"Arial"_s},
                    {Field::FontSize, u"12x"_s},
                    {Field::Comment, QString(StyleListModel::checkedLength, u'c')}})));
        CountingCatalogue counting;
        StyleListModel model(table, &counting);
        QVERIFY(model.index(0, 0).data(Qt::DecorationRole).isNull());
        QCOMPARE(counting.lookups, 0);
        table.selectRow(0);
        QVERIFY(table.ModifyStyle(ruleOf(u"p"_s, u"long"_s,
                                         {{Field::FontFamily, u"Arial"_s},
                                          {Field::FontSize, u"12x"_s},
                                          {Field::Comment, u"short"_s}})));
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isNull());
    }

    // The kept findings follow every change of the table.
    void findings_followTheTable_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("modified") << u"modify"_s
                                  << QStringList{u"p.a -"_s, u"p.b "_s + fontFinding, u"p.c -"_s};
        QTest::newRow("appended") << u"append"_s
                                  << QStringList{u"p.a -"_s, u"p.b "_s + sizeFinding, u"p.c -"_s,
                                                 u"p.d "_s + sizeFinding};
        QTest::newRow("removed") << u"remove"_s << QStringList{u"p.b "_s + sizeFinding, u"p.c -"_s};
        QTest::newRow("sorted") << u"sort"_s
                                << QStringList{u"p.d -"_s, u"p.c -"_s, u"p.b "_s + sizeFinding,
                                               u"p.a -"_s};
        QTest::newRow("cleared and read again")
            << u"reset"_s << QStringList{u"p.x "_s + sizeFinding};
    }
    void findings_followTheTable()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, after);
        StyleTable table;
        const auto add = [&table](const QString &name, const QString &size) {
            QVERIFY(table.AddStyle(ruleOf(
                u"p"_s, name, {{Field::FontFamily, u"Verdana"_s}, {Field::FontSize, size}})));
        };
        add(u"a"_s, u"10"_s);
        add(u"b"_s, u"12x"_s);
        add(u"c"_s, u"large"_s);
        CountingCatalogue counting;
        counting.installed = {u"Verdana"_s};
        StyleListModel model(table, &counting);
        QCOMPARE(findingsByRow(model),
                 (QStringList{u"p.a -"_s, u"p.b "_s + sizeFinding, u"p.c -"_s}));
        if (change == u"modify") {
            table.selectRow(1);
            QVERIFY(table.ModifyStyle(ruleOf(u"p"_s, u"b"_s, {{Field::FontFamily, u"Arial"_s}})));
        } else if (change == u"append") {
            add(u"d"_s, u"12x"_s);
        } else if (change == u"remove") {
            table.selectRow(0);
            table.RemoveSelected();
        } else if (change == u"sort") {
            // By the selector, largest first: the rule with the finding moves down a row.
            add(u"d"_s, u"9"_s);
            table.SortByColumn(1);
            if (model.index(0, 0).data().toString() != u"p.d")
                table.SortByColumn(1);
        } else if (change == u"reset") {
            table.Clear();
            add(u"x"_s, u"12x"_s);
        }
        QCOMPARE(findingsByRow(model), after);
    }
};

QTEST_MAIN(StyleListModelTest)
#include "test_stylelistmodel.moc"
