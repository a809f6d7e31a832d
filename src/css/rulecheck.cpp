#include "rulecheck.h"

#include "csscolor.h"
#include "cssdeclarations.h"
#include "cssvalues.h"
#include "ruledeclarations.h"

#include <QCoreApplication>

#include <cmath>

namespace RuleCheck {

namespace {

// The texts of this unit, translated in the context "RuleCheck".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(RuleCheck)
};

void resolveFonts(const QString &value, bool valid, const FontCatalogue &catalogue, Result &result)
{
    const QList<CssValues::FamilyEntry> entries = CssValues::fontFamilyEntries(value);
    result.fonts.reserve(entries.size());
    bool installed = false;
    for (const CssValues::FamilyEntry &entry : entries) {
        FontEntry font{entry.name, FontEntry::Status::Missing, {}};
        if (entry.generic) {
            font.status = FontEntry::Status::Generic;
            font.face = catalogue.genericFace(entry.name);
        } else {
            font.face = catalogue.installedFamily(entry.name);
            if (!font.face.isEmpty())
                font.status = FontEntry::Status::Installed;
        }
        if (font.status == FontEntry::Status::Installed)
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

std::optional<Contrast> contrast(QStringView color, QStringView background, double sizePx,
                                 double weight)
{
    if (color.isEmpty() && background.isEmpty())
        return std::nullopt;
    using CssColor4::Color;
    const Color white{Color::Kind::Rgb, 1, 1, 1, 1};
    const Color black{Color::Kind::Rgb, 0, 0, 0, 1};
    Contrast result;
    std::optional<Color> text = black;
    if (color.isEmpty())
        result.assumed.append(QStringLiteral("color"));
    else
        text = CssColor4::parse(CssValues::withoutImportant(color));
    // The text colour of currentcolor is the inherited one: the default.
    if (text && text->kind == Color::Kind::CurrentColor) {
        text = black;
        result.assumed.append(QStringLiteral("color"));
    }
    std::optional<Color> back = white;
    if (background.isEmpty())
        result.assumed.append(QStringLiteral("background-color"));
    else
        back = CssColor4::parse(CssValues::withoutImportant(background));
    if (back && back->kind == Color::Kind::CurrentColor)
        back = text;
    if (!text || !back || text->kind != Color::Kind::Rgb || back->kind != Color::Kind::Rgb)
        return std::nullopt;
    const Color page = CssColor4::composite(*back, white);
    const Color ink = CssColor4::composite(*text, page);
    result.ratio = truncatedRatio(CssColor4::contrastRatio(ink, page));
    result.large = sizePx >= largeTextPx || (sizePx >= largeBoldTextPx && weight >= boldWeight);
    result.aa = result.ratio >= (result.large ? 3 : 4.5);
    result.aaa = result.ratio >= (result.large ? 4.5 : 7);
    return result;
}

Result check(const QList<CssDeclaration> &declarations, const FontCatalogue &fonts)
{
    Result result;
    const KeptDeclarations kept(declarations);
    // The font-size that wins, or none.
    const qsizetype size = kept.winner(u"font-size");
    result.fontSizePx = 16.0;
    // A number beyond what a double holds (1e999) or a size whose pixels overflow one: the
    // browser keeps it and draws at its largest size, but no figure can say how large.
    bool sizeTooLarge = false;
    for (qsizetype k = 0; k < declarations.size(); ++k) {
        const CssDeclaration &d = declarations[k];
        if (const char *why = kept.whyDropped(k)) {
            result.findings.append(Finding{d.property, d.value, Text::tr(why)});
        } else if (k == size) {
            result.fontSizePx = CssValues::fontSizePx(d.value);
            if (result.fontSizePx && !std::isfinite(*result.fontSizePx)) {
                result.fontSizePx.reset();
                sizeTooLarge = true;
                result.findings.append(Finding{
                    d.property, d.value,
                    Text::tr("The size is too large to compute; a browser draws the text at "
                             "10,000 px, its largest size.")});
            }
        }
    }

    if (const std::optional<QStringView> family = kept.value(u"font-family")) {
        resolveFonts(family->toString(), true, fonts, result);
    } else if (const CssDeclaration *dropped = kept.last(u"font-family")) {
        resolveFonts(dropped->value, false, fonts, result);
    } else {
        result.used = fonts.genericFace(u"serif");
    }

    const std::optional<QStringView> weight = kept.value(u"font-weight");
    const double weightValue = weight ? CssValues::fontWeight(*weight) : 400;

    const CssDeclaration *color = kept.last(u"color");
    const CssDeclaration *background = kept.last(u"background-color");
    const std::optional<QStringView> keptColor = kept.value(u"color");
    const std::optional<QStringView> keptBackground = kept.value(u"background-color");
    // A colour that a browser drops gives no contrast.
    if ((!color || keptColor) && (!background || keptBackground)) {
        // An unknown size counts as normal text, whose threshold is the stricter one.
        const double sizePx =
            sizeTooLarge ? CssValues::largestFontSizePx : result.fontSizePx.value_or(0);
        result.contrast = contrast(keptColor.value_or(QStringView()),
                                   keptBackground.value_or(QStringView()), sizePx, weightValue);
    }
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

Result check(const orvanta::StyleRule &rule, const FontCatalogue &fonts)
{
    return check(orvanta::ruleDeclarations(rule), fonts);
}

} // namespace RuleCheck
