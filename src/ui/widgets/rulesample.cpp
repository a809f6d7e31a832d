#include "rulesample.h"

#include "csscolor.h"
#include "cssdeclarations.h"
#include "csstokens.h"
#include "cssvalues.h"
#include "ruledeclarations.h"
#include "styletable.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <optional>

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
    if (t.size() == 1 &&
        (t[0].isIdent(u"inherit") || t[0].isIdent(u"initial") || t[0].isIdent(u"unset") ||
         t[0].isIdent(u"revert") || t[0].isIdent(u"revert-layer")))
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
qreal laidOut(qreal px)
{
    return std::clamp(px, -CssValues::largestLengthPx, CssValues::largestLengthPx);
}

// A length in pixels for an element whose font size is em pixels, as a browser lays it out;
// nothing for a value that the page decides or that is no length.
std::optional<qreal> lengthPx(const Token &t, qreal em)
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
    return px ? std::optional<qreal>(laidOut(*px)) : std::nullopt;
}

std::optional<QColor> colourOf(QStringView value)
{
    const std::optional<CssColor4::Color> c = CssColor4::parse(value);
    if (!c || c->kind != CssColor4::Color::Kind::Rgb)
        return std::nullopt;
    return QColor::fromRgbF(float(c->red), float(c->green), float(c->blue), float(c->alpha));
}

// The list is one a browser keeps: each entry between commas is a quoted name, a generic
// keyword alone, or a sequence of identifiers that names a family.
void applyFamilies(const Tokens &t, const FontCatalogue &fonts, SampleStyle &style)
{
    qsizetype k = 0;
    while (k < t.size()) {
        bool quoted = false;
        QString name;
        if (t[k].kind == Token::Kind::String) {
            quoted = true;
            name = t[k].name;
            ++k;
        } else {
            for (; k < t.size() && t[k].kind == Token::Kind::Ident; ++k)
                name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + t[k].name;
        }
        ++k; // the comma
        if (!quoted && FontCatalogue::isGenericFamily(name)) {
            style.families << name.toLower();
            continue;
        }
        const QString installed = fonts.installedFamily(name);
        if (installed.isEmpty())
            continue;
        style.families << (quoted ? QString(u'"' + installed + u'"') : installed);
    }
}

void applyStyle(const Tokens &t, SampleStyle &style)
{
    if (t.isEmpty())
        return;
    if (t[0].isIdent(u"italic"))
        style.fontStyle = SampleStyle::FontStyle::Italic;
    else if (t[0].isIdent(u"oblique"))
        style.fontStyle = SampleStyle::FontStyle::Oblique;
}

void applyDecoration(const Tokens &t, SampleStyle &style)
{
    for (const Token &token : t) {
        if (token.isIdent(u"underline"))
            style.decorationLines |= SampleStyle::Underline;
        else if (token.isIdent(u"overline"))
            style.decorationLines |= SampleStyle::Overline;
        else if (token.isIdent(u"line-through"))
            style.decorationLines |= SampleStyle::LineThrough;
        else if (token.isIdent(u"solid"))
            style.decorationStyle = SampleStyle::DecorationStyle::Solid;
        else if (token.isIdent(u"double"))
            style.decorationStyle = SampleStyle::DecorationStyle::Double;
        else if (token.isIdent(u"dotted"))
            style.decorationStyle = SampleStyle::DecorationStyle::Dotted;
        else if (token.isIdent(u"dashed"))
            style.decorationStyle = SampleStyle::DecorationStyle::Dashed;
        else if (token.isIdent(u"wavy"))
            style.decorationStyle = SampleStyle::DecorationStyle::Wavy;
        else if (token.kind == Token::Kind::Percentage)
            style.decorationThickness =
                laidOut(style.pixelSize * browserNumber(token.number) / 100);
        else if (const std::optional<qreal> px = lengthPx(token, style.pixelSize))
            style.decorationThickness = *px;
        else if (const std::optional<QColor> colour = colourOf(token.whole))
            style.decorationColor = *colour;
    }
}

void applyLineHeight(const Tokens &t, SampleStyle &style)
{
    if (t.size() != 1)
        return;
    if (t[0].kind == Token::Kind::Number)
        style.lineHeight = laidOut(browserNumber(t[0].number) * style.pixelSize);
    else if (t[0].kind == Token::Kind::Percentage)
        style.lineHeight = laidOut(browserNumber(t[0].number) * style.pixelSize / 100);
    else if (const std::optional<qreal> px = lengthPx(t[0], style.pixelSize))
        style.lineHeight = *px;
}

qreal spacingPx(const Tokens &t, qreal em)
{
    if (t.size() != 1)
        return 0;
    return lengthPx(t[0], em).value_or(0);
}

} // namespace

orvanta::StyleRule savedRule(const orvanta::StyleRuleView &rule)
{
    orvanta::StyleRule saved(rule);
    for (const orvanta::Field field : orvanta::allFields) {
        if (!orvanta::isMeasureField(field))
            continue;
        if (const std::optional<QString> normal = StyleTable::normalizedMeasure(rule.field(field)))
            saved.setField(field, *normal);
    }
    return saved;
}

SampleStyle ruleSampleStyle(const orvanta::StyleRuleView &view, const FontCatalogue &fonts)
{
    const QList<CssDeclaration> all = orvanta::ruleDeclarations(savedRule(view));
    // What a browser keeps, by property; the last declaration of a property wins.
    const KeptDeclarations declarations(all);
    const auto kept = [&declarations](QStringView property) {
        return declarations.value(property);
    };

    SampleStyle style;
    if (const auto family = kept(u"font-family"))
        applyFamilies(ownTokens(*family), fonts, style);
    // The font size comes first: the other lengths in em are the element's own size. A
    // browser draws no text larger than its largest size, also where the size is too large
    // to compute.
    if (const auto size = kept(u"font-size"); size && !ownTokens(*size).isEmpty())
        style.pixelSize =
            std::min(CssValues::fontSizePx(*size).value_or(16), CssValues::largestFontSizePx);
    if (const auto weight = kept(u"font-weight"))
        style.weight = int(CssValues::fontWeight(*weight));
    if (const auto fontStyle = kept(u"font-style"))
        applyStyle(ownTokens(*fontStyle), style);
    if (const auto decoration = kept(u"text-decoration"))
        applyDecoration(ownTokens(*decoration), style);
    if (const auto lineHeight = kept(u"line-height"))
        applyLineHeight(ownTokens(*lineHeight), style);
    if (const auto spacing = kept(u"letter-spacing"))
        style.letterSpacing = spacingPx(ownTokens(*spacing), style.pixelSize);
    if (const auto spacing = kept(u"word-spacing"))
        style.wordSpacing = spacingPx(ownTokens(*spacing), style.pixelSize);
    if (const auto colour = kept(u"color"); colour && !ownTokens(*colour).isEmpty())
        style.color = colourOf(CssValues::withoutImportant(*colour)).value_or(QColor());
    if (const auto background = kept(u"background-color");
        background && !ownTokens(*background).isEmpty()) {
        const QStringView value = CssValues::withoutImportant(*background);
        const std::optional<CssColor4::Color> c = CssColor4::parse(value);
        if (c && c->kind == CssColor4::Color::Kind::CurrentColor)
            style.backgroundColor = style.color.isValid() ? style.color : QColor(Qt::black);
        else
            style.backgroundColor = colourOf(value).value_or(QColor());
    }
    return style;
}
