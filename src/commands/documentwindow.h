#pragma once
#include "layers.h"

#include <QString>

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

// The window that shows the document: what the file commands change in it. The main window
// implements it; tests fake it.
class DocumentWindow
{
public:
    virtual ~DocumentWindow();

    // Switches the controls that need an open file, and moves the focus to the list when
    // it becomes enabled.
    virtual void setFileControlsEnabled(bool enabled) = 0;
    virtual void showFileTitle(const QString &title) = 0;
    // Ends the program at once, closing every window.
    virtual void endProgram() = 0;

    // Edits in the additional text dialog that its OK has not yet confirmed.
    virtual bool hasUnconfirmedAdditionalText() const = 0;
    // Takes them as the dialog's OK would, closing it; false when OK would leave the
    // dialog open (its text refused), so that the caller stops.
    virtual bool confirmAdditionalText() = 0;
    // Drops them: the dialog shows the document's additional text again.
    virtual void discardAdditionalText() = 0;

    // The file now holds the document as it stands: undoing or redoing back to here finds
    // the document saved.
    virtual void documentSaved() {}
    // New or Open: the steps of the document before it cannot be undone.
    virtual void documentReplaced() {}
};

} // namespace orvanta::commands
