// Values of the font properties as headless chromium reads them: for each row of a table the
// browser says whether it keeps the declaration and what it computes, and the engine must
// say the same, the kept size to the browser's precision. Rows where the engine follows the
// CSS standards instead of chromium (see the README) are marked, and hold the engine to
// what the standards say. No face is named: the sizes that the face gives (ex, cap)
// come from the face this machine gives the browser's default family.
#include "chromiumoracle.h"
#include "computedstyle.h"
#include "cssdeclaration.h"
#include "cssdeclarations.h"
#include "cssvalues.h"
#include "qtfontcatalogue.h"
#include "ruledeclarations.h"
#include "stylerules.h"
#include "stylesheetformat.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::platform;
using namespace orvanta::format;
using namespace Qt::Literals::StringLiterals;
using orvanta::model::test::ChromiumOracle;

namespace {

// One declaration to test, with at most one of its marks set by the rows built here. With neither
// mark the browser's answer is the measure. standardKeeps is looked at first and settles the row
// by itself, so a row that had both marks would not have its figure compared.
struct Row
{
    QString property;
    QString value;
    // The engine follows the standards here, where chromium does not: whether they
    // keep the value.
    std::optional<bool> standardKeeps;
    // The same for the figure of a kept value.
    std::optional<double> standardFigure = std::nullopt;
};

// Crosses seven numbers with seventeen units (119 rows), then each ordered pair of seven atoms
// with six operators (294 rows), and adds a list of single cases. The rows carry no mark except
// the last, so the browser's own answer decides which of these combinations are right.
QList<Row> fontSizeRows()
{
    QList<Row> rows;
    const QStringList numbers{u"0"_s, u"12"_s, u"-3"_s, u"1.5"_s, u".5"_s, u"1e1"_s, u"+2"_s};
    // The odd entries test the refusals: the empty unit leaves a bare number, which CSS accepts as
    // a length just for zero, deg is a unit of the wrong type, furlong is no unit, and the one
    // with a leading space splits number and unit into two tokens.
    const QStringList units{u"px"_s,  u"pt"_s, u"em"_s,  u"rem"_s,     u"ex"_s, u"ch"_s,
                            u"cap"_s, u"ic"_s, u"%"_s,   u"q"_s,       u"mm"_s, u"pc"_s,
                            u"in"_s,  u""_s,   u"deg"_s, u"furlong"_s, u" px"_s};
    for (const QString &n : numbers) {
        for (const QString &u : units)
            rows.append({u"font-size"_s, n + u, {}});
    }
    // The atoms are of different types on purpose, length, percentage, number and angle, so that
    // the pairs cover type errors as well as sums. 12px / 2 is a length, 2 / 12px is not, and 12px
    // + 2 mixes types.
    const QStringList atoms{u"12px"_s, u"1em"_s, u"50%"_s, u"2"_s, u"2rem"_s, u"1ex"_s, u"3deg"_s};
    for (const QString &a : atoms) {
        for (const QString &b : atoms) {
            // The last two operators have no spaces. In calc(12px+1em) the sign belongs to the
            // number after it, so two values stand side by side with no operator between them,
            // while * needs no space around it.
            for (const QString &op : {u" + "_s, u" - "_s, u" * "_s, u" / "_s, u"+"_s, u"*"_s})
                rows.append({u"font-size"_s, u"calc("_s + a + op + b + u")"_s, {}});
        }
    }
    // Some of these turn on a rule of the function. clamp(20px, 5px, 12px) gives 20px because the
    // lower bound wins over the upper, mod(-17px, 5px) gives 3px with the sign of the divisor,
    // rem(17px, -5px) gives 2px with the sign of the dividend, and round(2.5) goes up to 3, which
    // makes 12px of its row.
    const QStringList functions{
        u"calc(12)"_s,
        u"calc(10px+2px)"_s,
        u"calc(10px -2px)"_s,
        u"calc(10px - -2px)"_s,
        u"calc(12 / 16 * 1em)"_s,
        u"min(1em, 12px)"_s,
        u"max(1em, 12px, 5px)"_s,
        u"min()"_s,
        u"min(12px)"_s,
        u"min(1px, 1)"_s,
        u"clamp(1px, 50px, 12px)"_s,
        u"clamp(20px, 5px, 12px)"_s,
        u"clamp(none, 12px, none)"_s,
        u"clamp(1px, 12px)"_s,
        u"calc((1px + 2px) * 4)"_s,
        u"calc(12px * (2))"_s,
        u"calc(12px * calc(2))"_s,
        u"calc( 12px )"_s,
        u"CALC(12PX)"_s,
        u"calc(12px/**/+/**/2px)"_s,
        u"calc(12px\t+\t2px)"_s,
        u"calc(24px / 2px * 1px)"_s,
        u"calc(1px * 12px / 1px)"_s,
        u"hypot(3px, 4px)"_s,
        u"calc(hypot(3px, 4%))"_s,
        u"sqrt(144px)"_s,
        u"calc(sqrt(144) * 1px)"_s,
        u"calc(pow(2, 3) * 1px)"_s,
        u"calc(exp(1px))"_s,
        u"calc(exp(0) * 12px)"_s,
        u"calc(log(e) * 12px)"_s,
        u"calc(log(100, 10) * 6px)"_s,
        u"calc(abs(-12px))"_s,
        u"calc(sign(-12px) * -12px)"_s,
        u"calc(mod(17px, 5px))"_s,
        u"calc(mod(-17px, 5px))"_s,
        u"calc(rem(17px, -5px))"_s,
        u"round(12.4px)"_s,
        u"round(12.4px, 1px)"_s,
        u"round(up, 12.4px, 5px)"_s,
        u"round(down, 12.4px, 5px)"_s,
        u"round(to-zero, -12.4px, 5px)"_s,
        u"round(nearest, 12.5px, 1px)"_s,
        u"calc(round(2.5) * 4px)"_s,
        u"calc(sin(90deg) * 12px)"_s,
        u"calc(cos(pi) * -12px)"_s,
        u"calc(tan(45deg) * 12px)"_s,
        u"calc(sin(1.5707963) * 12px)"_s,
        u"calc(asin(1) / 1deg * 1px)"_s,
        u"calc(acos(0) / 1deg * 1px)"_s,
        u"calc(atan(1) / 1deg * 1px)"_s,
        u"calc(atan2(1px, 1px) / 1deg * 1px)"_s,
        u"calc(atan2(1px, 1deg))"_s,
        u"calc(progress(5px, 0px, 10px) * 20px)"_s,
        u"calc(1px * progress(1, 0, 2) * 12)"_s,
        u"calc(e * 1px)"_s,
        u"calc(pi)"_s,
        u"calc(-pi * -1px)"_s,
        u"calc(1px + e)"_s,
        u"calc(infinity * 1px)"_s,
        u"calc(InFiNiTy * 1px)"_s,
        u"calc(-infinity * 1px)"_s,
        u"calc(NaN * 1px)"_s,
        u"calc(1px / 0)"_s,
        u"calc(12px * -1)"_s,
        u"calc(12px, 1px)"_s,
        u"calc(1deg)"_s,
        u"calc(1s)"_s,
        u"calc(1em + 2px)"_s,
        u"calc(50% + 2px)"_s,
        u"calc(2rem)"_s,
        u"calc(.5em)"_s,
        u"calc(2 * 1ex)"_s,
        u"calc(2cap - 1ch)"_s,
        u"calc(1ic / 2)"_s,
        u"calc(10vw)"_s,
        u"calc(12px * sibling-count())"_s,
        u"calc(12px * 1e3 / 1000)"_s,
        u"calc()"_s,
        u"calc(12px +)"_s,
        u"calc(* 12px)"_s,
        u"calc(12px 2)"_s,
        u"calc(12px * 2px)"_s,
        u"calc([12px])"_s,
        u"calc(12furlong)"_s,
        u"calc(foo(12px))"_s,
        u"calc(var(--x))"_s,
        u"var(--size, 12px)"_s,
        u"var(size)"_s,
        u"var(-size)"_s,
        u"var(--size 12px)"_s,
        u"attr(data-size)"_s,
        u"calc(attr(data-size) * 1px)"_s,
        u"12 px"_s,
        u"12,5px"_s,
        u"12pz"_s,
        u"inherit"_s,
        u"larger"_s,
        u"medium"_s,
    };
    for (const QString &f : functions)
        rows.append({u"font-size"_s, f, {}});
    // Chromium keeps the old prefixed calc(), which no standard has.
    rows.append({u"font-size"_s, u"-webkit-calc(12px)"_s, false});
    return rows;
}

// Every number with every unit, and calculations of every pair of atoms.
QList<Row> generatedRows(const QString &property, const QStringList &atoms)
{
    // With the seven atoms that each caller passes this makes 119 rows of number and unit and 196
    // of pairs. The operators here are all spaced; the cases without spaces are in the callers'
    // own lists.
    QList<Row> rows;
    const QStringList numbers{u"0"_s, u"12"_s, u"-3"_s, u"1.5"_s, u".5"_s, u"1e1"_s, u"+2"_s};
    const QStringList units{u"px"_s,  u"pt"_s, u"em"_s,  u"rem"_s,     u"ex"_s, u"ch"_s,
                            u"cap"_s, u"ic"_s, u"%"_s,   u"q"_s,       u"mm"_s, u"pc"_s,
                            u"in"_s,  u""_s,   u"deg"_s, u"furlong"_s, u" px"_s};
    for (const QString &n : numbers) {
        for (const QString &u : units)
            rows.append({property, n + u, {}});
    }
    for (const QString &a : atoms) {
        for (const QString &b : atoms) {
            for (const QString &op : {u" + "_s, u" - "_s, u" * "_s, u" / "_s})
                rows.append({property, u"calc("_s + a + op + b + u")"_s, {}});
        }
    }
    return rows;
}

// Weights are plain numbers, so px and % among the atoms are there to give type errors, or to
// cancel out: 1px / 1px is a number again. The atom e is the constant of CSS calculations, not a
// unit.
QList<Row> weightRows()
{
    QList<Row> rows = generatedRows(
        u"font-weight"_s, {u"100"_s, u"2"_s, u"50%"_s, u"1px"_s, u"0.5"_s, u"e"_s, u"1e3"_s});
    // CSS takes a weight from 1 to 1000. A bare 1001 or 0 is out of range and refused, while a
    // calculation out of range, such as calc(2000), is valid and brought to the nearest end. In
    // calc(400 +100) the sign belongs to the second number, so no operator is left.
    for (const QString &v : {u"calc(2000)"_s,
                             u"calc(-5)"_s,
                             u"pow(2, 3)"_s,
                             u"calc(1.5 * 100)"_s,
                             u"calc(100 + 1px)"_s,
                             u"calc(sign(-1px) * 100 + 500)"_s,
                             u"calc(100%)"_s,
                             u"calc(infinity)"_s,
                             u"calc(nan)"_s,
                             u"calc(700)"_s,
                             u"min(900, 300)"_s,
                             u"clamp(1, 5000, 800)"_s,
                             u"calc(400 +100)"_s,
                             u"calc(1px / 1px * 600)"_s,
                             u"round(456.7, 100)"_s,
                             u"abs(-300)"_s,
                             u"calc(300deg)"_s,
                             u"700"_s,
                             u"1001"_s,
                             u"0"_s,
                             u"bold"_s,
                             u"calc(bold)"_s,
                             u"sqrt(250000)"_s})
        rows.append({u"font-weight"_s, v, {}});
    return rows;
}

// Used for line-height, letter-spacing and word-spacing alike, though they differ in what they
// take: a bare 2 is a line height but no spacing, and -1px is a spacing but no line height. The
// rows don't say which, as the browser's answer for each property does.
QList<Row> lengthRows(const QString &property, bool number)
{
    QList<Row> rows = generatedRows(
        property, {u"2px"_s, u"1em"_s, u"10%"_s, u"2"_s, u"1ex"_s, u"3deg"_s, u"-1px"_s});
    const QStringList values{u"normal"_s,
                             u"0"_s,
                             u"2px"_s,
                             u"-1px"_s,
                             u"0.1em"_s,
                             u"10%"_s,
                             u"-5%"_s,
                             u"2"_s,
                             u"1.5"_s,
                             u"-1"_s,
                             u"2 px"_s,
                             u"1,5"_s,
                             u"2pz"_s,
                             u"1ex"_s,
                             u"1ch"_s,
                             u"1cap"_s,
                             u"1ic"_s,
                             u"calc(2px)"_s,
                             u"calc(1em + 2px)"_s,
                             u"calc(10% + 1px)"_s,
                             u"calc(1.5)"_s,
                             u"calc(150%)"_s,
                             u"calc(-1)"_s,
                             u"calc(-2px)"_s,
                             u"calc(1 + 1px)"_s,
                             u"calc(2 * 1.5)"_s,
                             u"min(1em, 12px)"_s,
                             u"max(2px, 1ex)"_s,
                             u"calc(1px+1px)"_s,
                             u"calc(1deg)"_s,
                             u"clamp(1px, 1em, 3px)"_s,
                             u"calc(2 * 1ch)"_s,
                             u"var(--x)"_s,
                             u"var(x)"_s,
                             u"attr(data-x)"_s,
                             u"calc(infinity * 1px)"_s};
    for (const QString &v : values) {
        // The keyword is left out when the caller asks for numbers only.
        if (!number || v != u"normal"_s)
            rows.append({property, v, {}});
    }
    return rows;
}

// Valid forms stand beside near misses, such as light-dark() with one, two and three arguments.
// For these rows the test compares just whether the value is kept: a computed colour does not end
// in px, so no figure is taken from it.
QStringList colourValues()
{
    return {
        u"color(display-p3-linear 1 0 0)"_s,
        u"color(display-p3 1 0 0)"_s,
        u"color(srgb-linear 0.5 0.5 0.5)"_s,
        u"color(xyz 0.2 0.3 0.4)"_s,
        u"color(xyz-d50 0.2 0.3 0.4)"_s,
        u"color(xyz-d65 0.2 0.3 0.4 / 50%)"_s,
        u"color(rec2020 1 0 0)"_s,
        u"color(a98-rgb 1 0 0)"_s,
        u"color(prophoto-rgb 1 0 0)"_s,
        u"color(srgb 1 0)"_s,
        u"color(srgb 1 0 0 0)"_s,
        u"color(srgb 100% 0% none)"_s,
        u"color(foo 1 0 0)"_s,
        u"color(srgb calc(0.5 + 0.5) 0 0)"_s,
        u"contrast-color(red)"_s,
        u"contrast-color(rgb(0 0 0))"_s,
        u"contrast-color(red max)"_s,
        u"contrast-color()"_s,
        u"contrast-color(12px)"_s,
        u"rgb(calc(255), 0, 0)"_s,
        u"rgb(calc(255) 0 0)"_s,
        u"rgb(calc(50%), 0%, 0%)"_s,
        u"rgba(255, 0, 0, calc(0.5))"_s,
        u"rgb(calc(255px), 0, 0)"_s,
        u"hsl(calc(120deg), 100%, 50%)"_s,
        u"hsl(calc(120), 100%, 50%)"_s,
        u"hsl(120, calc(100%), 50%)"_s,
        u"color-mix(in srgb, red, blue)"_s,
        u"color-mix(in srgb, red 30%, blue)"_s,
        u"color-mix(in oklch longer hue, red, blue)"_s,
        u"color-mix(in srgb, red)"_s,
        u"color-mix(red, blue)"_s,
        u"color-mix(in foo, red, blue)"_s,
        u"color-mix(in srgb, red 120%, blue)"_s,
        u"color-mix(in srgb, red, 12px)"_s,
        u"color-mix(in srgb longer hue, red, blue)"_s,
        u"color-mix(in hsl, red, blue, green)"_s,
        u"light-dark(red, blue)"_s,
        u"light-dark(red)"_s,
        u"light-dark(red, blue, green)"_s,
        u"light-dark(red, 12px)"_s,
        u"rgb(from red r g b)"_s,
        u"rgb(from red r g b / alpha)"_s,
        u"hsl(from red h s l)"_s,
        u"oklch(from red l c h)"_s,
        u"rgb(from red x g b)"_s,
        u"rgb(from red calc(r / 2) g b)"_s,
        u"color(from red srgb r g b)"_s,
        u"rgb(255 0 0 / calc(50%))"_s,
        u"rgb(none 0 0)"_s,
        u"rgb(none, 0, 0)"_s,
        u"hwb(120 10% 10%)"_s,
        u"hwb(120, 10%, 10%)"_s,
        u"lab(50 20 30)"_s,
        u"oklab(0.5 0.1 0.1)"_s,
        u"AccentColor"_s,
        u"currentcolor"_s,
    };
}

// Marks the generated rows where chromium departs from the standards.
void markDepartures(QList<Row> &rows)
{
    // Rows are found by property and by the text of the value, so this has to run on the finished
    // list, and a change to the atoms or to the spacing of the operators can leave a departure
    // unmarked.
    for (Row &row : rows) {
        // Chromium cuts a line height's percentage to a whole one.
        if (row.property == u"line-height"_s && row.value == u"1.5%"_s)
            row.standardFigure = 0.24;
        // Both figures are in pixels, at the default font size of 16px: 1.5% is 0.24 and .5% is
        // 0.08. Cut to whole percentages they would be 0.16 and 0.
        if (row.property == u"line-height"_s && row.value == u".5%"_s)
            row.standardFigure = 0.08;
        // Chromium resolves a percentage in a division of lengths its own way, and keeps it
        // where the standards give no number or length.
        const bool percentDivision = row.value.contains(u"%"_s) && row.value.contains(u" / "_s);
        // A line height's percentage stands for a length, so 10% / 2px is a length over a length,
        // a plain number, and the value is kept. 10% / 3deg has no type that a line height can
        // take and is dropped. Divisions of 10% by 2 or by itself stay unmarked and are compared
        // with the browser.
        if (row.property == u"line-height"_s && percentDivision &&
            (row.value.contains(u"px"_s) || row.value.contains(u"em"_s) ||
             row.value.contains(u"ex"_s) || row.value.contains(u"deg"_s)))
            row.standardKeeps = !row.value.contains(u"deg"_s);
        // A weight has no length for a percentage to refer to, so neither 50% / 1px nor 1px / 50%
        // comes to a number.
        if (row.property == u"font-weight"_s && percentDivision && row.value.contains(u"px"_s))
            row.standardKeeps = false;
    }
}

// The order of this list is the order of the browser's answers, as the tests join the two by
// index. markDepartures comes last because it searches the rows of all the lists before it.
QList<Row> allRows()
{
    QList<Row> rows = fontSizeRows();
    rows += weightRows();
    rows += lengthRows(u"line-height"_s, false);
    rows += lengthRows(u"letter-spacing"_s, false);
    rows += lengthRows(u"word-spacing"_s, false);
    for (const QString &v :
         {u"underline calc(2px)"_s, u"underline calc(1em / 4)"_s, u"underline calc(10% + 1px)"_s,
          u"underline calc(2)"_s, u"underline min(1px, 3px) red"_s, u"underline 1ex"_s,
          u"underline calc(1px+1px)"_s})
        rows.append({u"text-decoration"_s, v, {}});
    // An oblique angle runs from -90deg to 90deg. 91deg is just outside and 0.25turn is exactly
    // 90deg; calc(100deg) asks what becomes of a calculation out of range, and calc(1px) is of the
    // wrong type.
    for (const QString &v : {u"oblique 10deg"_s, u"oblique calc(100deg)"_s, u"oblique calc(1px)"_s,
                             u"oblique calc(1rad)"_s, u"oblique 91deg"_s, u"oblique 0.25turn"_s})
        rows.append({u"font-style"_s, v, {}});
    for (const QString &v : colourValues())
        rows.append({u"color"_s, v, {}});
    // Chromium keeps keywords of its own.
    rows.append({u"color"_s, u"-webkit-link"_s, false});
    rows.append({u"color"_s, u"-webkit-activelink"_s, false});
    rows.append({u"font-size"_s, u"-webkit-xxx-large"_s, false});
    // A family name to the standards, a keyword to chromium: kept either way.
    rows.append({u"font-family"_s, u"-webkit-body"_s, {}});
    // Chromium compares the angle's number with 90 whatever its unit.
    rows.append({u"font-style"_s, u"oblique 100grad"_s, true});
    // 2rad is about 114.6deg and so out of range, though its number is below 90. The 100grad of
    // the row before is exactly 90deg and in range, though its number is above 90.
    rows.append({u"font-style"_s, u"oblique 2rad"_s, false});
    // The two error keywords are line values that CSS does not let stand with underline, but a
    // style and a colour may go with them. The rows are unmarked, so the browser confirms it.
    for (const QString &v :
         {u"spelling-error"_s, u"wavy grammar-error red"_s, u"spelling-error underline"_s})
        rows.append({u"text-decoration"_s, v, {}});
    markDepartures(rows);
    return rows;
}

// The property whose computed value holds a row's figure.
QString computedProperty(const QString &property)
{
    // The shorthand's own computed value mixes line, style, colour and thickness, and pixels()
    // could not read it. The thickness alone is what engineFigure returns for this property.
    return property == u"text-decoration"_s ? u"text-decoration-thickness"_s : property;
}

// A pixel figure as getComputedStyle writes it; nothing for a keyword or a percentage.
std::optional<double> pixels(const QString &text)
{
    // 12.5px gives 12.5. normal, auto, 10% and rgb(0, 0, 0) give nothing, which the caller takes
    // to mean that there is no figure to compare, not that the row failed.
    if (!text.endsWith(u"px"_s))
        return std::nullopt;
    bool ok = false;
    const double px = text.chopped(2).toDouble(&ok);
    return ok ? std::optional<double>(px) : std::nullopt;
}

// The engine's figure for a kept row, as the browser would compute it.
std::optional<double> engineFigure(const Row &row, const ComputedStyle &style)
{
    // A size past the engine's limit, as calc(infinity * 1px) makes, is flagged in the style and
    // stands here as the limit itself, so that it can be compared with a finite figure.
    if (row.property == u"font-size"_s)
        return style.fontSizeTooLarge ? CssValues::largestFontSizePx : style.fontSizePx;
    // The weight is read from the value directly and does not go through the computed style,
    // unlike the other figures.
    if (row.property == u"font-weight"_s)
        return CssValues::fontWeight(row.value);
    if (row.property == u"line-height"_s)
        return style.lineHeight;
    if (row.property == u"letter-spacing"_s)
        return style.letterSpacing;
    if (row.property == u"word-spacing"_s)
        return style.wordSpacing;
    return style.decorationThickness;
}

// A value the page fills in: the engine gives no figure for it.
bool pageDecides(const QString &value)
{
    // A width in vw depends on the window and sibling-count() on the element's place in the page.
    // This excuses such a row from the comparison of figures alone: whether the value is kept is
    // compared before this is asked.
    return CssValues::holdsSubstitution(value) || value.contains(u"vw"_s) ||
           value.contains(u"sibling"_s);
}

// This machine's fonts, with the face the browser draws its default text in as the face of
// serif, its default family.
class BrowserDefaultCatalogue : public QtFontCatalogue
{
public:
    // Empty until initTestCase has asked the browser which face it drew the page's text in. No
    // style may be computed with this catalogue before that, or serif would have no face.
    QString defaultFace;
    QString genericFace(QStringView generic) const override
    {
        return generic == u"serif"_s ? defaultFace : QtFontCatalogue::genericFace(generic);
    }
};

} // namespace

