#pragma once

// The style sheet file as a whole: its format, the declaration parser of its rule lines,
// its writer and its reader.
#include "declarationparser.h"
#include "layers.h"
#include "stylesheetformat.h"
#include "stylesheetreader.h"
#include "stylesheetwriter.h"

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

} // namespace orvanta::format
