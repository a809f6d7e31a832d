/*
 * Compares the results served by RuleCheck::Memo with those of a direct RuleCheck::check, and
 * counts how often the font catalogue is asked. The first test runs each list of rules through one
 * memo in order, so later rules meet whatever the earlier ones left behind. The second watches the
 * lookup counter, which must stand still while only the selector name changes and move when the
 * tag does. Each test builds its own catalogue and memo, so nothing carries over between them.
 */
#include "rulecheck.h"
#include "rulecheckmemo.h"
#include "scriptedfontcatalogue.h"
#include "stylerules.h"

#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

// A catalogue that counts the questions about installed families.
class CountingCatalogue : public ScriptedFontCatalogue
{
public:
    // Mutable because installedFamily is const and still has to count its calls.
    mutable int lookups = 0;

    QString installedFamily(QStringView name) const override
    {
        ++lookups;
        return ScriptedFontCatalogue::installedFamily(name);
    }
};

// The families named Nowhere in the tests are absent from this list, so they act as fonts that are
// not installed.
void setUp(CountingCatalogue &fonts)
{
    fonts.installed = {u"DejaVu Sans"_s, u"Liberation Serif"_s};
    fonts.generics = {{u"serif"_s, u"DejaVu Serif"_s}, {u"sans-serif"_s, u"DejaVu Sans"_s}};
}

// Hands the rule's own tag back and changes only the name, giving r0, r1, r2 and so on.
StyleRule numbered(const StyleRule &rule, int n)
{
    return withSelector(rule, rule.htmlTag(), QString(u"r"_s + QString::number(n)));
}

} // namespace

using RuleList = QList<StyleRule>;

class RuleCheckMemoTest : public QObject
{
    Q_OBJECT

private slots:
    // The memo gives every rule what the check of that rule alone gives, in any order of
    // repeats and near repeats.
    void check_givesTheRulesOwnResult_data()
    {
        QTest::addColumn<RuleList>("rules");

        const StyleRule contrast = ruleOf(u"p", u"a",
                                          {{Field::FontFamily, u"Nowhere Sans"_s},
                                           {Field::FontSize, u"11"_s},
                                           {Field::FontColor, u"#777777"_s},
                                           {Field::BGColor, u"#888888"_s},
                                           {Field::Comment, u"one"_s}});
        QTest::newRow("repeats under other names and comments")
            << RuleList{contrast, withSelector(contrast, u"p", u"b"),
                        ruleOf(u"p", u"c",
                               {{Field::FontFamily, u"Nowhere Sans"_s},
                                {Field::FontSize, u"11"_s},
                                {Field::FontColor, u"#777777"_s},
                                {Field::BGColor, u"#888888"_s},
                                {Field::Comment, u"another"_s}})};
        QTest::newRow("same declarations, other tags") << RuleList{
            contrast, withSelector(contrast, u"h1", u"a"), withSelector(contrast, u"", u"a")};
        // The texts of two fields joined alike must not pass for one another.
        QTest::newRow("fields that join alike") << RuleList{
            ruleOf(u"p", u"a", {{Field::FontFamily, u"DejaVu Sans"_s}, {Field::FontSize, u"1"_s}}),
            ruleOf(u"p", u"b", {{Field::FontFamily, u"DejaVu Sans1"_s}, {Field::FontSize, u""_s}}),
            ruleOf(u"p", u"c", {{Field::FontFamily, u"DejaVu San"_s}, {Field::FontSize, u"s1"_s}})};
        // The first rule returns after a near repeat with another font colour, so a memo that kept
        // the wrong one of the two would show up at the third step.
        QTest::newRow("one field differs")
            << RuleList{contrast,
                        ruleOf(u"p", u"b",
                               {{Field::FontFamily, u"Nowhere Sans"_s},
                                {Field::FontSize, u"11"_s},
                                {Field::FontColor, u"#000000"_s},
                                {Field::BGColor, u"#888888"_s}}),
                        contrast};
        RuleList many;
        // Sizes repeat after 3000 rules and families after 2, so k = 1 and k = 3001 would carry
        // the same declarations under different names.
        for (int k = 0; k < RuleCheck::Memo::capacity + 10; ++k)
            many.append(ruleOf(u"p", QString(u"n"_s + QString::number(k)),
                               {{Field::FontSize, QString::number(k % 3000)},
                                {Field::FontFamily, k % 2 ? u"serif"_s : u"DejaVu Sans"_s}}));
        // Past its capacity the memo starts again, and still gives every rule its own.
        many.append(ruleOf(u"p", u"last", {{Field::FontFamily, u"Nowhere"_s}}));
        // The first rule comes back after all the others: its result must be right whether the
        // memo still holds it or has to work it out again.
        many.append(many.first());
        QTest::newRow("more rules than it keeps") << many;
    }

    void check_givesTheRulesOwnResult()
    {
        QFETCH(RuleList, rules);

        CountingCatalogue fonts;
        setUp(fonts);
        RuleCheck::Memo memo(fonts);
        for (qsizetype k = 0; k < rules.size(); ++k) {
            // Read in full before the next call to the memo, so no result has to outlive the memo
            // starting again.
            const RuleCheck::Result &got = memo.check(rules[k]);
            const RuleCheck::Result expected = RuleCheck::check(rules[k], fonts);
            QCOMPARE(got.fonts, expected.fonts);
            QCOMPARE(got.used, expected.used);
            QCOMPARE(got.fontSizePx, expected.fontSizePx);
            QCOMPARE(got.contrast, expected.contrast);
            QCOMPARE(got.findings, expected.findings);
        }
    }

    // A rule repeated with other selectors and comments costs one check.
    void check_asksTheCatalogueOncePerRepeatedRule()
    {
        CountingCatalogue fonts;
        setUp(fonts);
        const StyleRule rule =
            ruleOf(u"td", u"x",
                   {{Field::FontFamily, u"Liberation Serif, Nowhere"_s}, {Field::Comment, u"c"_s}});
        RuleCheck::Memo memo(fonts);
        memo.check(rule);
        const int once = fonts.lookups;
        // One lookup for each family in the list, Liberation Serif and Nowhere. Without this check
        // a count of 0 would satisfy both comparisons below.
        QCOMPARE(once, 2);
        for (int k = 0; k < 100; ++k)
            memo.check(numbered(rule, k));
        QCOMPARE(fonts.lookups, once);
        // Another tag is another rule.
        memo.check(withSelector(rule, u"p", u"x"));
        // The change from td to p costs a full second check, so the count goes from 2 to 4.
        QCOMPARE(fonts.lookups, 2 * once);
    }
};

QTEST_GUILESS_MAIN(RuleCheckMemoTest)
#include "test_rulecheckmemo.moc"
