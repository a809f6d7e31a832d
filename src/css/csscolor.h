#pragma once
#include "layers.h"

#include <QStringView>

#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

// Colours as CSS Color 4 writes them, and their place in sRGB.
namespace CssColor4 {

struct Color
{
    enum class Kind {
        Rgb,          // red, green, blue and alpha are known
        CurrentColor, // the element's text colour
        Contextual,   // a system colour or a mix: its value is the browser's or the page's
    };
    Kind kind = Kind::Rgb;
    // Gamma-encoded sRGB, each from 0 to 1 (a colour outside sRGB is clipped into it).
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const Color &) const = default;
};

// The colour a value names, or nothing when a browser would drop it as a colour: hex (3,
// 4, 6 or 8 digits), the named colours, transparent, currentcolor, the system colours,
// rgb(), rgba(), hsl(), hsla(), hwb(), lab(), lch(), oklab(), oklch() and color(), each in
// the syntax CSS Color 4 gives it (comma-separated legacy forms included).
std::optional<Color> parse(QStringView value);

// The relative luminance of WCAG 2.2 of an opaque sRGB colour.
double relativeLuminance(const Color &color);
// The colour top over bottom (which must be opaque): what shows where top is drawn.
Color composite(const Color &top, const Color &bottom);
// The contrast ratio of two opaque colours, from 1 to 21.
double contrastRatio(const Color &a, const Color &b);

} // namespace CssColor4

} // namespace orvanta::css
