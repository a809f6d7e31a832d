#pragma once

#include "commandline.h"
#include "fontcatalogue.h"
#include "fontplatform.h"
#include "layers.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

enum class CheckFormat { Text, Json };

// The exit statuses of runCheck.
enum CheckStatus { CheckClean = 0, CheckFindings = 1, CheckUnreadable = 2 };

// Reads each file as Open does and reports the findings of its rules: in text one line per
// finding, "FILE:LINE: SELECTOR: PROPERTY: message"; in JSON an array with one object per
// file that could be read. A file that cannot be read gets its message on err, and the
// others are still checked. Returns 2 when a file could not be read, else 1 when a file
// has a finding, else 0. The fonts that a sheet brings are loaded through platform, into
// Qt's font database; without it, they are not loaded.
int runCheck(const QStringList &files, CheckFormat format, const FontCatalogue &fonts,
             QTextStream &out, QTextStream &err, FontPlatform *platform = nullptr);

// --check [--format text|json] FILE...: runCheck with the screen fonts.
CommandLineCommand checkCommandLine();

} // namespace orvanta::cli
