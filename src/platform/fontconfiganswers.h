#pragma once

#include "fontcatalogue.h"
#include "layers.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvanta::platform {

using namespace orvanta::css;

// fontconfig's answers to the font catalogue, kept in a file between runs: reading
// fontconfig's configuration costs a short command (a check of one rule) a third of its
// time, and the answers change only when the configuration or the fonts do.
//
// The file holds, with the answers, what they were read from: fontconfig's version, the
// environment it reads, and the state on disk (device, inode, size, modification and
// change times) of every configuration file and folder and every font folder it read, and
// of the user's configuration files that were absent. An answer is given only while all
// of these are as they were; fontconfig itself tells new fonts by their folders' times in
// the same way. Answers are written only when nothing of it changed during the run, and
// not when a part of it was modified in the two seconds before fontconfig read it, where a
// second change could fall within the same tick of the clock.
//
// A missing, unreadable or damaged file is no error: the catalogue then asks fontconfig,
// as it does without the file.
class FontconfigAnswers
{
public:
    // path: the file, in the user's cache folder; its folder is made when missing.
    explicit FontconfigAnswers(QString path);
    FontconfigAnswers(const FontconfigAnswers &) = delete;
    FontconfigAnswers &operator=(const FontconfigAnswers &) = delete;

    // The kept answer for a case-folded family name (empty for the system's face), when
    // the file is still true.
    std::optional<FontCatalogue::FaceMatch> find(const QString &key);

    // Whether the file holds answers that are still true: a run without them will ask
    // fontconfig.
    bool holdsAnswers();

    // Notes what fontconfig has just read its answers from (watchedPaths() in a program),
    // before the first answer of this run is remembered.
    void noteConfiguration(const QStringList &watched);
    void remember(const QString &key, const FontCatalogue::FaceMatch &match);

    // Writes the file when this run learnt answers and what they were read from is
    // unchanged; true when it wrote it.
    bool save();

    // The files and folders that fontconfig's current configuration was read from, and the
    // user's configuration files it would read if they were there.
    static QStringList watchedPaths();

    // The answers the file keeps at most: this run's first, then the newest others.
    static constexpr qsizetype capacity = 4096;

private:
    void load();
    // What the answers depend on beside the files, read once.
    const QByteArray &context();

    QString m_path;
    bool m_loaded = false;
    QByteArray m_context;
    // The answers of the file, when it is still true, and this run's.
    QHash<QString, FontCatalogue::FaceMatch> m_kept;
    QList<QString> m_keptOrder;
    QHash<QString, FontCatalogue::FaceMatch> m_learnt;
    QList<QString> m_learntOrder;

    QStringList m_watched;
    QByteArray m_watchedState;
    qint64 m_notedAtNs = 0;
    bool m_noted = false;
};

} // namespace orvanta::platform
