#include "rulecheck.h"

#include "computedstyle.h"
#include "csscolor.h"
#include "cssdeclarations.h"
#include "csstokens.h"
#include "cssvalues.h"
#include "drawnfaces.h"
#include "elementdefaults.h"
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

bool isSheetFamily(const FontCatalogue &catalogue, QStringView name)
{
    const QStringList families = catalogue.sheetFamilies();
    return std::any_of(families.begin(), families.end(), [name](const QString &family) {
        return SheetFonts::sameFamily(family, name);
    });
}

FontEntry::Status statusOf(DrawnEntry::How how)
{
    switch (how) {
    case DrawnEntry::How::Installed:
        return FontEntry::Status::Installed;
    case DrawnEntry::How::LookAlike:
        return FontEntry::Status::LookAlike;
    case DrawnEntry::How::Alias:
        return FontEntry::Status::Alias;
    case DrawnEntry::How::Generic:
        return FontEntry::Status::Generic;
    case DrawnEntry::How::NoFace:
        return FontEntry::Status::NoFace;
    case DrawnEntry::How::Missing:
        break;
    }
    return FontEntry::Status::Missing;
}

void resolveFonts(const QString &value, bool valid, const FontCatalogue &catalogue,
                  const SheetFonts::Request &request, Result &result)
{
    const QList<CssValues::FamilyEntry> entries = familyEntries(value);
    const DrawnFaces drawn =
        drawnFaces(valid ? entries : QList<CssValues::FamilyEntry>(), catalogue);
    result.used = drawn.face;
    // A dropped list draws the default, but its entries are still shown for what they are.
    const QList<DrawnEntry> shown = valid ? drawn.entries : drawnFaces(entries, catalogue).entries;
    result.fonts.reserve(shown.size());
    bool generic = false;
    bool drawnFound = false;
    bool fromSheet = false;
    for (const DrawnEntry &entry : shown) {
        FontEntry font{entry.name, statusOf(entry.how), entry.face};
        const bool isGeneric =
            entry.how == DrawnEntry::How::Generic || entry.how == DrawnEntry::How::NoFace;
        if (!isGeneric) {
            // The sheet's own family comes first, in the face for the rule's weight and style.
            if (const auto sheet = catalogue.sheetFace(entry.name, request)) {
                font.status = FontEntry::Status::Sheet;
                font.face = sheet->face;
                font.source = sheet->source;
            } else if (isSheetFamily(catalogue, entry.name)) {
                // The browser has the family, but for other characters than the text's (an
                // icon font): the text goes on to the next entry.
                font.status = FontEntry::Status::Sheet;
                font.face.clear();
            }
        }
        if (valid && !drawnFound && !font.face.isEmpty()) {
            drawnFound = true;
            if (font.status == FontEntry::Status::Sheet)
                result.used = font.face;
        }
        generic = generic || isGeneric;
        fromSheet = fromSheet || font.status == FontEntry::Status::Sheet;
        result.fonts.append(std::move(font));
    }
    // An empty or dropped list is already a finding of its own; a CSS-wide keyword asks for
    // the default, and a variable only the page fills in. A family of the sheet is there,
    // even where it has none of the text's letters.
    if (!valid || drawn.fromList || drawn.entries.isEmpty() || fromSheet)
        return;
    result.findings.append(Finding{
        QStringLiteral("font-family"), value,
        generic ? Text::tr("None of these fonts is installed, and a browser here has no face for "
                           "its generic families: it draws the text in its default face.")
                : Text::tr("None of these fonts is installed, and no generic family (such as "
                           "sans-serif) ends the list.")});
}

// A colour as Chromium keeps it: each channel and alpha in 8 bits, rounded half up. The
// margin takes a channel computed just under a half, as hwb(200 10% 30%) gives 127.4999 for
// 127.5, to the half, where the browser's own figure stands.
int eightBits(double value)
{
    return int(std::floor(std::clamp(value, 0.0, 1.0) * 255 + 0.5 + 1e-7));
}

struct Painted
{
    int red;
    int green;
    int blue;
};

// What a page of 8 bits a channel shows where top is drawn over bottom: the top colour
// premultiplied by its alpha and rounded, then the bottom's share added and rounded, as
// Chromium's screenshots of stacked backgrounds show.
Painted paintedOver(const CssColor4::Color &top, const Painted &bottom)
{
    const int alpha = eightBits(top.alpha);
    // x / 255 rounded half up is (2x + 255) / 510 in integers.
    const auto channel = [alpha](double value, int under) {
        const int premultiplied = (2 * eightBits(value) * alpha + 255) / 510;
        return (2 * (255 * premultiplied + under * (255 - alpha)) + 255) / 510;
    };
    return Painted{channel(top.red, bottom.red), channel(top.green, bottom.green),
                   channel(top.blue, bottom.blue)};
}

CssColor4::Color colourOf(const Painted &p)
{
    return CssColor4::Color{CssColor4::Color::Kind::Rgb, p.red / 255.0, p.green / 255.0,
                            p.blue / 255.0, 1};
}

