#pragma once

#include "savestylesheet.h"
#include "stylesheet.h"
#include "windowsystem.h"

#include <QFile>
#include <QList>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

// The save failure message names its reason on the lines after its fixed text. This cuts
// each such message back to the fixed text, so that a list of messages compares as the
// user reads it; a failure message without a reason is left whole, and so differs.
inline QList<Message> withoutReasons(QList<Message> messages)
{
    const Message fixed = saveFailureMessage();
    const QString lead = fixed.text + QStringLiteral("\r\n");
    for (Message &message : messages) {
        if (message.title == fixed.title && message.text.startsWith(lead) &&
            message.text.size() > lead.size())
            message.text = fixed.text;
    }
    return messages;
}

// What Qt says, in the language it speaks, of a device that failed without a reason of its
// own: a message that gives this as its reason names no cause.
inline QString reasonlessDeviceText()
{
    return QFile().errorString();
}

// The reason that a save failure message gives, on its first line after the fixed text.
inline QString reasonOf(const Message &message)
{
    const QString lead = saveFailureMessage().text + QStringLiteral("\r\n");
    if (!message.text.startsWith(lead))
        return QString();
    return message.text.sliced(lead.size()).section(QStringLiteral("\r\n"), 0, 0);
}
