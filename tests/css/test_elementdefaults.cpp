/*
 * Runs rules for a named element through computeStyle() and compares the style with what a browser
 * gives, element defaults included. A row's declarations are written as one string, which
 * declarationsOf() turns into the list that computeStyle() takes together with the element name
 * and a small fixed font catalogue; paintOf() builds the expected colours. The parent is taken to
 * have the defaults, 16 px, weight 400 and no decoration, so relative font sizes and weights are
 * worked out from these and not from the element's own default. Separate tables cover em lengths,
 * drawn families and vertical alignment.
 */
#include "computedstyle.h"
#include "csscolor.h"
#include "cssdeclaration.h"
#include "elementdefaults.h"
#include "scriptedfontcatalogue.h"

#include <QTest>

#include <cmath>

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

namespace {

// serif leads to a face that is not installed, while sans-serif and monospace lead to installed
// ones. The families rows rely on this: a div ends at DejaVu Sans and not at a serif face.
ScriptedFontCatalogue catalogue()
{
    ScriptedFontCatalogue fonts;
    fonts.installed = {u"DejaVu Sans"_s, u"DejaVu Sans Mono"_s};
    fonts.generics = {{u"serif"_s, u"DejaVu Serif"_s},
                      {u"sans-serif"_s, u"DejaVu Sans"_s},
                      {u"monospace"_s, u"DejaVu Sans Mono"_s}};
    return fonts;
}

// "name:value;name:value" as the rule's declarations in that order.
QList<CssDeclaration> declarationsOf(const QString &text)
{
    // Empty pieces are skipped, so empty text gives an empty list. Each other piece must hold a
    // colon, because first() needs a valid length; the split is at the first colon and no value
    // may contain a semicolon. A trailing !important stays part of the value.
    QList<CssDeclaration> list;
    for (const QString &piece : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = piece.indexOf(u':');
        list.append(
            CssDeclaration{piece.first(colon).trimmed(), piece.sliced(colon + 1).trimmed()});
    }
    return list;
}

// The expected paint: empty for the browser's default, else a colour as CSS writes it.
ComputedStyle::Paint paintOf(const QString &text)
{
    ComputedStyle::Paint paint;
    if (text.isEmpty())
        return paint;
    const std::optional<CssColor4::Color> colour = CssColor4::parse(text);
    Q_ASSERT(colour);
    paint.source = ComputedStyle::Paint::Source::Value;
    paint.color = *colour;
    return paint;
}

} // namespace