// The finding of a declaration the browser drops: that it does, then why, and what the
// browser loses with it. A reason that already speaks of the browser says so itself.
QString droppedMessage(const char *why, const QString &loss)
{
    QString message = Text::tr(why);
    if (!QByteArrayView(why).startsWith("The browser"))
        message = Text::tr("The browser ignores this declaration. %1").arg(message);
    return loss.isEmpty() ? message : message + u' ' + loss;
}

// What the browser loses after the k-th declaration of the rule, whose value is not
// complete: the declarations after it, and for an open bracket or quote every rule line
// after this one.
QString lossMessage(const QList<CssDeclaration> &declarations, qsizetype k, CssValues::Loss loss)
{
    QStringList after;
    for (qsizetype j = k + 1; j < declarations.size(); ++j) {
        after.append(declarations[j].property);
        if (loss == CssValues::Loss::NextDeclaration)
            break;
    }
    if (loss == CssValues::Loss::NextDeclaration)
        return after.isEmpty() ? QString()
                               : Text::tr("The browser also loses the declaration after it, %1.")
                                     .arg(after.first());
    if (after.isEmpty())
        return Text::tr("The browser also loses every rule line after this one.");
    return Text::tr("The browser also loses the declarations after it, %1, and every rule line "
                    "after this one.")
        .arg(after.join(QStringLiteral(", ")));
}

} // namespace

CssColor4::Color paintedOver(const CssColor4::Color &top, const CssColor4::Color &bottom)
{
    return colourOf(paintedOver(top, paintedOver(bottom, Painted{255, 255, 255})));
}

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
    // The colours as the browser paints them on its white page.
    const Painted page = paintedOver(back, Painted{255, 255, 255});
    const Painted ink = paintedOver(text, page);
    result.ratio = truncatedRatio(CssColor4::contrastRatio(colourOf(ink), colourOf(page)));
    // An unknown size counts as normal text, whose threshold is the stricter one.
    const double sizePx =
        style.fontSizeTooLarge ? CssValues::largestFontSizePx : style.fontSizePx.value_or(0);
    result.large =
        sizePx >= largeTextPx || (sizePx >= largeBoldTextPx && style.weight >= boldWeight);
    result.aa = result.ratio >= (result.large ? 3 : 4.5);
    result.aaa = result.ratio >= (result.large ? 4.5 : 7);
    return result;
}

Result check(QStringView element, const QList<CssDeclaration> &declarations,
             const FontCatalogue &fonts)
{
    Result result;
    const KeptDeclarations kept(declarations);
    const ComputedStyle style = computeStyle(element, kept, fonts, FontList::Skip);
    result.fontSizePx = style.fontSizePx;
    const qsizetype size = kept.winner(u"font-size");
    // The declarations still to be lost into an incomplete value before them.
    qsizetype lost = 0;
    for (qsizetype k = 0; k < declarations.size(); ++k) {
        const CssDeclaration &d = declarations[k];
        // An incomplete value is dropped; what it takes in with it is said with it.
        QString loss;
        if (lost > 0) {
            --lost;
        } else if (const CssValues::Loss taken = CssValues::lossAfter(d.value);
                   taken != CssValues::Loss::Nothing) {
            loss = lossMessage(declarations, k, taken);
            lost = taken == CssValues::Loss::NextDeclaration ? 1 : declarations.size();
        }
        if (const char *why = kept.whyDropped(k))
            result.findings.append(Finding{d.property, d.value, droppedMessage(why, loss)});
        else if (k == size && style.fontSizeTooLarge)
            // The browser keeps it and draws at its largest size, but no figure can say how
            // large.
            result.findings.append(
                Finding{d.property, d.value,
                        Text::tr("The size is too large to compute; a browser draws the text at "
                                 "10,000 px, its largest size.")});
    }

    // Where the rule's list gives no font, the element's own family does.
    const auto elementFace = [&fonts, &element] {
        return drawnFaces(familyEntries(elementDefaults(element).monospace
                                            ? QStringView(u"monospace")
                                            : QStringView()),
                          fonts)
            .face;
    };
    const std::optional<QStringView> family = kept.value(u"font-family");
    if (family && CssValues::revertsToElement(*family)) {
        result.used = elementFace();
    } else if (family) {
        resolveFonts(family->toString(), true, fonts, sheetFontRequest(style), result);
    } else if (const CssDeclaration *dropped = kept.last(u"font-family")) {
        resolveFonts(dropped->value, false, fonts, sheetFontRequest(style), result);
        result.used = elementFace();
    } else {
        result.used = elementFace();
    }

    // The colour that wins, which the contrast is of; a last one the browser drops only where
    // none is kept.
    const qsizetype winningColor = kept.winner(u"color");
    const CssDeclaration *color =
        winningColor >= 0 ? &declarations[winningColor] : kept.last(u"color");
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

Result check(const QList<CssDeclaration> &declarations, const FontCatalogue &fonts)
{
    return check(QStringView(), declarations, fonts);
}

Result check(const orvanta::model::StyleRule &rule, const FontCatalogue &fonts)
{
    return check(rule.htmlTag(), orvanta::model::ruleDeclarations(rule), fonts);
}

} // namespace RuleCheck

} // namespace orvanta::css
