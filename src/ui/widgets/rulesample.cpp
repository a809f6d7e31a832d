/*
 * Turns a style rule into the SampleStyle that the sample layout draws. ruleSampleStyle() runs the
 * whole chain: savedRule() normalises the measures, the result becomes declarations, the kept ones
 * are computed, sampleStyle() copies the computed values over, and drawLikeTheBrowser() adjusts
 * the weight. That adjustment has to come last, because it overwrites the weight sampleStyle() has
 * set.
 */
#include "rulesample.h"

#include "cssdeclarations.h"
#include "cssvalues.h"
#include "layers.h"
#include "ruledeclarations.h"
#include "styletable.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <optional>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

QColor colourOf(const CssColor4::Color &c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

} // namespace

orvanta::model::StyleRule savedRule(const orvanta::model::StyleRuleView &rule)
{
    orvanta::model::StyleRule saved(rule);
    for (const orvanta::model::Field field : orvanta::model::allFields) {
        if (!orvanta::model::isMeasureField(field))
            continue;
        // Without a normalised form the field keeps its text as typed, so a measure that cannot be
        // normalised still reaches the declarations.
        if (const std::optional<QString> normal = StyleTable::normalizedMeasure(rule.field(field)))
            saved.setField(field, *normal);
    }
    return saved;
}

SampleStyle sampleStyle(const ComputedStyle &computed)
{
    SampleStyle style;
    style.families = computed.families;
    style.pixelSize = computed.drawnPixelSize();
    style.weight = computed.weight;
    // The casts go by number, so the enumerators of the two types must keep the same values;
    // reordering one of them would change the drawn style without a compile error.
    style.fontStyle = SampleStyle::FontStyle(int(computed.fontStyle));
    style.decorationLines = SampleStyle::DecorationLines(computed.decorationLines);
    style.decorationStyle = SampleStyle::DecorationStyle(int(computed.decorationStyle));
    if (computed.decorationColor)
        style.decorationColor = colourOf(*computed.decorationColor);
    style.decorationThickness = computed.decorationThickness;
    style.lineHeight = computed.lineHeight;
    style.letterSpacing = computed.letterSpacing;
    style.wordSpacing = computed.wordSpacing;
    using Source = ComputedStyle::Paint::Source;
    // True only for a colour the rule gives as red, green and blue. In other cases the text colour
    // stays as SampleStyle starts it.
    const auto rgb = [](const ComputedStyle::Paint &paint) {
        return paint.source == Source::Value && paint.color.kind == CssColor4::Color::Kind::Rgb;
    };
    if (rgb(computed.color))
        style.color = colourOf(computed.color.color);
    // Has to follow the text colour, which the branch below reads: a red text with a currentcolor
    // background gets a red background, and one without a colour of its own gets black.
    if (rgb(computed.backgroundColor))
        style.backgroundColor = colourOf(computed.backgroundColor.color);
    else if (computed.backgroundColor.source == Source::Value)
        // currentcolor: the text's colour.
        style.backgroundColor = style.color.isValid() ? style.color : QColor(Qt::black);
    return style;
}

// Where the face comes from the sheet, the weight Qt is asked for makes it draw what a
// browser draws: Qt takes the nearest of the family's faces and makes bold up from 700 on,
// a browser from 600 on, and only from a face below 600.
void drawLikeTheBrowser(const KeptDeclarations &kept, const ComputedStyle &computed,
                        const FontCatalogue &fonts, SampleStyle &style)
{
    const std::optional<QStringView> families = kept.value(u"font-family");
    if (!families)
        return;
    const SheetFonts::Request request = sheetFontRequest(computed);
    // Goes through the list in order and stops at the first entry that can draw, so a sheet face
    // behind an installed family does not touch the weight.
    for (const CssValues::FamilyEntry &entry : CssValues::fontFamilyEntries(*families)) {
        if (entry.generic)
            return;
        if (const std::optional<FontCatalogue::SheetFace> face =
                fonts.sheetFace(entry.name, request)) {
            constexpr int qtBold = 700;
            // With a made-up bold, 600 is raised to 700 and 900 stays. Otherwise the weight is
            // held within the face's range: 600 asked of a face that covers 400 to 400 becomes
            // 400, so Qt adds no bold of its own.
            style.weight = face->syntheticBold
                               ? std::max(style.weight, qtBold)
                               : std::clamp(style.weight, face->weightMin, face->weightMax);
            return;
        }
        // A family the browser finds on the machine (by a name or a look-alike) draws first.
        if (fonts.matchFamily(entry.name).kind != FontCatalogue::FaceMatch::Kind::None)
            return;
    }
}

SampleStyle ruleSampleStyle(const orvanta::model::StyleRuleView &view, const FontCatalogue &fonts)
{
    const QList<CssDeclaration> declarations = orvanta::model::ruleDeclarations(savedRule(view));
    const KeptDeclarations kept(declarations);
    const ComputedStyle computed = computeStyle(view.htmlTag(), kept, fonts);
    SampleStyle style = sampleStyle(computed);
    drawLikeTheBrowser(kept, computed, fonts, style);
    return style;
}

} // namespace orvanta::ui
