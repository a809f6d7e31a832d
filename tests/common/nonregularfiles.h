#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Files that are not regular files, made in a test's own folder: never the system's /dev.

// A character device with the numbers of /dev/null (1, 3); false where the test may not
// make device nodes (not root, or a container that refuses mknod).
inline bool makeDeviceNode(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool makeSymLink(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) ==
           0;
}

inline bool makeHardLink(const QString &existing, const QString &path)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(path).constData()) ==
           0;
}

// What kind of file stands at path, the last link not followed (S_IFIFO, S_IFCHR, S_IFLNK,
// ...); 0 when nothing does.
inline mode_t fileKind(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

// The device numbers of the device node at path, links followed; 0 for anything else.
inline dev_t deviceNumbers(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return 0;
    return st.st_rdev;
}

// The targets a write must leave as they are, by the names the tests' rows give them: "pipe",
// "device node", "link to a device node", "link to a pipe". A link points at its target
// beside it, path + ".target".
inline const QStringList specialKinds{QStringLiteral("pipe"), QStringLiteral("device node"),
                                      QStringLiteral("link to a device node"),
                                      QStringLiteral("link to a pipe")};

// Makes the kind of special file at path; false when the system does not allow it (a device
// node without the right to make one), which the test skips.
inline bool makeSpecial(const QString &kind, const QString &path)
{
    const bool linked = kind.startsWith(QStringLiteral("link to "));
    const QString node = linked ? path + QStringLiteral(".target") : path;
    const bool made = kind.endsWith(QStringLiteral("pipe")) ? makeFifo(node) : makeDeviceNode(node);
    return made && (!linked || makeSymLink(node, path));
}

// Whether path still holds what makeSpecial made there.
inline bool isStillSpecial(const QString &kind, const QString &path)
{
    const bool linked = kind.startsWith(QStringLiteral("link to "));
    if (linked && fileKind(path) != S_IFLNK)
        return false;
    const QString node = linked ? path + QStringLiteral(".target") : path;
    if (kind.endsWith(QStringLiteral("pipe")))
        return fileKind(node) == S_IFIFO;
    return fileKind(node) == S_IFCHR && deviceNumbers(node) == makedev(1, 3);
}
