#pragma once

#include <QString>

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

// The window-system services that the core's commands use. The windows implement it
// with Qt; tests implement it with scripted answers.
class WindowSystem
{
public:
    virtual ~WindowSystem();

    virtual MsgAnswer showMessage(const Message &message) = 0;
};
