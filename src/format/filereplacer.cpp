#include "filereplacer.h"
#include "layers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Failure;
using orvanta::model::Outcome;

namespace {

// The texts of this unit, translated in the context "FileReplacer".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(FileReplacer)
};

QString systemError(int error)
{
    return qt_error_string(error);
}

// Why an operation on device failed, given errno as it stood right after it: a write cut
// short leaves the device without a reason of its own, while errno holds the system's.
QString failureOf(const QFileDevice &device, int error)
{
    return error ? systemError(error) : device.errorString();
}

bool isBelow(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

// Makes folder and those above it that are missing, each open to the user alone. Nothing is
// made at stop or above it: a home folder that is gone is no place to keep anything. Gives
// 0, or the system's error number.
int makePrivateFolders(const QString &folder, const QString &stop)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st;
    if (::stat(native.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    if (!isBelow(folder, stop))
        return ENOENT;
    if (const int error = makePrivateFolders(QFileInfo(folder).path(), stop))
        return error;
    if (::mkdir(native.constData(), 0700) == 0)
        return 0;
    const int error = errno;
    // Another save may have made it meanwhile.
    if (error == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    return error;
}

// Writes bytes to a new file at path with the given mode, which it has before it holds any
// of them.
Outcome<> writeCopy(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QSaveFile copy(path);
    copy.setDirectWriteFallback(false);
    errno = 0;
    if (!copy.open(QIODevice::WriteOnly))
        return Failure{failureOf(copy, errno)};
    if (::fchmod(int(copy.handle()), mode) != 0) {
        const int error = errno;
        copy.cancelWriting();
        return Failure{systemError(error)};
    }
    errno = 0;
    if (copy.write(bytes) != bytes.size() || !copy.flush()) {
        const int error = errno;
        copy.cancelWriting();
        return Failure{failureOf(copy, error)};
    }
    errno = 0;
    if (!copy.commit())
        return Failure{failureOf(copy, errno)};
    return {};
}

// The path with every link followed, also when the last one points at nothing yet.
QString followLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info = QFileInfo(info.symLinkTarget());
    return info.absoluteFilePath();
}

// Why a file of this kind is not replaced; empty for a regular file.
QString refusalOf(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return Text::tr("It is a folder.");
    if (!S_ISREG(st.st_mode))
        return Text::tr("It is not a regular file.");
    return QString();
}

// Every extended attribute of the file at path, as names and values; false when they
// cannot be read (a file system without them has none, which is no failure).
bool readAttributes(const QByteArray &path, QList<std::pair<QByteArray, QByteArray>> *attributes)
{
    const ssize_t length = ::listxattr(path.constData(), nullptr, 0);
    if (length < 0)
        return errno == ENOTSUP;
    if (length == 0)
        return true;
    QByteArray names(length, Qt::Uninitialized);
    const ssize_t got = ::listxattr(path.constData(), names.data(), size_t(names.size()));
    if (got < 0)
        return false;
    for (const QByteArray &name : names.first(got).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, Qt::Uninitialized);
        if (::getxattr(path.constData(), name.constData(), value.data(), size_t(value.size())) !=
            size)
            return false;
        attributes->append({name, value});
    }
    return true;
}

// Gives the new file at fd the owner, group, permissions and attributes of the old one;
// false when any of them cannot be carried over.
bool carryOver(int fd, const struct stat &old, const QByteArray &oldPath)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return false;
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    QList<std::pair<QByteArray, QByteArray>> attributes;
    if (!readAttributes(oldPath, &attributes))
        return false;
    for (const auto &[name, value] : attributes) {
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// Writes bytes over the whole file at fd and makes them reach the disk.
bool overwrite(int fd, QByteArrayView bytes)
{
    return writeAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

} // namespace

void ignoreFileSizeSignal()
{
    ::signal(SIGXFSZ, SIG_IGN);
}

FileReplacer::FileReplacer(const QString &path) : m_path(path) {}

FileReplacer::~FileReplacer()
{
    cancel();
}

Outcome<QIODevice *> FileReplacer::begin()
{
    if (m_path.isEmpty())
        return Failure{Text::tr("No file name was given.")};
    m_target = followLinks(m_path);
    const QByteArray native = QFile::encodeName(m_target);
    struct stat old;
    if (::stat(native.constData(), &old) != 0) {
        if (errno != ENOENT)
            return Failure{systemError(errno)};
        // A new file: nothing of an old one to keep.
        m_save = std::make_unique<QSaveFile>(m_target);
        m_save->setDirectWriteFallback(false);
        if (!m_save->open(QIODevice::WriteOnly)) {
            const QString reason = m_save->errorString();
            m_save.reset();
            return Failure{reason};
        }
        return m_save.get();
    }
    if (const QString refused = refusalOf(old); !refused.isEmpty())
        return Failure{refused};
    // A file that may not be written is not replaced either, although its folder would
    // allow a new file in its place.
    if (::access(native.constData(), W_OK) != 0)
        return Failure{systemError(errno)};
    if (old.st_nlink == 1) {
        m_save = std::make_unique<QSaveFile>(m_target);
        m_save->setDirectWriteFallback(false);
        if (m_save->open(QIODevice::WriteOnly)) {
            if (carryOver(int(m_save->handle()), old, native))
                return m_save.get();
            m_save->cancelWriting();
        }
        m_save.reset();
    }
    if (const Outcome<> begun = beginInPlace(); !begun)
        return begun.failure();
    return &m_buffer;
}

Outcome<> FileReplacer::beginInPlace()
{
    m_inPlace = true;
    m_content.clear();
    m_buffer.setBuffer(&m_content);
    if (!m_buffer.open(QIODevice::WriteOnly))
        return Failure{m_buffer.errorString()};
    return {};
}

Outcome<> FileReplacer::commit()
{
    if (m_inPlace) {
        m_buffer.close();
        Outcome<> written = commitInPlace();
        m_content.clear();
        m_inPlace = false;
        return written;
    }
    // Only after a failed begin(), which said why.
    if (!m_save)
        return Failure{};
    // The flush is checked here: commit() would rename a file whose last buffered bytes
    // never reached the disk (a full device, a size limit).
    errno = 0;
    if (!m_save->flush()) {
        const int error = errno;
        const QString reason = failureOf(*m_save, error);
        cancel();
        return Failure{reason};
    }
    const bool committed = m_save->commit();
    const QString reason = committed ? QString() : m_save->errorString();
    m_save.reset();
    if (!committed)
        return Failure{reason};
    return {};
}

Outcome<> FileReplacer::commitInPlace()
{
    const QByteArray native = QFile::encodeName(m_target);
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Failure{systemError(errno)};
    // The old bytes, kept first in the cache folder, so that they are never lost.
    struct stat file;
    if (::fstat(fd, &file) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure{systemError(error)};
    }
    QByteArray old;
    {
        QFile reading;
        if (!reading.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            ::close(fd);
            return Failure{reading.errorString()};
        }
        old = reading.readAll();
        if (reading.error() != QFileDevice::NoError) {
            ::close(fd);
            return Failure{reading.errorString()};
        }
    }
    const QString folder = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/saved-copies"_s);
    const QString cacheHome =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    const QString copyPath =
        folder + u'/' + QFileInfo(m_target).fileName() + u'.' +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u".bak"_s;
    // The copy is for the user who saves alone, who may read the file, since its bytes were
    // just read; it may be written where the file may be.
    const mode_t copyMode = S_IRUSR | (file.st_mode & S_IWUSR);
    const int folderError = makePrivateFolders(folder, QFileInfo(cacheHome).path());
    const Outcome<> copied =
        folderError ? Failure{systemError(folderError)} : writeCopy(copyPath, old, copyMode);
    if (!copied) {
        ::close(fd);
        return Failure{
            Text::tr("No copy of the old file could be kept in %1, so it was left untouched: %2")
                .arg(QDir::toNativeSeparators(folder), copied.reason())};
    }
    if (overwrite(fd, m_content)) {
        ::close(fd);
        QFile::remove(copyPath);
        return {};
    }
    const int error = errno;
    const bool restored = overwrite(fd, old);
    ::close(fd);
    QString reason = systemError(error);
    if (!restored)
        reason += u"\r\n"_s + Text::tr("The old content could not be put back.");
    return Failure{.reason = reason, .keptCopy = copyPath};
}

void FileReplacer::cancel()
{
    if (m_save) {
        m_save->cancelWriting();
        m_save.reset();
    }
    if (m_inPlace) {
        m_buffer.close();
        m_content.clear();
        m_inPlace = false;
    }
}

QString FileReplacer::refusal(const QString &path)
{
    struct stat st;
    // A path that cannot be looked at is left to the write, which says why.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return refusalOf(st);
}

bool FileReplacer::sameFile(const QString &first, const QString &second)
{
    struct stat a;
    struct stat b;
    const bool aExists = ::stat(QFile::encodeName(first).constData(), &a) == 0;
    const bool bExists = ::stat(QFile::encodeName(second).constData(), &b) == 0;
    if (aExists || bExists)
        return aExists && bExists && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // Not there yet: a write makes one file when both lead to one name in one folder.
    const QFileInfo x(QDir::cleanPath(followLinks(first)));
    const QFileInfo y(QDir::cleanPath(followLinks(second)));
    if (x.fileName() != y.fileName())
        return false;
    const QString xFolder = x.absolutePath();
    const QString yFolder = y.absolutePath();
    if (xFolder == x.absoluteFilePath() || yFolder == y.absoluteFilePath())
        return xFolder == yFolder;
    return sameFile(xFolder, yFolder);
}

} // namespace orvanta::format
