#pragma once

#include "documentstate.h"
#include "stylesheet.h"
#include "styletable.h"
#include "windowsystem.h"

// WriteStyleSheet with the user's word. Asks first when another program has changed the
// file since it was read or written: 0 when the user keeps those changes. Returns 1 when
// the whole file is written, -1 after showing the failure message.
int SaveStyleSheet(const StyleTable &table, DocumentState &doc, WindowSystem &windows);

// The failure message of SaveStyleSheet, with the reason on a line of its own.
Message saveFailureMessage(const orvanta::Failure &failure = {});
// The question SaveStyleSheet asks before overwriting changes made by another program.
Message changedOnDiskQuestion();
