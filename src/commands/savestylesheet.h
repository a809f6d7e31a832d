#pragma once

#include "documentstate.h"
#include "layers.h"
#include "stylesheet.h"
#include "styletable.h"
#include "windowsystem.h"

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

enum class SaveAnswer {
    // The whole file is written.
    Saved,
    // Another program had changed the file since it was read or written, and the user kept
    // those changes: nothing is written.
    Kept,
    // The write failed, and the failure message has been shown.
    Failed,
};

// WriteStyleSheet with the user's word: asks first when another program has changed the
// file since it was read or written.
SaveAnswer SaveStyleSheet(const StyleTable &table, DocumentState &doc, WindowSystem &windows);

// The failure message of SaveStyleSheet, with the reason on a line of its own.
Message saveFailureMessage(const orvanta::model::Failure &failure = {});
// The question SaveStyleSheet asks before overwriting changes made by another program.
Message changedOnDiskQuestion();

} // namespace orvanta::commands
