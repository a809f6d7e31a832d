#pragma once

#include "commandline.h"
#include "layers.h"

#include <QString>
#include <QTextStream>

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// orvanta --specimen FILE OUT.html: reads FILE as Open does and writes the specimen page of
// its rules to OUT.html and the style sheet it links, as Save would write it, beside it as
// OUT.css. Returns the exit status: 0 when both are written, 2 after writing the reason to
// errors when FILE cannot be read or OUT cannot be written.
int SpecimenCommand(const QString &file, const QString &out, QTextStream &errors);

// The style sheet beside the page out: its name with the last extension replaced by ".css",
// or with ".css" added when it has none.
QString specimenStyleSheetPath(const QString &out);

// --specimen FILE OUT.html: SpecimenCommand.
CommandLineCommand specimenCommandLine();

} // namespace orvanta::cli
