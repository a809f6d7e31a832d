#pragma once

#include "computedstyle.h"
#include "fontcatalogue.h"
#include "layers.h"
#include "stylerule.h"
#include "stylesample.h"

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The rule as the table stores it and Save writes it: its measure fields normalised
// (a numeric text rounded to a whole number, so that «1.5» as a line height is 2pt).
orvanta::model::StyleRule savedRule(const orvanta::model::StyleRuleView &rule);

// What a rule, exactly as Save writes it into the file, looks like in a browser on this
// machine: the declarations that a browser drops draw as its defaults, and so does a value
// that only the page can give (a variable, a viewport unit, a calculation). The font list
// keeps the entries a browser can use here, in its order: the installed families in the
// platform's spelling (a quoted name stays quoted) and the generic families by their
// keywords; a missing family is left out, as the browser passes over it.
SampleStyle ruleSampleStyle(const orvanta::model::StyleRuleView &rule, const FontCatalogue &fonts);
// The computed style as the sample layout draws it.
SampleStyle sampleStyle(const ComputedStyle &computed);

} // namespace orvanta::ui
