#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file, or "<unreadable>" when it cannot be read, so that a comparison
// says so.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
