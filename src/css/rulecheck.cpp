#include "rulecheck.h"

#include "computedstyle.h"
#include "csscolor.h"
#include "cssdeclarations.h"
#include "cssvalues.h"
#include "layers.h"
#include "ruledeclarations.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace orvanta::css {

using namespace orvanta::model;

namespace RuleCheck {

namespace {

// The texts of this unit, translated in the context "RuleCheck".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(RuleCheck)
};

SheetFonts::Request fontRequest(const ComputedStyle &style)
{
    using FontStyle = ComputedStyle::FontStyle;
    return {std::clamp(style.weight, 1, 1000),
            style.fontStyle == FontStyle::Italic    ? SheetFonts::Slope::Italic
            : style.fontStyle == FontStyle::Oblique ? SheetFonts::Slope::Oblique
                                                    : SheetFonts::Slope::Normal};
}

bool isSheetFamily(const FontCatalogue &catalogue, QStringView name)
{
    const QStringList families = catalogue.sheetFamilies();
    return std::any_of(families.begin(), families.end(), [name](const QString &family) {
        return SheetFonts::sameFamily(family, name);
    });
}

void resolveFonts(const QString &value, bool valid, const FontCatalogue &catalogue,
                  const SheetFonts::Request &request, Result &result)
{
    const QList<CssValues::FamilyEntry> entries = CssValues::fontFamilyEntries(value);
    result.fonts.reserve(entries.size());
    bool installed = false;
    for (const CssValues::FamilyEntry &entry : entries) {
        FontEntry font{entry.name, FontEntry::Status::Missing, {}};
        if (entry.generic) {
            font.status = FontEntry::Status::Generic;
            font.face = catalogue.genericFace(entry.name);
        } else if (const auto sheet = catalogue.sheetFace(entry.name, request)) {
            font.status = FontEntry::Status::Sheet;
            font.face = sheet->face;
            font.source = sheet->source;
        } else if (isSheetFamily(catalogue, entry.name)) {
            // The browser has the family, but for other characters than the text's (an
            // icon font): the text goes on to the next entry.
            font.status = FontEntry::Status::Sheet;
        } else {
            font.face = catalogue.installedFamily(entry.name);
            if (!font.face.isEmpty())
                font.status = FontEntry::Status::Installed;
        }
        if (font.status == FontEntry::Status::Installed || font.status == FontEntry::Status::Sheet)
            installed = true;
        if (valid && result.used.isEmpty() && !font.face.isEmpty())
            result.used = font.face;
        result.fonts.append(std::move(font));
    }
    if (result.used.isEmpty())
        result.used = catalogue.genericFace(u"serif");
    const bool endsGeneric =
        !result.fonts.isEmpty() && result.fonts.last().status == FontEntry::Status::Generic;
    // An empty or dropped list is already a finding of its own.
    if (valid && !result.fonts.isEmpty() && !installed && !endsGeneric)
        result.findings.append(
            Finding{QStringLiteral("font-family"), value,
                    Text::tr("None of these fonts is installed, and no generic family (such as "
                             "sans-serif) ends the list.")});
}

} // namespace

double truncatedRatio(double ratio)
{
    // The margin keeps a ratio that is exactly on a hundredth, such as 4.5 computed as
    // 4.4999999999, on it.
    return std::floor(ratio * 100 + 1e-7) / 100;
}

std::optional<Contrast> contrast(const ComputedStyle &style)
{
    using CssColor4::Color;
    using Source = ComputedStyle::Paint::Source;
    if (style.color.source == Source::Unset && style.backgroundColor.source == Source::Unset)
        return std::nullopt;
    if (style.color.source == Source::Unknown || style.backgroundColor.source == Source::Unknown)
        return std::nullopt;
    const Color white{Color::Kind::Rgb, 1, 1, 1, 1};
    const Color black{Color::Kind::Rgb, 0, 0, 0, 1};
    Contrast result;
    Color text = black;
    // The text colour of currentcolor is the inherited one: the default.
    if (style.color.source == Source::Unset || style.color.color.kind == Color::Kind::CurrentColor)
        result.assumed.append(QStringLiteral("color"));
    else
        text = style.color.color;
    Color back = white;
    if (style.backgroundColor.source == Source::Unset)
        result.assumed.append(QStringLiteral("background-color"));
    else if (style.backgroundColor.color.kind == Color::Kind::CurrentColor)
        back = text;
    else
        back = style.backgroundColor.color;
    const Color page = CssColor4::composite(back, white);
    const Color ink = CssColor4::composite(text, page);
    result.ratio = truncatedRatio(CssColor4::contrastRatio(ink, page));
    // An unknown size counts as normal text, whose threshold is the stricter one.
    const double sizePx =
        style.fontSizeTooLarge ? CssValues::largestFontSizePx : style.fontSizePx.value_or(0);
    result.large =
        sizePx >= largeTextPx || (sizePx >= largeBoldTextPx && style.weight >= boldWeight);
    result.aa = result.ratio >= (result.large ? 3 : 4.5);
    result.aaa = result.ratio >= (result.large ? 4.5 : 7);
    return result;
}

Result check(const QList<CssDeclaration> &declarations, const FontCatalogue &fonts)
{
    Result result;
    const KeptDeclarations kept(declarations);
    const ComputedStyle style = computeStyle(kept, fonts, FontList::Skip);
    result.fontSizePx = style.fontSizePx;
    const qsizetype size = kept.winner(u"font-size");
    for (qsizetype k = 0; k < declarations.size(); ++k) {
        const CssDeclaration &d = declarations[k];
        if (const char *why = kept.whyDropped(k))
            result.findings.append(Finding{d.property, d.value, Text::tr(why)});
        else if (k == size && style.fontSizeTooLarge)
            // The browser keeps it and draws at its largest size, but no figure can say how
            // large.
            result.findings.append(
                Finding{d.property, d.value,
                        Text::tr("The size is too large to compute; a browser draws the text at "
                                 "10,000 px, its largest size.")});
    }

    if (const std::optional<QStringView> family = kept.value(u"font-family")) {
        resolveFonts(family->toString(), true, fonts, fontRequest(style), result);
    } else if (const CssDeclaration *dropped = kept.last(u"font-family")) {
        resolveFonts(dropped->value, false, fonts, fontRequest(style), result);
    } else {
        result.used = fonts.genericFace(u"serif");
    }

    const CssDeclaration *color = kept.last(u"color");
    const CssDeclaration *background = kept.last(u"background-color");
    // A colour that a browser drops gives no contrast.
    if ((!color || kept.value(u"color")) && (!background || kept.value(u"background-color")))
        result.contrast = contrast(style);
    if (result.contrast && !result.contrast->aa) {
        const Contrast &c = *result.contrast;
        result.findings.append(Finding{
            QStringLiteral("color"), color ? color->value : QString(),
            c.large
                ? Text::tr("The contrast %1:1 of text and background is below the 3:1 that AA "
                           "asks of large text.")
                      .arg(c.ratio, 0, 'f', 2)
                : Text::tr("The contrast %1:1 of text and background is below the 4.5:1 that AA "
                           "asks of text of this size.")
                      .arg(c.ratio, 0, 'f', 2)});
    }
    return result;
}

Result check(const orvanta::model::StyleRule &rule, const FontCatalogue &fonts)
{
    return check(orvanta::model::ruleDeclarations(rule), fonts);
}

} // namespace RuleCheck

} // namespace orvanta::css
