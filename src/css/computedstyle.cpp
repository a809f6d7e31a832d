#include "computedstyle.h"

#include "cssdeclarations.h"
#include "csstokens.h"
#include "cssvalues.h"
#include "drawnfaces.h"
#include "elementdefaults.h"
#include "layers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta::css {

using namespace orvanta::model;

using CssTokens::Token;
using CssTokens::Tokens;

namespace {

// The tokens of a kept value; empty when the value is a CSS-wide keyword (the parent, the
// page, gives the default) or holds a variable, which only the page fills in.
Tokens ownTokens(QStringView value)
{
    const QStringView v = CssValues::withoutImportant(value);
    Tokens t;
    if (CssValues::holdsSubstitution(v) || CssTokens::tokenize(v, t))
        return {};
    if (t.size() == 1 && CssTokens::isCssWideKeyword(t[0]))
        return {};
    return t;
}

// A number as a browser reads it: Chromium keeps the numbers of a style sheet as floats,
// and reads a larger one (1e999) as the largest float. Times a font size it stays finite.
double browserNumber(double number)
{
    constexpr double largest = std::numeric_limits<float>::max();
    return std::clamp(number, -largest, largest);
}

// A length as a browser lays it out: no longer than its layout's longest either way.
double laidOut(double px)
{
    return std::clamp(px, -CssValues::largestLengthPx, CssValues::largestLengthPx);
}

// The sizes of the units for an element whose font size is em pixels in a face of these
// measures.
CssMath::Context unitsOf(double em, const FaceMetrics &face)
{
    CssMath::Context c;
    c.em = em;
    c.percent = em;
    c.ex = face.xHeight * em;
    c.ch = face.zeroAdvance * em;
    c.cap = face.capHeight * em;
    c.ic = face.ideographAdvance * em;
    return c;
}

// A length in pixels for an element of these units, as a browser lays it out; nothing for a
// value that the page decides or that is no length. A calculation takes percentages of
// the em.
std::optional<double> lengthPx(const Token &t, const CssMath::Context &units)
{
    if (t.kind == Token::Kind::Number && t.number == 0)
        return 0;
    if (CssTokens::isMathFunction(t)) {
        const std::optional<CssMath::Value> v =
            CssMath::read(t, CssMath::Percentages::Length, units);
        if (!v || !v->value || !v->type.is(CssMath::Type::Length))
            return std::nullopt;
        return laidOut(browserNumber(*v->value));
    }
    if (t.kind != Token::Kind::Dimension)
        return std::nullopt;
    const std::optional<double> px = CssMath::lengthUnitPx(t.text, units);
    return px ? std::optional<double>(laidOut(browserNumber(t.number) * *px)) : std::nullopt;
}

std::optional<CssColor4::Color> colourOf(QStringView value)
{
    const std::optional<CssColor4::Color> c = CssColor4::parse(value);
    if (!c || c->kind != CssColor4::Color::Kind::Rgb)
        return std::nullopt;
    return c;
}

// A colour property's winning value as the element takes it.
ComputedStyle::Paint paintOf(std::optional<QStringView> value)
{
    ComputedStyle::Paint paint;
    if (!value)
        return paint;
    const QStringView v = CssValues::withoutImportant(*value);
    if (ownTokens(*value).isEmpty()) {
        // A CSS-wide keyword gives the default; a variable only the page can fill in.
        paint.source = CssValues::holdsSubstitution(v) ? ComputedStyle::Paint::Source::Unknown
                                                       : ComputedStyle::Paint::Source::Unset;
        return paint;
    }
    const std::optional<CssColor4::Color> c = CssColor4::parse(v);
    if (!c || c->kind == CssColor4::Color::Kind::Contextual) {
        paint.source = ComputedStyle::Paint::Source::Unknown;
        return paint;
    }
    paint.source = ComputedStyle::Paint::Source::Value;
    paint.color = *c;
    return paint;
}

// The faces a browser draws the list with, in its order, the first being the one it draws
// the text in; its default face when none of the list has one. A face named like a generic
// keyword is quoted, as it is a family of that name.
void applyFamilies(QStringView value, const FontCatalogue &fonts, ComputedStyle &style)
{
    const DrawnFaces drawn = drawnFaces(familyEntries(value), fonts);
    const auto add = [&style](const QString &face) {
        const QString family =
            FontCatalogue::isGenericFamily(face) ? QString(u'"' + face + u'"') : face;
        if (!face.isEmpty() && !style.families.contains(family))
            style.families << family;
    };
    for (const DrawnEntry &entry : drawn.entries)
        add(entry.face);
    add(drawn.face);
}

void applyStyle(const Tokens &t, ComputedStyle &style)
{
    style.fontStyle = ComputedStyle::FontStyle::Normal;
    if (t.isEmpty())
        return;
    if (t[0].isIdent(u"italic"))
        style.fontStyle = ComputedStyle::FontStyle::Italic;
    else if (t[0].isIdent(u"oblique"))
        style.fontStyle = ComputedStyle::FontStyle::Oblique;
}

// The shorthand sets every part of the decoration, the element's own line included: what
// it leaves out is the initial value.
void applyDecoration(const Tokens &t, const CssMath::Context &units, ComputedStyle &style)
{
    const double em = units.em;
    style.decorationLines = ComputedStyle::NoLine;
    style.decorationStyle = ComputedStyle::DecorationStyle::Solid;
    style.decorationColor.reset();
    style.decorationThickness.reset();
    for (const Token &token : t) {
        if (token.isIdent(u"underline"))
            style.decorationLines |= ComputedStyle::Underline;
        else if (token.isIdent(u"overline"))
            style.decorationLines |= ComputedStyle::Overline;
        else if (token.isIdent(u"line-through"))
            style.decorationLines |= ComputedStyle::LineThrough;
        else if (token.isIdent(u"solid"))
            style.decorationStyle = ComputedStyle::DecorationStyle::Solid;
        else if (token.isIdent(u"double"))
            style.decorationStyle = ComputedStyle::DecorationStyle::Double;
        else if (token.isIdent(u"dotted"))
            style.decorationStyle = ComputedStyle::DecorationStyle::Dotted;
        else if (token.isIdent(u"dashed"))
            style.decorationStyle = ComputedStyle::DecorationStyle::Dashed;
        else if (token.isIdent(u"wavy"))
            style.decorationStyle = ComputedStyle::DecorationStyle::Wavy;
        else if (token.kind == Token::Kind::Percentage)
            style.decorationThickness = laidOut(em * browserNumber(token.number) / 100);
        else if (const std::optional<double> px = lengthPx(token, units))
            style.decorationThickness = *px;
        else if (const std::optional<CssColor4::Color> colour = colourOf(token.whole))
            style.decorationColor = *colour;
    }
}

void applyLineHeight(const Tokens &t, const CssMath::Context &units, ComputedStyle &style)
{
    if (t.size() != 1)
        return;
    const double em = units.em;
    if (t[0].kind == Token::Kind::Number) {
        style.lineHeight = laidOut(browserNumber(t[0].number) * em);
    } else if (t[0].kind == Token::Kind::Percentage) {
        style.lineHeight = laidOut(browserNumber(t[0].number) * em / 100);
    } else if (CssTokens::isMathFunction(t[0])) {
        // A number is a multiple of the em; below 0 is clamped to it.
        const std::optional<CssMath::Value> v =
            CssMath::read(t[0], CssMath::Percentages::Length, units);
        if (v && v->value && v->type.isNumber())
            style.lineHeight = laidOut(browserNumber(std::max(0.0, *v->value)) * em);
        else if (v && v->value && v->type.is(CssMath::Type::Length))
            style.lineHeight = laidOut(browserNumber(std::max(0.0, *v->value)));
    } else if (const std::optional<double> px = lengthPx(t[0], units)) {
        style.lineHeight = *px;
    }
}

double spacingPx(const Tokens &t, const CssMath::Context &units)
{
    if (t.size() != 1)
        return 0;
    if (t[0].kind == Token::Kind::Percentage)
        return laidOut(browserNumber(t[0].number) * units.em / 100);
    return lengthPx(t[0], units).value_or(0);
}

// The face the element's text is drawn in, as the browser resolves the list: its default
// face where nothing of the list has one.
QString drawnFace(std::optional<QStringView> family, const FontCatalogue &fonts)
{
    return drawnFaces(familyEntries(family.value_or(QStringView())), fonts).face;
}

// Whether a value may hold a unit that the face's measures give (ex, ch, cap, ic): only
// then are they looked up.
bool mayNeedFace(std::optional<QStringView> value)
{
    if (!value)
        return false;
    for (const QStringView unit : {u"ex", u"ch", u"cap", u"ic"}) {
        if (value->contains(unit, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

FaceMetrics metricsOf(const QString &face, const FontCatalogue &fonts)
{
    return face.isEmpty() ? FaceMetrics() : fonts.faceMetrics(face).value_or(FaceMetrics());
}

// revert and revert-layer give the element back its own default: the sheet's rules stand in
// no layer of their own. The other CSS-wide keywords give the parent's value or the
// initial one, which on the page are the browser's defaults.
bool givesElementDefault(std::optional<QStringView> value)
{
    return !value || CssValues::revertsToElement(*value);
}

// Chromium gives the keyword sizes of a monospace-only list from a table of its own, and
// scales the sizes that follow from the default one by 13/16.
constexpr QStringView sizeKeywords[] = {u"xx-small", u"x-small", u"small",    u"medium",
                                        u"large",    u"x-large", u"xx-large", u"xxx-large"};
constexpr double monospaceKeywordPx[] = {9, 10, 12, 13, 16, 20, 26, 39};

std::optional<double> fontSizeOf(QStringView value, bool monospace, const CssMath::Context &units)
{
    const std::optional<double> px = CssValues::fontSizePx(value, units);
    Tokens t;
    if (!monospace || !px || CssTokens::tokenize(CssValues::withoutImportant(value), t) ||
        t.size() != 1)
        return px;
    const Token &s = t[0];
    for (size_t k = 0; k < std::size(sizeKeywords); ++k) {
        if (s.isIdent(sizeKeywords[k]))
            return monospaceKeywordPx[k];
    }
    const bool fromDefault =
        s.kind == Token::Kind::Percentage || CssTokens::isCssWideKeyword(s) ||
        s.isIdent(u"larger") || s.isIdent(u"smaller") || s.isIdent(u"math") ||
        (s.kind == Token::Kind::Dimension && s.text.compare(u"em", Qt::CaseInsensitive) == 0);
    return fromDefault ? *px * defaultMonospaceSizePx / defaultFontSizePx : *px;
}

// Exactly the generic monospace, as Chromium tells a monospace-only list: "monospace,
// monospace" and a quoted "monospace" are not.
bool isMonospaceOnly(const Tokens &t)
{
    return t.size() == 1 && t[0].isIdent(u"monospace");
}

ComputedStyle::Paint defaultPaint(const std::optional<CssColor4::Color> &color)
{
    ComputedStyle::Paint paint;
    if (color) {
        paint.source = ComputedStyle::Paint::Source::Value;
        paint.color = *color;
    }
    return paint;
}

} // namespace

SheetFonts::Request sheetFontRequest(const ComputedStyle &style)
{
    using FontStyle = ComputedStyle::FontStyle;
    return {std::clamp(style.weight, 1, 1000),
            style.fontStyle == FontStyle::Italic    ? SheetFonts::Slope::Italic
            : style.fontStyle == FontStyle::Oblique ? SheetFonts::Slope::Oblique
                                                    : SheetFonts::Slope::Normal};
}

double ComputedStyle::drawnPixelSize() const
{
    // A browser draws no text larger than its largest size, also where the size is too
    // large to compute.
    if (fontSizeTooLarge)
        return CssValues::largestFontSizePx;
    return std::min(fontSizePx.value_or(16), CssValues::largestFontSizePx);
}

ComputedStyle computeStyle(QStringView element, const KeptDeclarations &declarations,
                           const FontCatalogue &fonts, FontList fontList)
{
    const ElementDefaults &defaults = elementDefaults(element);
    // The rule's value of a property; nothing where the element keeps its default.
    const auto kept = [&declarations](QStringView property) -> std::optional<QStringView> {
        const std::optional<QStringView> value = declarations.value(property);
        return givesElementDefault(value) ? std::nullopt : value;
    };
    ComputedStyle style;
    bool monospace = defaults.monospace;
    const auto family = kept(u"font-family");
    if (family)
        monospace = isMonospaceOnly(ownTokens(*family));
    // Where the rule leaves the list to the element, the element's own family holds.
    if (fontList == FontList::Resolve)
        applyFamilies(family               ? *family
                      : defaults.monospace ? QStringView(u"monospace")
                                           : QStringView(),
                      fonts, style);
    // The font size comes first: the other lengths in em are the element's own size.
    // The units of the font size are the parent's, which has the browser's default font.
    if (const auto size = kept(u"font-size")) {
        const FaceMetrics parent =
            mayNeedFace(size) ? metricsOf(fonts.genericFace(u"serif"), fonts) : FaceMetrics();
        style.fontSizePx = fontSizeOf(*size, monospace, unitsOf(16, parent));
        if (style.fontSizePx && !std::isfinite(*style.fontSizePx)) {
            style.fontSizePx.reset();
            style.fontSizeTooLarge = true;
        }
    } else {
        style.fontSizePx =
            defaults.fontSizeFactor * (monospace ? defaultMonospaceSizePx : defaultFontSizePx);
    }
    const double em = style.drawnPixelSize();
    style.weight = defaults.weight.value_or(400);
    const bool needsFace =
        mayNeedFace(kept(u"text-decoration")) || mayNeedFace(kept(u"line-height")) ||
        mayNeedFace(kept(u"letter-spacing")) || mayNeedFace(kept(u"word-spacing"));
    const QString face = !needsFace           ? QString()
                         : family             ? drawnFace(family, fonts)
                         : defaults.monospace ? fonts.genericFace(u"monospace")
                                              : drawnFace(std::nullopt, fonts);
    const CssMath::Context units = unitsOf(em, needsFace ? metricsOf(face, fonts) : FaceMetrics());
    if (const auto weight = kept(u"font-weight"))
        style.weight = int(CssValues::fontWeight(*weight));
    if (defaults.italic)
        style.fontStyle = ComputedStyle::FontStyle::Italic;
    if (const auto fontStyle = kept(u"font-style"))
        applyStyle(ownTokens(*fontStyle), style);
    style.decorationLines = defaults.decorationLines;
    if (const auto decoration = kept(u"text-decoration"))
        applyDecoration(ownTokens(*decoration), units, style);
    if (const auto lineHeight = kept(u"line-height"))
        applyLineHeight(ownTokens(*lineHeight), units, style);
    if (const auto spacing = kept(u"letter-spacing"))
        style.letterSpacing = spacingPx(ownTokens(*spacing), units);
    if (const auto spacing = kept(u"word-spacing"))
        style.wordSpacing = spacingPx(ownTokens(*spacing), units);
    const auto colour = kept(u"color");
    style.color = colour ? paintOf(colour) : defaultPaint(defaults.color);
    const auto background = kept(u"background-color");
    style.backgroundColor =
        background ? paintOf(background) : defaultPaint(defaults.backgroundColor);
    style.verticalAlign = defaults.verticalAlign;
    return style;
}

ComputedStyle computeStyle(QStringView element, const QList<CssDeclaration> &declarations,
                           const FontCatalogue &fonts, FontList fontList)
{
    return computeStyle(element, KeptDeclarations(declarations), fonts, fontList);
}

ComputedStyle computeStyle(const KeptDeclarations &declarations, const FontCatalogue &fonts,
                           FontList fontList)
{
    return computeStyle(QStringView(), declarations, fonts, fontList);
}

ComputedStyle computeStyle(const QList<CssDeclaration> &declarations, const FontCatalogue &fonts,
                           FontList fontList)
{
    return computeStyle(QStringView(), KeptDeclarations(declarations), fonts, fontList);
}

} // namespace orvanta::css