// initTestCase asks the browser about the whole table once and stores the answers, and
// engineReadsAsTheBrowser then works from them without touching the page.
// incompleteValueLosesWhatFollows shares only the running browser: it opens a page of its own for
// each data row, which is harmless to the stored answers.
class BrowserValuesTest : public QObject
{
    Q_OBJECT

private:
    ChromiumOracle m_oracle;
    QList<Row> m_rows;
    // Entry k answers m_rows[k] and is a pair: whether the declaration was kept, then the computed
    // value as text.
    QJsonArray m_answers;
    BrowserDefaultCatalogue m_fonts;

private slots:
    // Every row is asked in one script: set alone on an element, kept or not, and computed.
    void initTestCase()
    {
        m_rows = allRows();
        QVERIFY2(m_oracle.start(), qPrintable(m_oracle.error()));
        QVERIFY2(m_oracle.open(u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                               "<body><div><p id=\"p\">x</p></div></body></html>"_s),
                 qPrintable(m_oracle.error()));
        // The paragraph sits in this div and inherits its font, so the face the browser used for
        // the one letter is the face that ex, ch, cap and ic are measured by in the rows.
        const QList<orvanta::model::test::ElementReport> parent = m_oracle.inspect(u"div"_s, {});
        QVERIFY2(parent.size() == 1, qPrintable(m_oracle.error()));
        m_fonts.defaultFace = parent[0].primaryFamily();
        QVERIFY(!m_fonts.defaultFace.isEmpty());
        // Without the face's measures the engine could not work out the font-relative units, and
        // many rows would fail for a reason that has nothing to do with how values are read.
        QVERIFY2(m_fonts.faceMetrics(m_fonts.defaultFace),
                 "the browser's default face has no measures here");
        QJsonArray table;
        // Each row goes over as three strings: the property to set, its value, and the property to
        // read back. They are written as JSON, which quotes the values and can stand in the script
        // as an array literal.
        for (const Row &row : std::as_const(m_rows))
            table.append(QJsonArray{row.property, row.value, computedProperty(row.property)});
        // The style attribute is cleared before each row because setProperty leaves the old
        // declaration in place when it refuses a value: a dropped row would otherwise look kept,
        // with the figure of the row before. The result comes back as one JSON string, which is
        // parsed below.
        const QString script =
            u"(() => { const rows = "_s +
            QString::fromUtf8(QJsonDocument(table).toJson(QJsonDocument::Compact)) +
            uR"(; const p = document.getElementById('p'); const out = [];
for (const [property, value, computed] of rows) {
  p.removeAttribute('style');
  p.style.setProperty(property, value);
  const kept = p.style.getPropertyValue(property) !== '';
  out.push([kept, getComputedStyle(p).getPropertyValue(computed)]);
}
p.removeAttribute('style');
return JSON.stringify(out); })())"_s;
        QJsonValue answer;
        QVERIFY2(m_oracle.evaluate(script, &answer), qPrintable(m_oracle.error()));
        m_answers = QJsonDocument::fromJson(answer.toString().toUtf8()).array();
        // An answer that does not parse gives an empty array and stops the run here, before a test
        // indexes into it.
        QCOMPARE(m_answers.size(), m_rows.size());
    }

    void engineReadsAsTheBrowser_data()
    {
        QTest::addColumn<int>("index");
        // The index picks the row, not the tag, since tags can repeat: line-height: 0 comes both
        // from the generated rows and from the list of single values. The value is passed as an
        // argument of the format because some values hold a percent sign.
        for (qsizetype k = 0; k < m_rows.size(); ++k)
            QTest::addRow("%s: %s", qPrintable(m_rows[k].property), qPrintable(m_rows[k].value))
                << int(k);
    }
    void incompleteValueLosesWhatFollows_data();
    void incompleteValueLosesWhatFollows();

    void engineReadsAsTheBrowser()
    {
        QFETCH(int, index);
        const Row &row = m_rows[index];
        const QJsonArray answer = m_answers[index].toArray();
        const bool browserKeeps = answer[0].toBool();
        const QString browserComputed = answer[1].toString();
        // A null pointer means that the engine keeps the value; otherwise it is the reason shown
        // if the two disagree.
        const char *why = CssValues::whyDropped(row.property, row.value);
        const bool engineKeeps = why == nullptr;
        if (row.standardKeeps) {
            QCOMPARE(engineKeeps, *row.standardKeeps);
            return;
        }
        if (row.standardFigure) {
            QVERIFY(engineKeeps);
            const ComputedStyle style =
                computeStyle(QList<CssDeclaration>{{row.property, row.value}}, m_fonts);
            const std::optional<double> figure = engineFigure(row, style);
            QVERIFY(figure);
            // The bound is this tight because the expected figure is exact and has not been
            // through the browser's rounding.
            QVERIFY2(std::abs(*figure - *row.standardFigure) < 1e-9,
                     qPrintable(QString::number(*figure)));
            return;
        }
        QVERIFY2(engineKeeps == browserKeeps,
                 qPrintable(u"browser %1 it, the engine %2 (%3)"_s.arg(
                     browserKeeps ? u"keeps"_s : u"drops"_s, engineKeeps ? u"keeps"_s : u"drops"_s,
                     QString::fromUtf8(why ? why : ""))));
        // Past this point both sides keep the value and only the figure is left to compare. The
        // two font properties named here have none in pixels.
        if (!engineKeeps || pageDecides(row.value) || row.property == u"font-style"_s ||
            row.property == u"font-family"_s)
            return;
        const ComputedStyle style =
            computeStyle(QList<CssDeclaration>{{row.property, row.value}}, m_fonts);
        // A computed weight is a bare number such as 700, which pixels() would turn away for want
        // of a unit.
        const std::optional<double> browser = row.property == u"font-weight"_s
                                                  ? std::optional(browserComputed.toDouble())
                                                  : pixels(browserComputed);
        // A spacing or thickness that the browser keeps as a percentage has no figure there.
        if (!browser)
            return;
        const std::optional<double> engine = engineFigure(row, style);
        QVERIFY2(engine, qPrintable(u"no figure; the browser computes "_s + browserComputed));
        // The browser's figures are floats written to six digits; the face's measures are
        // read from the same file through another library.
        const bool faceUnit = row.value.contains(u"ex"_s) || row.value.contains(u"ch"_s) ||
                              row.value.contains(u"cap"_s) || row.value.contains(u"ic"_s);
        // Lengths other than the font size are laid out in 1/64 px.
        const double layoutUnit = row.property == u"font-size"_s ? 0 : 1.0 / 64;
        // The relative part never shrinks below that of 1px, so a figure of 0 still has some room.
        // A font size of 12px may differ by 0.00012, and one of 12px given in ex by 0.012. For a
        // letter spacing of 2px the layout unit of 0.015625 is the larger and decides.
        const double tolerance =
            std::max(layoutUnit, (faceUnit ? 1e-3 : 1e-5) * std::max(1.0, std::abs(*browser)));
        // Font sizes above the limit are compared as the limit, while the message below prints the
        // engine's figure uncut.
        const double shown = row.property == u"font-size"_s
                                 ? std::min(*engine, CssValues::largestFontSizePx)
                                 : *engine;
        QVERIFY2(std::abs(shown - *browser) <= tolerance,
                 qPrintable(u"engine %1, browser %2"_s.arg(*engine).arg(browserComputed)));
    }
};

