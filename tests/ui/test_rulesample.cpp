/*
 * Checks the style that ruleSampleStyle computes for a rule, one row of test data per case.
 * sampleStyle_data pairs a rule with the style wanted of it, written as changes to a default
 * SampleStyle. sampleStyle then runs once per row: it scripts a font catalogue, so that the result
 * does not hang on the machine's fonts, computes the style and has differences() list the fields
 * that disagree. An empty list passes; otherwise its text becomes the failure message. Lengths are
 * compared with a small tolerance, the other fields exactly.
 */
#include "rulesample.h"

#include "scriptedfontcatalogue.h"
#include "stylerules.h"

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

using orvanta::model::Field;
using S = SampleStyle;

// Test data travels through QVariant between the rows and QFETCH, so both types have to be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(orvanta::model::StyleRule)
Q_DECLARE_METATYPE(SampleStyle)

namespace {

// The tolerance is absolute, wide enough for results such as 10 * 4.0 / 3 reached by another order
// of operations. NaN is near nothing, and infinity is not near infinity, since their difference is
// NaN: a length that overflowed fails whatever the row wants.
bool near(qreal a, qreal b)
{
    return std::abs(a - b) < 1e-6;
}

// Two unset values are near; an unset and a set one are not, even where the set one is 0. The
// values are read once both are known to be there, and the inner call takes the overload for plain
// numbers.
bool near(const std::optional<qreal> &a, const std::optional<qreal> &b)
{
    return a.has_value() == b.has_value() && (!a || near(*a, *b));
}

// The fields that differ, for the failure message; empty when none does.
QString differences(const S &got, const S &want)
{
    // Each field is tested on its own and adds its own text, so a failing row shows all its
    // disagreements at once. A field with no test here goes unnoticed: one added to SampleStyle
    // needs its own below.
    QStringList out;
    // An invalid QColor stands for a colour not set. HexArgb writes the alpha first, unlike CSS:
    // the #ff000080 of a rule prints as #80ff0000. It shows 8 bits a channel where QColor holds
    // 16, so two colours that compare unequal can print alike.
    const auto colour = [](const QColor &c) {
        return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("unset");
    };
    // Keeps an unset length apart from one of 0 in the message.
    const auto optional = [](const std::optional<qreal> &v) {
        return v ? QString::number(*v) : QStringLiteral("unset");
    };
    // Order and spelling both count. The two lists go into one arg() call, so a %1 inside a
    // family's name would not be replaced in its turn.
    if (got.families != want.families)
        out << QStringLiteral("families %1, want %2")
                   .arg(got.families.join(u'|'), want.families.join(u'|'));
    if (!near(got.pixelSize, want.pixelSize))
        out << QStringLiteral("pixelSize %1, want %2").arg(got.pixelSize).arg(want.pixelSize);
    if (got.weight != want.weight)
        out << QStringLiteral("weight %1, want %2").arg(got.weight).arg(want.weight);
    if (got.fontStyle != want.fontStyle)
        out << QStringLiteral("fontStyle %1, want %2")
                   .arg(int(got.fontStyle))
                   .arg(int(want.fontStyle));
    // The lines are flags that combine, so the printed number stands for the whole set at once.
    if (got.decorationLines != want.decorationLines)
        out << QStringLiteral("decorationLines %1, want %2")
                   .arg(int(got.decorationLines))
                   .arg(int(want.decorationLines));
    if (got.decorationStyle != want.decorationStyle)
        out << QStringLiteral("decorationStyle %1, want %2")
                   .arg(int(got.decorationStyle))
                   .arg(int(want.decorationStyle));
    if (got.decorationColor != want.decorationColor)
        out << QStringLiteral("decorationColor %1, want %2")
                   .arg(colour(got.decorationColor), colour(want.decorationColor));
    if (!near(got.decorationThickness, want.decorationThickness))
        out << QStringLiteral("decorationThickness %1, want %2")
                   .arg(optional(got.decorationThickness), optional(want.decorationThickness));
    if (!near(got.lineHeight, want.lineHeight))
        out << QStringLiteral("lineHeight %1, want %2")
                   .arg(optional(got.lineHeight), optional(want.lineHeight));
    // The spacings are plain numbers with no unset state, unlike the thickness and the line height
    // above; a row that wants no spacing compares with the default's number.
    if (!near(got.letterSpacing, want.letterSpacing))
        out << QStringLiteral("letterSpacing %1, want %2")
                   .arg(got.letterSpacing)
                   .arg(want.letterSpacing);
    if (!near(got.wordSpacing, want.wordSpacing))
        out << QStringLiteral("wordSpacing %1, want %2").arg(got.wordSpacing).arg(want.wordSpacing);
    if (got.color != want.color)
        out << QStringLiteral("color %1, want %2").arg(colour(got.color), colour(want.color));
    if (got.backgroundColor != want.backgroundColor)
        out << QStringLiteral("backgroundColor %1, want %2")
                   .arg(colour(got.backgroundColor), colour(want.backgroundColor));
    return out.join(u"; ");
}

// For rows about the fields alone. The tag p adds no style of its own: the row with no fields
// wants a bare S(). Rows about an element's own style call ruleOf themselves.
orvanta::model::StyleRule rule(std::initializer_list<std::pair<Field, QString>> fields)
{
    return ruleOf(u"p", u"x", fields);
}

// Starts from the default style, so a row names just what its rule changes, and any other field
// that moves shows up as a difference.
template <typename Change> S styleWith(Change change)
{
    S style;
    change(style);
    return style;
}

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestRuleSample : public QObject
{
    Q_OBJECT

private slots:
    // Wanted sizes are worked out from a default of 16 px and from 4/3 px to the point. A dropped
    // field wants S(), as if it had not been written. Families left empty here mean the default
    // face, which sampleStyle() fills in.
    void sampleStyle_data()
    {
        // Names and types of the columns have to match the QFETCH lines in sampleStyle().
        QTest::addColumn<orvanta::model::StyleRule>("rule");
        QTest::addColumn<SampleStyle>("want");

        QTest::newRow("nothing set: the browser's defaults") << rule({}) << S();

        // Fonts: the faces a browser draws the entries with, in the rule's order; the default
        // face where none has one.
        QTest::newRow("missing entries are passed over")
            << rule({{Field::FontFamily, str("No Such Font, DejaVu Sans, serif")}})
            << styleWith([](S &s) {
                   // No Such Font is in none of the script's lists and leaves no trace; DejaVu
                   // Sans is installed, and serif becomes the face that the scripted generics give
                   // it.
                   s.families = {str("DejaVu Sans"), str("DejaVu Serif")};
               });
        // The run of blanks counts as one and capitals do not matter; the wanted spelling is the
        // catalogue's, not the rule's.
        QTest::newRow("letter case: the platform's spelling")
            << rule({{Field::FontFamily, str("dejavu   SANS, MonoSpace")}}) << styleWith([](S &s) {
                   s.families = {str("DejaVu Sans"), str("DejaVu Sans Mono")};
               });
        QTest::newRow("a quoted name: the face's spelling")
            << rule({{Field::FontFamily, str("'liberation serif', sans-serif")}})
            << styleWith([](S &s) {
                   // Liberation Sans, although the scripted generics give DejaVu Sans for
                   // sans-serif: in the script this face comes from the match for arial alone.
                   s.families = {str("Liberation Serif"), str("Liberation Sans")};
               });
        // Three entries, one face. The quoted "sans-serif" is no keyword and no such family is
        // installed, and cursive has no face in the script. Fantasy is installed and keeps its
        // quotes, because the bare word would be the generic keyword.
        QTest::newRow("a quoted keyword names a family, a face named so stays quoted")
            << rule({{Field::FontFamily, str("\"sans-serif\", \"Fantasy\", cursive")}})
            << styleWith([](S &s) { s.families = {str("\"Fantasy\"")}; });
        // The script lists the look-alike under arial and says nothing of Helvetica, so this row
        // passes by way of arial.
        QTest::newRow("a look-alike draws in the face that stands in")
            << rule({{Field::FontFamily, str("Helvetica, serif")}}) << styleWith([](S &s) {
                   s.families = {str("Liberation Sans"), str("DejaVu Serif")};
               });
        // An unquoted family name is made of identifiers, and a digit cannot start one. The 5
        // makes the whole declaration invalid, so DejaVu Sans is not used although it is
        // installed.
        QTest::newRow("a dropped list draws in the default face")
            << rule({{Field::FontFamily, str("Font Awesome 5 Free, DejaVu Sans")}}) << S();
        QTest::newRow("nothing installed and no generic")
            << rule({{Field::FontFamily, str("Verdana, Tahoma")}}) << S();
        QTest::newRow("inherit") << rule({{Field::FontFamily, str("inherit")}}) << S();

        // Sizes as written: a number is points.
        QTest::newRow("10 is 10pt") << rule({{Field::FontSize, str("10")}})
                                    << styleWith([](S &s) { s.pixelSize = 10 * 4.0 / 3; });
        // A half goes to the even neighbour: 10.5 becomes 10 here, and the line height of 1.5
        // further down becomes 2. The wanted size is therefore 13.33 px and not 14.
        QTest::newRow("10.5 is stored as 10pt")
            << rule({{Field::FontSize, str("10.5")}})
            << styleWith([](S &s) { s.pixelSize = 10 * 4.0 / 3; });
        QTest::newRow("x-large") << rule({{Field::FontSize, str("x-large")}})
                                 << styleWith([](S &s) { s.pixelSize = 24; });
        // One step down divides by 1.2: 16 / 1.2 is 13.33 px.
        QTest::newRow("smaller") << rule({{Field::FontSize, str("smaller")}})
                                 << styleWith([](S &s) { s.pixelSize = 16 / 1.2; });
        // Relative sizes take the default 16 px as the parent's: 150% gives 24 px, and 2em below
        // gives 32 px.
        QTest::newRow("150%") << rule({{Field::FontSize, str("150%")}})
                              << styleWith([](S &s) { s.pixelSize = 24; });
        QTest::newRow("2em") << rule({{Field::FontSize, str("2em")}})
                             << styleWith([](S &s) { s.pixelSize = 32; });
        QTest::newRow("1in") << rule({{Field::FontSize, str("1in")}})
                             << styleWith([](S &s) { s.pixelSize = 96; });
        QTest::newRow("negative: dropped") << rule({{Field::FontSize, str("-3px")}}) << S();
        // 5vw depends on the size of a window, which a rule alone does not tell, so the size stays
        // at the default.
        QTest::newRow("viewport: the page decides") << rule({{Field::FontSize, str("5vw")}}) << S();

        QTest::newRow("bold") << rule({{Field::FontWeight, str("bold")}})
                              << styleWith([](S &s) { s.weight = 700; });
        // Relative to the normal weight of 400, for which CSS sets lighter to 100.
        QTest::newRow("lighter") << rule({{Field::FontWeight, str("lighter")}})
                                 << styleWith([](S &s) { s.weight = 100; });
        // Weights need not be whole hundreds: CSS takes numbers from 1 to 1000, so 950 stays and
        // the 1200 below is dropped.
        QTest::newRow("950") << rule({{Field::FontWeight, str("950")}})
                             << styleWith([](S &s) { s.weight = 950; });
        QTest::newRow("1200: dropped") << rule({{Field::FontWeight, str("1200")}}) << S();

        QTest::newRow("italic") << rule({{Field::FontStyle, str("italic")}}) << styleWith([](S &s) {
            s.fontStyle = SampleStyle::FontStyle::Italic;
        });
        QTest::newRow("oblique 10deg")
            << rule({{Field::FontStyle, str("oblique 10deg")}})
            << styleWith([](S &s) { s.fontStyle = SampleStyle::FontStyle::Oblique; });
        // CSS allows an oblique angle from -90 to 90 degrees.
        QTest::newRow("oblique 100deg: dropped")
            << rule({{Field::FontStyle, str("oblique 100deg")}}) << S();

        QTest::newRow("decoration: line, style, colour, thickness")
            << rule({{Field::FontDecoration, str("underline dotted #ff000080 2px")}})
            << styleWith([](S &s) {
                   s.decorationLines = SampleStyle::Underline;
                   s.decorationStyle = SampleStyle::DecorationStyle::Dotted;
                   // The alpha comes last in the CSS notation and in this constructor alike: 0x80
                   // is 128.
                   s.decorationColor = QColor(255, 0, 0, 128);
                   s.decorationThickness = 2;
               });
        // 15 is 15pt, which makes 20 px, and 10% of that is the wanted 2 px: the percentage counts
        // from the rule's own font size, not from the default 16 px.
        QTest::newRow("decoration: two lines, wavy, a percentage of the size")
            << rule({{Field::FontSize, str("15")},
                     {Field::FontDecoration, str("overline line-through wavy 10%")}})
            << styleWith([](S &s) {
                   s.pixelSize = 20;
                   s.decorationLines = SampleStyle::Overline | SampleStyle::LineThrough;
                   s.decorationStyle = SampleStyle::DecorationStyle::Wavy;
                   s.decorationThickness = 2;
               });
        QTest::newRow("decoration: none") << rule({{Field::FontDecoration, str("none")}}) << S();
        // The bad thickness spoils the whole declaration, so the underline goes with it.
        QTest::newRow("decoration: unitless thickness dropped")
            << rule({{Field::FontDecoration, str("underline 3")}}) << S();

        // A plain number is points here, not the multiple of the font size that CSS makes of it:
        // 1.5 is rounded to 2pt, or 2.67 px.
        QTest::newRow("line height 1.5 is stored as 2pt")
            << rule({{Field::LineHeight, str("1.5")}})
            << styleWith([](S &s) { s.lineHeight = 2 * 4.0 / 3; });
        // Em and per cent count from the rule's own font size: 1.5 times 30 is 45 px here, 1.2
        // times 20 is 24 px below.
        QTest::newRow("line height 1.5em of 30px")
            << rule({{Field::FontSize, str("30px")}, {Field::LineHeight, str("1.5em")}})
            << styleWith([](S &s) {
                   s.pixelSize = 30;
                   s.lineHeight = 45;
               });
        QTest::newRow("line height 120% of 20px")
            << rule({{Field::FontSize, str("20px")}, {Field::LineHeight, str("120%")}})
            << styleWith([](S &s) {
                   s.pixelSize = 20;
                   s.lineHeight = 24;
               });
        QTest::newRow("line height 18px") << rule({{Field::LineHeight, str("18px")}})
                                          << styleWith([](S &s) { s.lineHeight = 18; });
        // normal leaves the line height unset, just as a rule without the field does.
        QTest::newRow("line height normal") << rule({{Field::LineHeight, str("normal")}}) << S();
        QTest::newRow("line height negative: dropped")
            << rule({{Field::LineHeight, str("-2px")}}) << S();

        QTest::newRow("letter spacing 3 is 3pt") << rule({{Field::LetterSpacing, str("3")}})
                                                 << styleWith([](S &s) { s.letterSpacing = 4; });
        // A spacing may be negative, where a size or a line height is dropped: -0.1 times 20 is -2
        // px.
        QTest::newRow("letter spacing -0.1em of 20px")
            << rule({{Field::FontSize, str("20px")}, {Field::LetterSpacing, str("-0.1em")}})
            << styleWith([](S &s) {
                   s.pixelSize = 20;
                   s.letterSpacing = -2;
               });
        QTest::newRow("word spacing 1rem") << rule({{Field::WordSpacing, str("1rem")}})
                                           << styleWith([](S &s) { s.wordSpacing = 16; });
        // 5% of the default 16 px is 0.8 px.
        QTest::newRow("word spacing 5% of the em") << rule({{Field::WordSpacing, str("5%")}})
                                                   << styleWith([](S &s) { s.wordSpacing = 0.8; });

        // Beyond what a browser draws: the font size at the browser's largest, 10,000 px, and
        // the lengths at the longest its layout holds (2^25 px less 1/64), either way; a
        // number too large for a float is the largest float, so that an em of 0 px is 0.
        const qreal longest = 33554431.984375;
        QTest::newRow("font size 1e999 is 1e999pt") << rule({{Field::FontSize, str("1e999")}})
                                                    << styleWith([](S &s) { s.pixelSize = 10000; });
        QTest::newRow("font size 1e999px") << rule({{Field::FontSize, str("1e999px")}})
                                           << styleWith([](S &s) { s.pixelSize = 10000; });
        // 1e308 times 4/3 still fits a double but lies far beyond a float, whereas 1e999 is too
        // large for both.
        QTest::newRow("font size 1e308pt") << rule({{Field::FontSize, str("1e308pt")}})
                                           << styleWith([](S &s) { s.pixelSize = 10000; });
        QTest::newRow("font size 20000px") << rule({{Field::FontSize, str("20000px")}})
                                           << styleWith([](S &s) { s.pixelSize = 10000; });
        QTest::newRow("font size 1e999%") << rule({{Field::FontSize, str("1e999%")}})
                                          << styleWith([](S &s) { s.pixelSize = 10000; });
        QTest::newRow("line height 1e999 is 1e999pt")
            << rule({{Field::LineHeight, str("1e999")}})
            << styleWith([longest](S &s) { s.lineHeight = longest; });
        // The percentage counts from the capped 10,000 px, and the product is capped in its turn.
        QTest::newRow("line height 1e999% of 10,000 px")
            << rule({{Field::FontSize, str("1e999")}, {Field::LineHeight, str("1e999%")}})
            << styleWith([longest](S &s) {
                   s.pixelSize = 10000;
                   s.lineHeight = longest;
               });
        // Infinity times 0 would be NaN, which near() refuses; with the factor held at the largest
        // float the product is 0. The line height is then set to 0, which is not the same as
        // unset.
        QTest::newRow("line height 1e999em of 0 px")
            << rule({{Field::FontSize, str("0")}, {Field::LineHeight, str("1e999em")}})
            << styleWith([](S &s) {
                   s.pixelSize = 0;
                   s.lineHeight = 0;
               });
        QTest::newRow("letter spacing 1e999px")
            << rule({{Field::LetterSpacing, str("1e999px")}})
            << styleWith([longest](S &s) { s.letterSpacing = longest; });
        QTest::newRow("letter spacing -1e999em")
            << rule({{Field::LetterSpacing, str("-1e999em")}})
            << styleWith([longest](S &s) { s.letterSpacing = -longest; });
        // The spacing wanted is 0, the default's number, so the change names the font size alone.
        QTest::newRow("letter spacing 1e999ex of 0 px")
            << rule({{Field::FontSize, str("0")}, {Field::LetterSpacing, str("1e999ex")}})
            << styleWith([](S &s) { s.pixelSize = 0; });
        QTest::newRow("word spacing -1e999 is -1e999pt")
            << rule({{Field::WordSpacing, str("-1e999")}})
            << styleWith([longest](S &s) { s.wordSpacing = -longest; });
        QTest::newRow("decoration thickness 1e999px")
            << rule({{Field::FontDecoration, str("underline 1e999px")}})
            << styleWith([longest](S &s) {
                   s.decorationLines = SampleStyle::Underline;
                   s.decorationThickness = longest;
               });
        QTest::newRow("decoration thickness 1e999%")
            << rule({{Field::FontDecoration, str("underline 1e999%")}})
            << styleWith([longest](S &s) {
                   s.decorationLines = SampleStyle::Underline;
                   s.decorationThickness = longest;
               });

        // The floating-point constructors matter: QColor keeps 16 bits a channel and compares them
        // exactly, so an alpha of 0.5 is not equal to the 128 of 255 that an 8-bit constructor
        // would give.
        QTest::newRow("colours with alpha")
            << rule({{Field::FontColor, str("rgb(0 128 255 / 50%)")},
                     {Field::BGColor, str("hsl(120deg 100% 25%)")}})
            << styleWith([](S &s) {
                   s.color = QColor::fromRgbF(0, 128 / 255.f, 1, 0.5f);
                   s.backgroundColor = QColor::fromRgbF(0, 0.5f, 0);
               });
        QTest::newRow("named colour, important")
            << rule({{Field::FontColor, str("navy !important")}})
            << styleWith([](S &s) { s.color = QColor(0, 0, 128); });
        // currentColor takes the text colour of the same rule, so that one has to be settled
        // before the background.
        QTest::newRow("background currentcolor is the text colour")
            << rule({{Field::FontColor, str("#123456")}, {Field::BGColor, str("currentColor")}})
            << styleWith([](S &s) {
                   s.color = QColor(0x12, 0x34, 0x56);
                   s.backgroundColor = QColor(0x12, 0x34, 0x56);
               });
        // A hex colour has 3, 4, 6 or 8 digits in CSS, so five are refused; blurple is no colour
        // name.
        QTest::newRow("not a colour: dropped")
            << rule({{Field::FontColor, str("#12345")}, {Field::BGColor, str("blurple")}}) << S();
        QTest::newRow("a variable: the page decides")
            << rule({{Field::FontColor, str("var(--ink)")}, {Field::FontSize, str("var(--s)")}})
            << S();

        // The element of the tag, under what the rule sets.
        QTest::newRow("h1: 32 px bold")
            << ruleOf(u"h1", u"x", {{Field::FontFamily, str("DejaVu Sans")}})
            << styleWith([](S &s) {
                   s.families = {str("DejaVu Sans")};
                   // The 2em that browsers give an h1, on the default 16 px.
                   s.pixelSize = 32;
                   s.weight = 700;
               });
        // What the rule sets wins over the element: 12pt gives 16 px in place of 32, and 300
        // replaces 700.
        QTest::newRow("h1 at the rule's size and weight")
            << ruleOf(u"H1", u"x", {{Field::FontSize, str("12")}, {Field::FontWeight, str("300")}})
            << styleWith([](S &s) {
                   s.pixelSize = 16;
                   s.weight = 300;
               });
        // 13 px is the size browsers use for monospace text by default.
        QTest::newRow("code: monospace at 13 px") << ruleOf(u"code", u"x") << styleWith([](S &s) {
            s.families = {str("DejaVu Sans Mono")};
            s.pixelSize = 13;
        });
        QTest::newRow("a: blue and underlined") << ruleOf(u"a", u"x") << styleWith([](S &s) {
            s.decorationLines = S::Underline;
            s.color = QColor(0, 0, 238);
        });
        // The rule's colour replaces the element's black, and the element's yellow background
        // stays.
        QTest::newRow("mark: black on yellow")
            << ruleOf(u"mark", u"x", {{Field::FontColor, str("#333")}}) << styleWith([](S &s) {
                   s.color = QColor(0x33, 0x33, 0x33);
                   s.backgroundColor = QColor(255, 255, 0);
               });
        QTest::newRow("em: italic")
            << ruleOf(u"em", u"x") << styleWith([](S &s) { s.fontStyle = S::FontStyle::Italic; });
    }

    void sampleStyle()
    {
        // In this slot the fetched rule hides the helper function of the same name.
        QFETCH(orvanta::model::StyleRule, rule);
        QFETCH(SampleStyle, want);
        ScriptedFontCatalogue fonts;
        // The script has no entry for Verdana, Tahoma or cursive, which the rows above rely on.
        // Liberation Sans and DejaVu Serif are not installed either: they can be had through
        // matches and generics alone.
        fonts.installed = {str("DejaVu Sans"), str("Liberation Serif"), str("Fantasy")};
        fonts.matches = {
            {str("arial"), {FontCatalogue::FaceMatch::Kind::LookAlike, str("Liberation Sans")}}};
        fonts.generics = {{str("serif"), str("DejaVu Serif")},
                          {str("sans-serif"), str("DejaVu Sans")},
                          {str("monospace"), str("DejaVu Sans Mono")}};
        fonts.system = str("Default Face");
        // A row that names no face draws in the browser's default one.
        if (want.families.isEmpty())
            want.families = {str("Default Face")};
        const S got = ruleSampleStyle(orvanta::model::StyleRuleView(rule), fonts);
        const QString diff = differences(got, want);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

// No GUI application is needed: the fonts come from the script, and QColor works without one.
QTEST_GUILESS_MAIN(TestRuleSample)
#include "test_rulesample.moc"
