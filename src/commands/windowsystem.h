#pragma once

#include "fieldconversions.h"
#include "layers.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

// Values match the message box flag numbers the program's messages are described with.
enum class MsgButtons { Ok = 0, YesNoCancel = 3, YesNo = 4 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Information = 64 };
enum class MsgDefault { First = 0, Second = 256 };
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct Message
{
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    MsgDefault defaultButton = MsgDefault::First;
    QString title;

    int flags() const { return int(buttons) + int(icon) + int(defaultButton); }
    bool operator==(const Message &) const = default;
};

// What a file chooser is asked to show.
struct FileChooserRequest
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    // "Description|pattern|Description|pattern..."
    QString filter;
    // Added, without its dot, to a typed name that has no extension.
    QString defaultExtension;
    // A name in a folder that does not exist is refused.
    bool folderMustExist = true;
    // Only a file that exists can be chosen.
    bool fileMustExist = false;
    // The chooser asks before a file that exists is taken.
    bool confirmOverwrite = false;
    // The full path the previous use returned; the first time in a run, the folder that
    // the last run's choosers returned a file from, or empty.
    QString initialPath;

    // The flag number that describes these settings to a user of the old chooser: 2052 for
    // New, 6148 for Open, 2054 for Save As. The read-only check box (4) is always hidden.
    int flags() const
    {
        return 0x4 | (folderMustExist ? 0x800 : 0) | (fileMustExist ? 0x1000 : 0) |
               (confirmOverwrite ? 0x2 : 0);
    }

    bool operator==(const FileChooserRequest &) const = default;
};

struct FileChoice
{
    QString fileName;  // full path
    QString fileTitle; // name without folder
};

// A colour as the colour chooser shows it: a colour value and its opacity.
struct ChooserColor
{
    ColorValue value = 0;
    // From 0 (transparent) to 255 (opaque).
    int alpha = 255;

    bool operator==(const ChooserColor &) const = default;
};

// What a colour chooser is asked to show.
struct ColorChooserRequest
{
    ChooserColor start;
    // Whether the chooser offers the opacity; without it every colour it gives is opaque.
    bool showAlpha = false;
    // Called with each colour the user moves to while the chooser is open, so that what
    // depends on it can follow.
    std::function<void(const ChooserColor &)> changed;
};

// How the commands and the windows ask and inform the user: messages, the file and colour
// choosers, the busy pointer, and the desktop's programs. Implemented with Qt; tests
// implement it with scripted answers.
class WindowSystem
{
public:
    virtual ~WindowSystem();

    virtual MsgAnswer showMessage(const Message &message) = 0;
    // Empty when the user cancels or the chooser fails.
    virtual std::optional<FileChoice> chooseFile(const FileChooserRequest &request) = 0;
    // The colour chooser, starting on the request's colour; empty when the user cancels or
    // the chooser fails.
    virtual std::optional<ChooserColor> chooseColor(const ColorChooserRequest &request) = 0;
    virtual void setBusy(bool busy) = 0;
    // Asks the desktop to open the address in its program for it: a page in the default
    // browser. False when no program could be started for it.
    virtual bool openUrl(const QUrl &url) = 0;
};

// Turns the busy pointer on for its lifetime; every path out restores the pointer.
class BusyPointer
{
public:
    explicit BusyPointer(WindowSystem &windows) : m_windows(windows) { m_windows.setBusy(true); }
    ~BusyPointer() { m_windows.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    WindowSystem &m_windows;
};

} // namespace orvanta::commands
