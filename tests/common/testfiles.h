#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

// The lines that begin and end the generated section of a style sheet, as the program writes
// them.
inline const QByteArray
    sectionStart("/**Begin Orvanta*****************************************/\r\n"
                 "/**1.1**/\r\n"
                 "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n");
inline const QByteArray sectionEnd("/**End Orvanta*****************************************/\r\n");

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

// Sets a path's times the given seconds back (an hour unless given), where the program
// takes what it finds there as settled: no change can still fall in the clock's tick of
// its last look.
inline bool setTimesBack(const QString &path, int seconds = 3600)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}