// What a browser computes for the element of a rule: the element's own defaults under the
// rule's declarations. Every expected value is what Chromium computes for the element
// inside the specimen page's sample, whose parent has the browser's defaults.
class ElementDefaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void computeStyle_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<double>("px");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("background");
        const int none = ComputedStyle::NoLine;
        const int under = ComputedStyle::Underline;
        const int through = ComputedStyle::LineThrough;
        // The lambda spares the rows the conversion to QString, which the columns need as QFETCH
        // asks for exactly the column's type. Leaving out the colours expects the defaults.
        const auto row = [](const char *name, const char *element, const char *declarations,
                            double px, int weight, bool italic, int lines, const char *color = "",
                            const char *background = "") {
            QTest::newRow(name) << QString::fromUtf8(element) << QString::fromUtf8(declarations)
                                << px << weight << italic << lines << QString::fromUtf8(color)
                                << QString::fromUtf8(background);
        };
        // The elements' own defaults.
        row("h1", "h1", "", 32, 700, false, none);
        row("h2", "h2", "", 24, 700, false, none);
        // Headings scale the parent's 16 px: 1.17 x 16 is 18.72, and h5 and h6 follow with 0.83
        // and 0.67, giving 13.28 and 10.72.
        row("h3", "h3", "", 18.72, 700, false, none);
        row("h4", "h4", "", 16, 700, false, none);
        row("h5", "h5", "", 13.28, 700, false, none);
        row("h6", "h6", "", 10.72, 700, false, none);
        row("tag in capitals", "H1", "", 32, 700, false, none);
        row("small", "small", "", 16 / 1.2, 400, false, none);
        row("big", "big", "", 19.2, 400, false, none);
        row("sub", "sub", "", 16 / 1.2, 400, false, none);
        row("sup", "sup", "", 16 / 1.2, 400, false, none);
        row("b", "b", "", 16, 700, false, none);
        row("strong", "strong", "", 16, 700, false, none);
        row("th", "th", "", 16, 700, false, none);
        row("td", "td", "", 16, 400, false, none);
        for (const char *e : {"em", "i", "cite", "var", "dfn", "address"})
            row(e, e, "", 16, 400, true, none);
        // These are 13 px because their default family is exactly monospace, not because they have
        // a size of their own; rows further down that change the family of code bring back 16.
        for (const char *e : {"code", "kbd", "samp", "pre", "tt"})
            row(e, e, "", 13, 400, false, none);
        row("a", "a", "", 16, 400, false, under, "#0000ee");
        row("ins", "ins", "", 16, 400, false, under);
        row("u", "u", "", 16, 400, false, under);
        row("del", "del", "", 16, 400, false, through);
        row("s", "s", "", 16, 400, false, through);
        row("strike", "strike", "", 16, 400, false, through);
        row("mark", "mark", "", 16, 400, false, none, "#000000", "#ffff00");
        for (const char *e : {"div", "p", "span", "abbr", "q", "li", "caption", "legend"})
            row(e, e, "", 16, 400, false, none);
        row("no tag", "", "", 16, 400, false, none);
        row("any element", "*", "", 16, 400, false, none);
        row("not an element of text", "h1x", "", 16, 400, false, none);

        // The rule's values over them; an em of the font size is the parent's.
        row("h1 at 2em", "h1", "font-size:2em", 32, 700, false, none);
        // The rule replaces the element's own size and does not multiply it: 2 x 16 is 32, not 2 x
        // 13.33. Likewise h1 at 50% is 8 and not 16.
        row("small at 2em", "small", "font-size:2em", 32, 400, false, none);
        row("h1 at 50%", "h1", "font-size:50%", 8, 700, false, none);
        row("h1 at 10px", "h1", "font-size:10px", 10, 700, false, none);
        row("small smaller", "small", "font-size:smaller", 16 / 1.2, 400, false, none);
        // Lighter is taken from the parent's 400, which gives 100; from the heading's own 700 it
        // would be 400. Bolder on b gives 700 by the same rule, not 900.
        row("h1 lighter", "h1", "font-weight:lighter", 32, 100, false, none);
        row("h1 normal", "h1", "font-weight:normal", 32, 400, false, none);
        row("b bolder", "b", "font-weight:bolder", 16, 700, false, none);
        row("em normal", "em", "font-style:normal", 16, 400, false, none);
        row("em oblique", "em", "font-style:oblique", 16, 400, false, none);
        row("a without its line", "a", "text-decoration:none", 16, 400, false, none, "#0000ee");
        row("a with an overline", "a", "text-decoration:overline", 16, 400, false,
            ComputedStyle::Overline, "#0000ee");
        // The shorthand sets the line too: a style alone leaves none.
        row("u with a style alone", "u", "text-decoration:wavy", 16, 400, false, none);
        row("del underlined", "del", "text-decoration:underline", 16, 400, false, under);
        row("a in red", "a", "color:red", 16, 400, false, under, "red");
        row("mark in red", "mark", "color:red", 16, 400, false, none, "red", "#ffff00");
        row("mark on white", "mark", "background-color:#fff", 16, 400, false, none, "#000000",
            "#fff");

        // CSS-wide keywords: the parent's or the initial value; revert the element's own.
        row("h1 size inherit", "h1", "font-size:inherit", 16, 700, false, none);
        // Reverting takes away what the rule says and lets the element's default through, 32 px,
        // where inherit gives the parent's 16. revert-layer ends the same, as the rule has no
        // other author layer beneath it.
        row("h1 size revert", "h1", "font-size:revert", 32, 700, false, none);
        row("h1 size revert-layer", "h1", "font-size:revert-layer", 32, 700, false, none);
        row("b weight inherit", "b", "font-weight:inherit", 16, 400, false, none);
        row("b weight revert", "b", "font-weight:revert", 16, 700, false, none);
        row("em style inherit", "em", "font-style:inherit", 16, 400, false, none);
        row("em style revert", "em", "font-style:revert", 16, 400, true, none);
        row("a line inherit", "a", "text-decoration:inherit", 16, 400, false, none, "#0000ee");
        row("a line revert", "a", "text-decoration:revert", 16, 400, false, under, "#0000ee");
        // No colour is expected: the parent has none set, so inherit takes the link blue away,
        // while revert brings it back.
        row("a colour inherit", "a", "color:inherit", 16, 400, false, under);
        row("a colour revert", "a", "color:revert", 16, 400, false, under, "#0000ee");
        row("mark background inherit", "mark", "background-color:inherit", 16, 400, false, none,
            "#000000");
        // Background does not inherit, so unset means the initial value and the yellow goes. The
        // black text of mark is a separate default and stays.
        row("mark background unset", "mark", "background-color:unset", 16, 400, false, none,
            "#000000");
        row("h1 important revert", "h1", "font-size:revert !important", 32, 700, false, none);

        // A list that is exactly monospace: the sizes from the default one are 13/16 of it.
        row("code at 2em", "code", "font-size:2em", 26, 400, false, none);
        row("code at 1em", "code", "font-size:1em", 13, 400, false, none);
        row("code at 100%", "code", "font-size:100%", 13, 400, false, none);
        // 0.8 x 16 x 13/16 is 10.4: the percentage is of the parent's 16 and the scaling is
        // applied to that. In the next row larger gives 16 x 1.2 x 13/16 = 15.6.
        row("code at 80%", "code", "font-size:80%", 10.4, 400, false, none);
        row("code larger", "code", "font-size:larger", 15.6, 400, false, none);
        row("code medium", "code", "font-size:medium", 13, 400, false, none);
        // The size keywords have their own whole-pixel steps for monospace in place of the 13/16
        // factor: large is 16, while 13/16 of the usual 18 would be 14.625.
        row("code xx-small", "code", "font-size:xx-small", 9, 400, false, none);
        row("code x-small", "code", "font-size:x-small", 10, 400, false, none);
        row("code small", "code", "font-size:small", 12, 400, false, none);
        row("code large", "code", "font-size:large", 16, 400, false, none);
        row("code x-large", "code", "font-size:x-large", 20, 400, false, none);
        row("code xx-large", "code", "font-size:xx-large", 26, 400, false, none);
        row("code xxx-large", "code", "font-size:xxx-large", 39, 400, false, none);
        row("code size inherit", "code", "font-size:inherit", 13, 400, false, none);
        row("code at 1rem", "code", "font-size:1rem", 16, 400, false, none);
        row("code at 12pt", "code", "font-size:12pt", 16, 400, false, none);
        row("code at 16px", "code", "font-size:16px", 16, 400, false, none);
        // The scaling asks for a list of the single keyword. A second entry, a quoted name, a
        // named face or a missing face in front ends it, even where the drawn face would be the
        // same. Upper case does not matter.
        row("code in monospace twice", "code", "font-family:monospace, monospace", 16, 400, false,
            none);
        row("code in a quoted monospace", "code", "font-family:'monospace'", 16, 400, false, none);
        row("code in MONOSPACE", "code", "font-family:MONOSPACE", 13, 400, false, none);
        row("code in a named face", "code", "font-family:DejaVu Sans Mono", 16, 400, false, none);
        row("code after a missing face", "code", "font-family:Nowhere, monospace", 16, 400, false,
            none);
        // inherit and initial put the browser's standard family in place of monospace, so 16 px
        // returns; revert and a dropped list leave the element's monospace and its 13 px.
        row("code family inherit", "code", "font-family:inherit", 16, 400, false, none);
        row("code family initial", "code", "font-family:initial", 16, 400, false, none);
        row("code family revert", "code", "font-family:revert", 13, 400, false, none);
        row("code family dropped", "code", "font-family:12", 13, 400, false, none);
        row("span in monospace", "span", "font-family:monospace", 13, 400, false, none);
        // 16 / 1.2 x 13/16 equals 13 / 1.2, about 10.83. The factor also reaches sizes that come
        // from the element: h1 gives 32 x 13/16 = 26 and h3 18.72 x 13/16 = 15.21.
        row("span in monospace smaller", "span", "font-family:monospace;font-size:smaller",
            13 / 1.2, 400, false, none);
        row("h1 in monospace", "h1", "font-family:monospace", 26, 700, false, none);
        row("h3 in monospace", "h3", "font-family:monospace", 15.21, 700, false, none);
        row("small in monospace", "small", "font-family:monospace", 13 / 1.2, 400, false, none);
        // The last kept declaration of a property wins, also over the element's default.
        row("last family wins", "code", "font-family:serif;font-family:monospace", 13, 400, false,
            none);
        // The earlier 10px leaves no trace: 2em is 2 x 16, not 2 x 10. In the next row the
        // unitless 12 is dropped, so the 10px before it wins over the heading's default.
        row("last size wins", "h1", "font-size:10px;font-size:2em", 32, 700, false, none);
        row("a dropped last size", "h1", "font-size:10px;font-size:12", 10, 700, false, none);
    }
    void computeStyle()
    {
        QFETCH(QString, element);
        QFETCH(QString, declarations);
        QFETCH(double, px);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(int, lines);
        QFETCH(QString, color);
        QFETCH(QString, background);
        // The full name is needed: within the class, plain computeStyle finds this slot, which
        // hides the free function under test.
        const ComputedStyle style =
            orvanta::css::computeStyle(element, declarationsOf(declarations), catalogue());
        QVERIFY(style.fontSizePx);
        // Values such as 16 / 1.2 and 18.72 have no exact binary form, so a difference below 1e-9
        // passes.
        QVERIFY2(std::abs(*style.fontSizePx - px) < 1e-9,
                 qPrintable(QString::number(*style.fontSizePx, 'g', 12)));
        QCOMPARE(style.weight, weight);
        // A bool column cannot express a third style, so a row whose declarations mention oblique
        // is checked for that and its italic value is not used.
        if (declarations.contains(u"oblique"_s))
            QCOMPARE(style.fontStyle, ComputedStyle::FontStyle::Oblique);
        else
            QCOMPARE(style.fontStyle == ComputedStyle::FontStyle::Italic, italic);
        QCOMPARE(style.decorationLines, lines);
        QCOMPARE(style.color, paintOf(color));
        QCOMPARE(style.backgroundColor, paintOf(background));
    }

    // Lengths in em of the other properties are the element's own size.
    void otherLengthsFollowTheElementsSize_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<double>("px");
        // For h1 this means 1.5 x 32 = 48 for the line, 16 between letters and 32 between words.
        // With the parent's 16 px they would be 24, 8 and 16.
        QTest::newRow("h1") << u"h1"_s << 32.0;
        QTest::newRow("code") << u"code"_s << 13.0;
        QTest::newRow("div") << u"div"_s << 16.0;
    }
    void otherLengthsFollowTheElementsSize()
    {
        QFETCH(QString, element);
        QFETCH(double, px);
        const ComputedStyle style = orvanta::css::computeStyle(
            element, declarationsOf(u"line-height:1.5;letter-spacing:0.5em;word-spacing:1em"_s),
            catalogue());
        QCOMPARE(style.lineHeight, std::optional<double>(1.5 * px));
        QCOMPARE(style.letterSpacing, 0.5 * px);
        QCOMPARE(style.wordSpacing, px);
    }

    // The list the views draw with: the element's monospace where the rule names none.
    void families_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QStringList>("families");
        // The faces drawn, in the list's order; where nothing of the list has one, the
        // browser's default face (here the system's, DejaVu Sans).
        QTest::newRow("code") << u"code"_s << QString() << QStringList{u"DejaVu Sans Mono"_s};
        QTest::newRow("code, dropped list")
            << u"code"_s << u"font-family:12"_s << QStringList{u"DejaVu Sans Mono"_s};
        // Both entries lead to DejaVu Sans, and it is listed once.
        QTest::newRow("code, the rule's list")
            << u"code"_s << u"font-family:DejaVu Sans, sans-serif"_s
            << QStringList{u"DejaVu Sans"_s};
        QTest::newRow("code, reverted")
            << u"code"_s << u"font-family:revert"_s << QStringList{u"DejaVu Sans Mono"_s};
        QTest::newRow("code, inherited")
            << u"code"_s << u"font-family:inherit"_s << QStringList{u"DejaVu Sans"_s};
        QTest::newRow("div") << u"div"_s << QString() << QStringList{u"DejaVu Sans"_s};
    }
    void families()
    {
        QFETCH(QString, element);
        QFETCH(QString, declarations);
        QFETCH(QStringList, families);
        QCOMPARE(
            orvanta::css::computeStyle(element, declarationsOf(declarations), catalogue()).families,
            families);
    }

    void verticalAlign_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<ComputedStyle::VerticalAlign>("align");
        QTest::newRow("sub") << u"sub"_s << ComputedStyle::VerticalAlign::Sub;
        QTest::newRow("sup") << u"sup"_s << ComputedStyle::VerticalAlign::Super;
        QTest::newRow("small") << u"small"_s << ComputedStyle::VerticalAlign::Baseline;
        // The row groups are middle, and their rows and cells with them.
        for (const char *e : {"thead", "tbody", "tfoot", "tr", "th", "td"})
            QTest::newRow(e) << QString::fromLatin1(e) << ComputedStyle::VerticalAlign::Middle;
        // The table itself stays on the baseline; middle starts with its row groups.
        QTest::newRow("table") << u"table"_s << ComputedStyle::VerticalAlign::Baseline;
    }
    void verticalAlign()
    {
        QFETCH(QString, element);
        QFETCH(ComputedStyle::VerticalAlign, align);
        QCOMPARE(
            orvanta::css::computeStyle(element, QList<CssDeclaration>{}, catalogue()).verticalAlign,
            align);
    }
};

// A core application is created without a GUI, so the tests run with no display; the fonts come
// from the scripted catalogue.
QTEST_GUILESS_MAIN(ElementDefaultsTest)

#include "test_elementdefaults.moc"
