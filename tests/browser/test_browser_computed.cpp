// What Chromium computes for the sample of each rule on the program's own specimen page,
// against the engine's computed style of the rule: the element's defaults under the rule's
// declarations, font sizes, weights, styles, lines and colours, and the contrast the check
// figures from the colours the browser computes. One page holds every rule of the table.
#include "chromiumoracle.h"
#include "computedstyle.h"
#include "csscolor.h"
#include "documentstate.h"
#include "rulecheck.h"
#include "ruledeclarations.h"
#include "samplepage.h"
#include "scriptedfontcatalogue.h"
#include "stylerules.h"
#include "stylesheetwriter.h"
#include "styletable.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <initializer_list>
#include <utility>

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
using orvanta::model::test::ChromiumOracle;
using orvanta::model::test::ElementReport;

namespace {

using Fields = std::initializer_list<std::pair<Field, QString>>;

// Every element a sample can be, and no tag and "*" (a div).
const char *const tags[] = {
    "address",    "article", "aside",   "blockquote", "center", "div",  "fieldset", "figure",
    "footer",     "form",    "h1",      "h2",         "h3",     "h4",   "h5",       "h6",
    "header",     "hgroup",  "main",    "nav",        "p",      "pre",  "search",   "section",
    "a",          "abbr",    "acronym", "b",          "bdi",    "bdo",  "big",      "cite",
    "code",       "data",    "del",     "dfn",        "em",     "font", "i",        "ins",
    "kbd",        "label",   "mark",    "q",          "ruby",   "s",    "samp",     "small",
    "span",       "strike",  "strong",  "sub",        "sup",    "time", "tt",       "u",
    "var",        "ul",      "ol",      "menu",       "li",     "dl",   "dt",       "dd",
    "table",      "caption", "thead",   "tbody",      "tfoot",  "tr",   "td",       "th",
    "figcaption", "legend",  "details", "summary",    "",       "*",
};

// What every element gets: its defaults alone, and each property of the rule over them.
const Fields variants[] = {
    {},
    {{Field::FontFamily, u"sans-serif"_s}},
    {{Field::FontFamily, u"monospace"_s}},
    {{Field::FontFamily, u"monospace, monospace"_s}},
    {{Field::FontFamily, u"inherit"_s}},
    {{Field::FontFamily, u"revert"_s}},
    {{Field::FontSize, u"2em"_s}},
    {{Field::FontSize, u"10pt"_s}},
    {{Field::FontSize, u"80%"_s}},
    {{Field::FontSize, u"larger"_s}},
    {{Field::FontSize, u"x-small"_s}},
    {{Field::FontSize, u"inherit"_s}},
    {{Field::FontSize, u"revert"_s}},
    {{Field::FontFamily, u"monospace"_s}, {Field::FontSize, u"smaller"_s}},
    {{Field::FontWeight, u"normal"_s}},
    {{Field::FontWeight, u"bolder"_s}},
    {{Field::FontWeight, u"lighter"_s}},
    {{Field::FontWeight, u"revert"_s}},
    {{Field::FontStyle, u"normal"_s}},
    {{Field::FontStyle, u"italic"_s}},
    {{Field::FontStyle, u"inherit"_s}},
    {{Field::FontDecoration, u"none"_s}},
    {{Field::FontDecoration, u"overline"_s}},
    {{Field::FontDecoration, u"underline line-through"_s}},
    {{Field::FontDecoration, u"wavy"_s}},
    {{Field::FontDecoration, u"revert"_s}},
    {{Field::FontSize, u"19px"_s}, {Field::FontColor, u"#949494"_s}},
    {{Field::FontColor, u"#777777"_s}},
    {{Field::FontColor, u"rgba(0,0,0,0.9)"_s}},
    {{Field::FontColor, u"inherit"_s}},
    {{Field::FontColor, u"currentcolor"_s}},
    {{Field::FontColor, u"revert"_s}},
    {{Field::BGColor, u"hsl(221, 14%, 48%)"_s}},
    {{Field::BGColor, u"rgba(255, 0, 0, 0.3)"_s}},
    {{Field::BGColor, u"currentcolor"_s}},
    {{Field::BGColor, u"inherit"_s}},
    {{Field::FontColor, u"rgb(10 200 90 / 0.77)"_s}, {Field::BGColor, u"hwb(200 10% 30%)"_s}},
    {{Field::FontColor, u"lab(40% 30 -20)"_s}, {Field::BGColor, u"#ffffcc"_s}},
};

// Both tests read the reports by these names. A name missing here would make QHash::value() give
// an empty string, which fails the comparisons instead of skipping them.
const QStringList properties{
    u"font-size"_s, u"font-weight"_s,      u"font-style"_s,    u"text-decoration-line"_s,
    u"color"_s,     u"background-color"_s, u"vertical-align"_s};

// The engine's side of both tests resolves fonts in this catalogue. It gives one family to each of
// three generics and sets nothing else.
ScriptedFontCatalogue catalogue()
{
    ScriptedFontCatalogue fonts;
    fonts.generics = {
        {u"serif"_s, u"Serif"_s}, {u"sans-serif"_s, u"Sans"_s}, {u"monospace"_s, u"Mono"_s}};
    return fonts;
}

// A pixel figure of getComputedStyle; NaN for anything else.
double pixels(const QString &text)
{
    // NaN is chosen because each ordered comparison with it is false. The size check in
    // computedStyle() therefore fails on an unreadable figure, where a 0 could pass as a real
    // size.
    if (!text.endsWith(u"px"))
        return std::nan("");
    bool ok = false;
    // Dropping the two characters of the unit turns "19px" into 19, and "3.2e+01px" is read as
    // well.
    const double px = text.chopped(2).toDouble(&ok);
    return ok ? px : std::nan("");
}

// Half up, as the browser rounds, also for a channel computed just under a half.
int eightBits(double channel)
{
    // An alpha of 0.3 gives 76.5, which must become 77. Should the product come out as
    // 76.49999999, the added 1e-7 still carries it over the half, while a value clearly below it
    // stays down.
    return int(std::floor(channel * 255 + 0.5 + 1e-7));
}

// A colour as 8-bit channels and alpha, the form the browser keeps and serialises.
QString eightBitText(const CssColor4::Color &c)
{
    // Red at 1 with an alpha of 0.3 becomes "255 0 0 77". Comparing text makes a failed QCOMPARE
    // print the channels of both sides.
    return u"%1 %2 %3 %4"_s.arg(eightBits(c.red))
        .arg(eightBits(c.green))
        .arg(eightBits(c.blue))
        .arg(eightBits(c.alpha));
}

// The browser's text goes through the engine's own parser. Text it cannot read keeps a prefix that
// no four numbers can equal, so the comparison fails and shows what the browser sent.
QString browserColour(const QString &computed)
{
    const std::optional<CssColor4::Color> c = CssColor4::parse(computed);
    return c ? eightBitText(*c) : u"unreadable "_s + computed;
}

// Turns the browser's words into the engine's flags, so their order does not matter: "underline
// line-through" gives Underline | LineThrough. A word that names none of the three lines, such as
// "none", adds nothing and leaves NoLine.
int linesOf(const QString &computed)
{
    int lines = ComputedStyle::NoLine;
    for (const QString &word : computed.split(u' ', Qt::SkipEmptyParts)) {
        if (word == u"underline")
            lines |= ComputedStyle::Underline;
        else if (word == u"overline")
            lines |= ComputedStyle::Overline;
        else if (word == u"line-through")
            lines |= ComputedStyle::LineThrough;
    }
    return lines;
}

// Gives the keyword the browser serialises for each style. The switch has no default, so a
// compiler can warn when an enumerator is added. The empty string after it equals no keyword and
// would fail the comparison.
QString styleText(ComputedStyle::FontStyle style)
{
    switch (style) {
    case ComputedStyle::FontStyle::Normal:
        return u"normal"_s;
    case ComputedStyle::FontStyle::Italic:
        return u"italic"_s;
    case ComputedStyle::FontStyle::Oblique:
        return u"oblique"_s;
    }
    return QString();
}

// Works as styleText() does: a value outside the four cases gives an empty string, which matches
// nothing the browser reports.
QString alignText(ComputedStyle::VerticalAlign align)
{
    switch (align) {
    case ComputedStyle::VerticalAlign::Baseline:
        return u"baseline"_s;
    case ComputedStyle::VerticalAlign::Sub:
        return u"sub"_s;
    case ComputedStyle::VerticalAlign::Super:
        return u"super"_s;
    case ComputedStyle::VerticalAlign::Middle:
        return u"middle"_s;
    }
    return QString();
}

// Wraps a browser colour as an explicit value, since a computed colour is already resolved and has
// nothing left to inherit. Text that does not parse becomes a default Color here; computedStyle()
// compares the same text and names it unreadable.
ComputedStyle::Paint paintOf(const QString &computed)
{
    ComputedStyle::Paint paint;
    paint.source = ComputedStyle::Paint::Source::Value;
    paint.color = CssColor4::parse(computed).value_or(CssColor4::Color{});
    return paint;
}

} // namespace