// An incomplete value in a rule line, as Save writes it among other lines: what the browser
// still applies of the rule and of the lines after it is what the engine keeps.
void BrowserValuesTest::incompleteValueLosesWhatFollows_data()
{
    // A row gives no expected result: the browser shows what is lost, and the engine has to agree.
    // The first and last rows are complete values, so that the test also covers a rule that loses
    // nothing.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("complete") << int(Field::FontSize) << u"12px"_s;
    // In CSS an open bracket takes in everything up to its match, semicolons and braces included,
    // so the rules after this one can go with it. An unclosed quote ends at the line break
    // instead.
    QTest::newRow("open bracket") << int(Field::FontSize) << u"calc(12px"_s;
    QTest::newRow("open square bracket") << int(Field::FontWeight) << u"[bold"_s;
    QTest::newRow("open quote") << int(Field::FontSize) << u"'12px"_s;
    // The value ends in a single backslash, which in CSS escapes the character after it. The next
    // row ends in two, where the second is the one escaped and what follows is left alone.
    QTest::newRow("trailing backslash") << int(Field::FontWeight) << u"bold\\"_s;
    QTest::newRow("escaped backslash") << int(Field::FontWeight) << u"bold\\\\"_s;
    QTest::newRow("closed") << int(Field::FontSize) << u"calc((12px))"_s;
}

