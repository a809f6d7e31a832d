#include "rulesample.h"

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
    const auto rgb = [](const ComputedStyle::Paint &paint) {
        return paint.source == Source::Value && paint.color.kind == CssColor4::Color::Kind::Rgb;
    };
    if (rgb(computed.color))
        style.color = colourOf(computed.color.color);
    if (rgb(computed.backgroundColor))
        style.backgroundColor = colourOf(computed.backgroundColor.color);
    else if (computed.backgroundColor.source == Source::Value)
        // currentcolor: the text's colour.
        style.backgroundColor = style.color.isValid() ? style.color : QColor(Qt::black);
    return style;
}

SampleStyle ruleSampleStyle(const orvanta::model::StyleRuleView &view, const FontCatalogue &fonts)
{
    return sampleStyle(
        computeStyle(view.htmlTag(), orvanta::model::ruleDeclarations(savedRule(view)), fonts));
}

} // namespace orvanta::ui