// initTestCase() fills the table, writes the sheet and asks the browser once for every element.
// The two tests then only read: row k of the table, report k of the browser and data row k of
// QtTest are the same rule. Anything that changes the order or number of one of them breaks that
// pairing.
class BrowserComputedTest : public QObject
{
    Q_OBJECT

private:
    // Holds the sheet that the page links, so it must exist until the browser has loaded the page.
    QTemporaryDir m_dir;
    StyleTable m_table;
    // In the document order of the page, which has to be the row order of the table.
    QList<ElementReport> m_reports;

    // Serves both tests as their data. Only the index is passed on. The row's name is the tag and
    // its non-empty declarations, such as "h1 font-size:2em", so a failure names the rule.
    void rows()
    {
        QTest::addColumn<int>("row");
        for (int k = 0; k < m_table.Count(); ++k) {
            const StyleRule &rule = m_table.row(k);
            QStringList declared;
            for (const CssDeclaration &d : ruleDeclarations(rule)) {
                if (!d.value.isEmpty())
                    declared.append(d.property + u':' + d.value);
            }
            QTest::newRow(qPrintable(rule.htmlTag() + u' ' + declared.join(u"; "_s))) << k;
        }
    }

    // Null when there are fewer reports than rules, which lets the caller's QVERIFY end the test
    // before an index runs past the list. Indexes come from rows() and are never negative.
    const ElementReport *reportOf(int row) const
    {
        return row < m_reports.size() ? &m_reports[row] : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        int k = 0;
        // The counter k runs on across both loops, so no two rules share a class. With 38
        // variants, "address" takes r0 to r37 and "article" starts at r38. Were it reset for each
        // tag, rules without a tag could also match elements of other rules.
        for (const char *tag : tags) {
            for (const Fields &fields : variants)
                QVERIFY(m_table.AddStyle(
                    StyleRuleView(ruleOf(QString::fromLatin1(tag), u"r%1"_s.arg(k++), fields))));
        }
        // The sheet as Save writes it, linked from the page as the program writes it.
        DocumentState doc;
        const QString sheet = m_dir.filePath(u"sheet.css"_s);
        // The result tests as true on success; its reason is read only on failure.
        const auto written = WriteStyleSheetCopy(m_table, doc, sheet);
        QVERIFY2(written, qPrintable(written ? QString() : written.reason()));
        SpecimenPage::PageOptions options;
        options.title = u"Computed styles"_s;
        options.styleSheetName = u"sheet.css"_s;
        QString page = SpecimenPage::pageHtml(m_table, options);
        const QString link = u"href=\"sheet.css\""_s;
        // QString::replace() does nothing when the text is not found, and the page would then load
        // without its sheet. This check makes such a change of the link's form visible at once.
        QVERIFY(page.contains(link));
        // The page is handed over as text, not as a file beside the sheet, so the relative link
        // becomes an absolute file URL. Full encoding keeps characters such as spaces in the path
        // from spoiling the attribute.
        page.replace(link,
                     u"href=\""_s + QUrl::fromLocalFile(sheet).toString(QUrl::FullyEncoded) + u'"');

        // Local on purpose of scope: the reports are plain values, and no test talks to the
        // browser after this function.
        ChromiumOracle oracle;
        QVERIFY2(oracle.start(), qPrintable(oracle.error()));
        QVERIFY2(oracle.open(page), qPrintable(oracle.error()));
        m_reports = oracle.inspect(u"[data-selector]"_s, properties);
        // Checked before the count, so that a failed inspection shows the browser's error and not
        // just a size of 0.
        QVERIFY2(!m_reports.isEmpty(), qPrintable(oracle.error()));
        // Tests pair reports with rules by index alone. One element too many or too few would
        // shift every later pair.
        QCOMPARE(m_reports.size(), m_table.Count());
    }

