#pragma once
#include "layers.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

// What a file is at a moment, to tell later whether another program has changed it: the
// reader notes it, and the writer before it writes.
struct FileStamp
{
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
};

inline FileStamp stampOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, S_ISREG(st.st_mode), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

} // namespace orvanta::format
