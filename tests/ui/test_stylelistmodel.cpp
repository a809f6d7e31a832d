#include "stylelistmodel.h"
#include "stylerules.h"
#include "styletable.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;

// The list's model over the style table.
using orvanta::Field;
using orvanta::StyleRule;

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
        StyleListModel model(table);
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
};

QTEST_MAIN(StyleListModelTest)
#include "test_stylelistmodel.moc"