    // The engine's computed style of each rule is the browser's.
    void computedStyle_data() { rows(); }
    void computedStyle()
    {
        QFETCH(int, row);
        const ElementReport *report = reportOf(row);
        QVERIFY(report);
        const StyleRule &rule = m_table.row(row);
        // The engine gets only the tag and the declarations, with no surrounding page, so
        // inherited values must be filled in below.
        const ComputedStyle style =
            computeStyle(rule.htmlTag(), ruleDeclarations(rule), catalogue());
        const auto computed = [report](const QString &property) {
            return report->computed.value(property);
        };
        // The size is optional and is dereferenced in the next check.
        QVERIFY(style.fontSizePx);
        // The tolerance is relative: at 32 px it allows 0.0032 px.
        const double px = pixels(computed(u"font-size"_s));
        // Chromium's figures are floats, serialised to six digits.
        QVERIFY2(std::abs(px - *style.fontSizePx) <= 1e-4 * *style.fontSizePx,
                 qPrintable(u"chromium %1, the engine %2"_s.arg(computed(u"font-size"_s))
                                .arg(*style.fontSizePx)));
        QCOMPARE(computed(u"font-weight"_s), QString::number(style.weight));
        QCOMPARE(computed(u"font-style"_s), styleText(style.fontStyle));
        QCOMPARE(linesOf(computed(u"text-decoration-line"_s)), style.decorationLines);
        QCOMPARE(computed(u"vertical-align"_s), alignText(style.verticalAlign));

        using Source = ComputedStyle::Paint::Source;
        using Kind = CssColor4::Color::Kind;
        // An unknown source would fall through to black or transparent below and could match the
        // browser by chance, so it is ruled out first.
        QVERIFY(style.color.source != Source::Unknown);
        QVERIFY(style.backgroundColor.source != Source::Unknown);
        const CssColor4::Color black{Kind::Rgb, 0, 0, 0, 1};
        const CssColor4::Color transparent{Kind::Rgb, 0, 0, 0, 0};
        // Any other outcome, such as inherit or currentcolor on the text itself, takes the colour
        // of the surrounding page, which is black.
        const bool ownColour =
            style.color.source == Source::Value && style.color.color.kind == Kind::Rgb;
        const CssColor4::Color text = ownColour ? style.color.color : black;
        // Background colours do not inherit by default, so transparent stands unless the rule or
        // the element's defaults give a value. A background of currentcolor takes the text colour
        // worked out just above.
        CssColor4::Color back = transparent;
        if (style.backgroundColor.source == Source::Value)
            back = style.backgroundColor.color.kind == Kind::CurrentColor
                       ? text
                       : style.backgroundColor.color;
        // Both sides are rounded to 8 bits first. For hsl(221, 14%, 48%) the engine's blue is
        // 0.5472, or 139.536 of 255, and the browser reports 140.
        QCOMPARE(browserColour(computed(u"color"_s)), eightBitText(text));
        QCOMPARE(browserColour(computed(u"background-color"_s)), eightBitText(back));
    }

