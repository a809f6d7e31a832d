#include "computedstyle.h"

#include "cssdeclarations.h"
#include "csstokens.h"
#include "cssvalues.h"
#include "drawnfaces.h"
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
    if (v.contains(u"var(", Qt::CaseInsensitive) || v.contains(u"env(", Qt::CaseInsensitive) ||
        CssTokens::tokenize(v, t))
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

// A length in pixels for an element whose font size is em pixels, as a browser lays it out;
// nothing for a value that the page decides or that is no length.
std::optional<double> lengthPx(const Token &t, double em)
{
    if (t.kind == Token::Kind::Number && t.number == 0)
        return 0;
    if (t.kind != Token::Kind::Dimension)
        return std::nullopt;
    if (t.text.compare(u"em", Qt::CaseInsensitive) == 0)
        return laidOut(browserNumber(t.number) * em);
    // Without the face's measurements, CSS takes half an em for ex and ch.
    if (t.text.compare(u"ex", Qt::CaseInsensitive) == 0 ||
        t.text.compare(u"ch", Qt::CaseInsensitive) == 0)
        return laidOut(browserNumber(t.number) * em / 2);
    // The other units do not depend on the element: the font size's conversion applies
    // (rem against the default 16 px), infinite only for a number a float cannot hold.
    const std::optional<double> px = CssValues::fontSizePx(t.whole);
    return px ? std::optional<double>(laidOut(*px)) : std::nullopt;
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
        paint.source =
            v.contains(u"var(", Qt::CaseInsensitive) || v.contains(u"env(", Qt::CaseInsensitive)
                ? ComputedStyle::Paint::Source::Unknown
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
    if (t.isEmpty())
        return;
    if (t[0].isIdent(u"italic"))
        style.fontStyle = ComputedStyle::FontStyle::Italic;
    else if (t[0].isIdent(u"oblique"))
        style.fontStyle = ComputedStyle::FontStyle::Oblique;
}

void applyDecoration(const Tokens &t, double em, ComputedStyle &style)
{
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
        else if (const std::optional<double> px = lengthPx(token, em))
            style.decorationThickness = *px;
        else if (const std::optional<CssColor4::Color> colour = colourOf(token.whole))
            style.decorationColor = *colour;
    }
}

void applyLineHeight(const Tokens &t, double em, ComputedStyle &style)
{
    if (t.size() != 1)
        return;
    if (t[0].kind == Token::Kind::Number)
        style.lineHeight = laidOut(browserNumber(t[0].number) * em);
    else if (t[0].kind == Token::Kind::Percentage)
        style.lineHeight = laidOut(browserNumber(t[0].number) * em / 100);
    else if (const std::optional<double> px = lengthPx(t[0], em))
        style.lineHeight = *px;
}

double spacingPx(const Tokens &t, double em)
{
    if (t.size() != 1)
        return 0;
    return lengthPx(t[0], em).value_or(0);
}

} // namespace

double ComputedStyle::drawnPixelSize() const
{
    // A browser draws no text larger than its largest size, also where the size is too
    // large to compute.
    if (fontSizeTooLarge)
        return CssValues::largestFontSizePx;
    return std::min(fontSizePx.value_or(16), CssValues::largestFontSizePx);
}

ComputedStyle computeStyle(const KeptDeclarations &declarations, const FontCatalogue &fonts,
                           FontList fontList)
{
    const auto kept = [&declarations](QStringView property) {
        return declarations.value(property);
    };
    ComputedStyle style;
    if (fontList == FontList::Resolve)
        applyFamilies(kept(u"font-family").value_or(QStringView()), fonts, style);
    // The font size comes first: the other lengths in em are the element's own size.
    if (const auto size = kept(u"font-size")) {
        style.fontSizePx = CssValues::fontSizePx(*size);
        if (style.fontSizePx && !std::isfinite(*style.fontSizePx)) {
            style.fontSizePx.reset();
            style.fontSizeTooLarge = true;
        }
    }
    const double em = style.drawnPixelSize();
    if (const auto weight = kept(u"font-weight"))
        style.weight = int(CssValues::fontWeight(*weight));
    if (const auto fontStyle = kept(u"font-style"))
        applyStyle(ownTokens(*fontStyle), style);
    if (const auto decoration = kept(u"text-decoration"))
        applyDecoration(ownTokens(*decoration), em, style);
    if (const auto lineHeight = kept(u"line-height"))
        applyLineHeight(ownTokens(*lineHeight), em, style);
    if (const auto spacing = kept(u"letter-spacing"))
        style.letterSpacing = spacingPx(ownTokens(*spacing), em);
    if (const auto spacing = kept(u"word-spacing"))
        style.wordSpacing = spacingPx(ownTokens(*spacing), em);
    style.color = paintOf(kept(u"color"));
    style.backgroundColor = paintOf(kept(u"background-color"));
    return style;
}

ComputedStyle computeStyle(const QList<CssDeclaration> &declarations, const FontCatalogue &fonts,
                           FontList fontList)
{
    return computeStyle(KeptDeclarations(declarations), fonts, fontList);
}

} // namespace orvanta::css
