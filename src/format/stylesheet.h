#pragma once

// The style sheet file as a whole: its format, the declaration parser of its rule lines,
// its writer and its reader.
#include "declarationparser.h"
#include "stylesheetformat.h"
#include "stylesheetreader.h"
#include "stylesheetwriter.h"