    // The check's contrast is the one of the colours, size and weight the browser computes.
    void contrast_data() { rows(); }
    // Reaches the contrast in two ways: check() starts from the rule, while contrast() is given a
    // style holding only the browser's four figures.
    void contrast()
    {
        QFETCH(int, row);
        const ElementReport *report = reportOf(row);
        QVERIFY(report);
        const RuleCheck::Result check = RuleCheck::check(m_table.row(row), catalogue());
        ComputedStyle browser;
        browser.fontSizePx = pixels(report->computed.value(u"font-size"_s));
        browser.weight = report->computed.value(u"font-weight"_s).toInt();
        browser.color = paintOf(report->computed.value(u"color"_s));
        browser.backgroundColor = paintOf(report->computed.value(u"background-color"_s));
        const std::optional<RuleCheck::Contrast> expected = RuleCheck::contrast(browser);
        QVERIFY(expected);
        // Black on white gives (1 + 0.05) / (0 + 0.05) = 21, the largest ratio there is.
        if (!check.contrast) {
            // No contrast only where the page is black on white.
            QCOMPARE(expected->ratio, 21.0);
            // The comparisons below dereference check.contrast, which is empty here.
            return;
        }
        // QCOMPARE on doubles allows only a tiny relative difference, so a colour off by one 8-bit
        // step is normally caught here even when the pass levels agree.
        QCOMPARE(check.contrast->ratio, expected->ratio);
        QCOMPARE(check.contrast->large, expected->large);
        QCOMPARE(check.contrast->aa, expected->aa);
        QCOMPARE(check.contrast->aaa, expected->aaa);
    }
};

// Runs on a QCoreApplication, so this test needs no display of its own.
QTEST_GUILESS_MAIN(BrowserComputedTest)

#include "test_browser_computed.moc"
