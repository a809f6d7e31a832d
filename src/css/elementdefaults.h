#pragma once

#include "computedstyle.h"
#include "csscolor.h"
#include "layers.h"

#include <QStringView>

#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

// What the HTML rendering rules of a browser give an element of a text, before any rule
// of the page: Chromium's defaults for the elements that a sample on the specimen page can
// be. The element inherits the rest from its parent, which on that page has the browser's
// defaults (16 px, weight 400, black on white).
struct ElementDefaults
{
    // The font size as a factor of the parent's (h1 is 2em, small and sub "smaller").
    double fontSizeFactor = 1;
    // font-family: monospace, whose keyword sizes are smaller in a browser.
    bool monospace = false;
    // Unset: the parent's weight.
    std::optional<int> weight;
    bool italic = false;
    int decorationLines = ComputedStyle::NoLine;
    ComputedStyle::VerticalAlign verticalAlign = ComputedStyle::VerticalAlign::Baseline;
    // Unset: the parent's text colour and no background.
    std::optional<CssColor4::Color> color;
    std::optional<CssColor4::Color> backgroundColor;
};

// The defaults of the element of that name, in any case; those of a div (none of its own)
// for a name that is not a text element, "*" and an empty name.
const ElementDefaults &elementDefaults(QStringView element);

// The size of a parent that has the browser's default size, for a child whose font list is
// exactly the generic monospace: Chromium scales every size that follows from the default
// one (medium, em, %, larger) by 13/16.
inline constexpr double defaultFontSizePx = 16;
inline constexpr double defaultMonospaceSizePx = 13;

} // namespace orvanta::css
