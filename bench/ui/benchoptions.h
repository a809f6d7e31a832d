#pragma once

#include <QString>
#include <QStringList>

// The whole number that follows name on the command line, or fallback.
inline int commandLineOption(const QStringList &args, const char *name, int fallback)
{
    const qsizetype at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}
