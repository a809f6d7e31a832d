#pragma once

#include "layers.h"
#include "outcome.h"

#include <QBuffer>
#include <QSaveFile>
#include <QString>

#include <memory>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

// Gives a file new content so that a failure never leaves it damaged, and so that it stays
// the same file: the same inode for every name it has, its owner, group, permissions and
// extended attributes (ACLs among them).
//
// The new content goes into a new file beside the old one, which then takes its name.
// Where that would change the file (it has more than one name; its owner, group or
// attributes cannot be given to a new file; its folder refuses new files), the content is
// written into the file itself instead, after a copy of its old bytes has been kept in the
// user's cache folder; when that write fails, the old bytes are put back.
class FileReplacer
{
public:
    explicit FileReplacer(const QString &path);
    ~FileReplacer();
    FileReplacer(const FileReplacer &) = delete;
    FileReplacer &operator=(const FileReplacer &) = delete;

    // The device the new content is written to, or why the file cannot be written.
    orvanta::model::Outcome<QIODevice *> begin();
    // Puts the content in place. When that fails the file is as it was, and after a failed
    // write in place the failure names where the copy of the old bytes is kept.
    orvanta::model::Outcome<> commit();
    // Drops what was written; the file stays as it was.
    void cancel();

    // Why new content is never written at path, links followed: it is a folder, a device,
    // a pipe or a socket. Empty for a regular file, and where nothing stands yet.
    static QString refusal(const QString &path);
    // Whether the two paths lead to one file, whatever their names: the same inode of the
    // same device, reached through hard links, links or a second mount. Where neither
    // exists yet, whether they lead to one name in one folder.
    static bool sameFile(const QString &first, const QString &second);

private:
    orvanta::model::Outcome<> beginInPlace();
    orvanta::model::Outcome<> commitInPlace();

    QString m_path;
    QString m_target;
    std::unique_ptr<QSaveFile> m_save;
    QByteArray m_content;
    QBuffer m_buffer;
    bool m_inPlace = false;
};

// Makes a write beyond the process's file size limit (RLIMIT_FSIZE) fail with EFBIG rather
// than end the program part way through it, so that the failure is reported and the old
// bytes are put back. The program calls it once, before anything is written.
void ignoreFileSizeSignal();

} // namespace orvanta::format