void BrowserValuesTest::incompleteValueLosesWhatFollows()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    // The size, weight, spacing and colour all differ from the browser's defaults, so that a
    // declaration which takes effect can be told from one that was lost. The value under test
    // replaces the size or the weight, and the fields around it show how far the loss reaches.
    StyleRule first = ruleOf(u"p", u"a",
                             {{Field::FontFamily, u"serif"_s},
                              {Field::FontSize, u"14px"_s},
                              {Field::FontWeight, u"bold"_s},
                              {Field::LetterSpacing, u"3px"_s},
                              {Field::FontColor, u"#ff0000"_s}});
    StyleRuleView(first).setField(Field(field), value);
    // The two rules after it also have sizes of their own, 20px and 30px against the default 16px,
    // and serve to show whether the loss goes beyond the first rule.
    const QList<StyleRule> rules{first, ruleOf(u"p", u"b", {{Field::FontSize, u"20px"_s}}),
                                 ruleOf(u"p", u"c", {{Field::FontSize, u"30px"_s}})};
    QString sheet;
    for (const StyleRule &rule : rules)
        sheet += StyleSheetFormat::ruleLine(rule) + u'\n';
    // The HTML parser ends the style element at its end tag whatever is still open in the CSS, so
    // the three paragraphs exist even when the sheet is cut short.
    QVERIFY2(m_oracle.open(u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>\n"_s +
                           sheet +
                           u"</style></head><body><p class=\"a\">x</p><p class=\"b\">x</p>"
                           "<p class=\"c\">x</p></body></html>"_s),
             qPrintable(m_oracle.error()));
    // What each property is when the browser's default stands.
    const QHash<QString, QString> defaults{{u"font-size"_s, u"16px"_s},
                                           {u"font-weight"_s, u"400"_s},
                                           {u"letter-spacing"_s, u"normal"_s},
                                           {u"color"_s, u"rgb(0, 0, 0)"_s}};
    // The reports are used by position, first to third paragraph. The order of the property names
    // does not matter, since the values are looked up by name.
    const QList<orvanta::model::test::ElementReport> reports =
        m_oracle.inspect(u"p"_s, defaults.keys());
    QCOMPARE(reports.size(), 3);

    const QList<CssDeclaration> declarations = ruleDeclarations(first);
    const KeptDeclarations kept(declarations);
    bool rest = false;
    for (qsizetype k = 0; k < declarations.size(); ++k) {
        const QString &property = declarations[k].property;
        // This stands before the check for a known default, so that a declaration the page can't
        // show, such as the font family, still counts. Once set, the flag stays set for the rest
        // of the rule.
        rest = rest || CssValues::lossAfter(declarations[k].value) == CssValues::Loss::Rest;
        if (!defaults.contains(property))
            continue;
        // Being applied is inferred from a computed value other than the default, which is why a
        // test value equal to its default would be read as dropped.
        const bool applied = reports[0].computed.value(property) != defaults.value(property);
        QVERIFY2(applied == !kept.whyDropped(k),
                 qPrintable(u"%1: the browser %2 it"_s.arg(
                     property, applied ? u"applies"_s : u"does not apply"_s)));
    }
    // Both later rules share one fate: if any value of the first rule loses the rest of the sheet,
    // they fall back to 16px, and otherwise each has its own size.
    QCOMPARE(reports[1].computed.value(u"font-size"_s), rest ? u"16px"_s : u"20px"_s);
    QCOMPARE(reports[2].computed.value(u"font-size"_s), rest ? u"16px"_s : u"30px"_s);
}

int main(int argc, char **argv)
{
    // The application is made before the test object and outlives it, as Qt's font classes need a
    // QGuiApplication to exist.
    QGuiApplication app(argc, argv);
    BrowserValuesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser_values.moc"
