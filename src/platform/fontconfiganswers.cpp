/*
 * Keeps fontconfig's answers in a file that is used only while a record of their sources still
 * matches. The first lookup loads the file and compares its context text and path states with
 * fresh ones; a mismatch leaves nothing kept. Answers learnt in this run gather in a separate set,
 * and save writes both sets back. Saving needs noteConfiguration first, because the states noted
 * then are compared with the disk again. Kept answers reach the new file only if a lookup loaded
 * them earlier.
 */
#include "fontconfiganswers.h"
#include "layers.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace orvanta::platform {

using namespace orvanta::css;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint32 magic = 0x4f46434e;
// load refuses a file with another number, so this must change whenever the fields that save
// writes change.
constexpr quint32 formatVersion = 1;
// A file of this size is not one this program wrote.
constexpr qint64 largestFile = qint64(4) << 20;
// Two seconds: wider than the coarsest clock tick of a file system's times.
constexpr qint64 settledNs = 2'000'000'000;

// What fontconfig's answers depend on apart from the files: its version, the environment
// that names its configuration and the user's folders and languages, and the program's
// name, which a configuration may test.
QByteArray contextNow()
{
    QByteArray text = "fontconfig " + QByteArray::number(FcGetVersion()) + '\n';
    static constexpr const char *variables[] = {
        "FONTCONFIG_FILE",
        "FONTCONFIG_PATH",
        "FONTCONFIG_SYSROOT",
        "FC_LANG",
        "LC_ALL",
        "LC_CTYPE",
        "LANG",
        "HOME",
        "XDG_CONFIG_HOME",
        "XDG_DATA_HOME",
        "XDG_CACHE_HOME",
    };
    for (const char *name : variables) {
        text += name;
        // An unset variable gives its bare name and an empty one the name with '=', so the two
        // differ.
        if (qEnvironmentVariableIsSet(name))
            text += '=' + qgetenv(name);
        text += '\n';
    }
    text += "program " +
            QFile::encodeName(QFileInfo(QFileInfo(u"/proc/self/exe"_s).symLinkTarget()).fileName());
    return text;
}

// Five fields of one size leave no padding, so states can be compared as raw bytes. The -1
// defaults stand for a path that stat cannot read, so its later appearance counts as a change.
struct PathState
{
    qint64 device = -1;
    qint64 inode = -1;
    qint64 size = -1;
    qint64 modifiedNs = -1;
    qint64 changedNs = -1;
};

PathState stateOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim),
            ns(st.st_ctim)};
}

QByteArray stateOf(const QStringList &paths, qint64 *newestNs = nullptr)
{
    QByteArray state;
    state.reserve(paths.size() * qsizetype(sizeof(PathState)));
    for (const QString &path : paths) {
        const PathState s = stateOf(path);
        if (newestNs)
            *newestNs = std::max(*newestNs, s.modifiedNs);
        state.append(reinterpret_cast<const char *>(&s), sizeof s);
    }
    return state;
}

qint64 nowNs()
{
    timespec t;
    ::clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Adds the entries not yet in seen, keeping their order, and frees the list, which the caller must
// not use afterwards.
void appendList(QStringList &paths, QSet<QString> &seen, FcStrList *list)
{
    if (!list)
        return;
    while (FcChar8 *entry = FcStrListNext(list)) {
        const QString path = QFile::decodeName(reinterpret_cast<const char *>(entry));
        if (!seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    FcStrListDone(list);
}

} // namespace

FontconfigAnswers::FontconfigAnswers(QString path) : m_path(std::move(path)) {}

const QByteArray &FontconfigAnswers::context()
{
    if (m_context.isEmpty())
        m_context = contextNow();
    return m_context;
}

void FontconfigAnswers::load()
{
    // Set before any check, so a file that fails one is not read again.
    m_loaded = true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile)
        return;
    QDataStream in(file.readAll());
    in.setVersion(QDataStream::Qt_6_4);
    quint32 fileMagic = 0;
    quint32 version = 0;
    QByteArray fileContext;
    QStringList watched;
    QByteArray state;
    quint32 count = 0;
    in >> fileMagic >> version;
    // Checked before the remaining fields are read, since another version may lay them out
    // differently.
    if (fileMagic != magic || version != formatVersion)
        return;
    in >> fileContext >> watched >> state >> count;
    if (in.status() != QDataStream::Ok || count > capacity || fileContext != context() ||
        state != stateOf(watched))
        return;
    // Filled apart from the members, so a damaged entry halfway leaves no partial set behind.
    QHash<QString, FontCatalogue::FaceMatch> kept;
    QList<QString> order;
    for (quint32 k = 0; k < count; ++k) {
        QString key;
        qint32 kind = 0;
        FontCatalogue::FaceMatch match;
        in >> key >> kind >> match.face;
        using Kind = FontCatalogue::FaceMatch::Kind;
        // The kind is range checked before the cast to the enum, and a repeated key marks the file
        // as damaged.
        if (in.status() != QDataStream::Ok || kind < qint32(Kind::None) ||
            kind > qint32(Kind::Alias) || kept.contains(key))
            return;
        match.kind = Kind(kind);
        kept.insert(key, match);
        order.append(key);
    }
    if (!in.atEnd())
        return;
    m_kept = std::move(kept);
    m_keptOrder = std::move(order);
}

std::optional<FontCatalogue::FaceMatch> FontconfigAnswers::find(const QString &key)
{
    if (!m_loaded)
        load();
    if (const auto found = m_kept.constFind(key); found != m_kept.constEnd())
        return *found;
    return std::nullopt;
}

bool FontconfigAnswers::holdsAnswers()
{
    if (!m_loaded)
        load();
    return !m_kept.isEmpty();
}

void FontconfigAnswers::noteConfiguration(const QStringList &watched)
{
    // Taken before the states, so a file modified while they are read is too recent for save.
    m_notedAtNs = nowNs();
    m_watched = watched;
    m_watchedState = stateOf(m_watched);
    m_noted = true;
}

void FontconfigAnswers::remember(const QString &key, const FontCatalogue::FaceMatch &match)
{
    if (m_learnt.contains(key))
        return;
    m_learnt.insert(key, match);
    m_learntOrder.append(key);
}

bool FontconfigAnswers::save()
{
    if (!m_noted || m_learnt.isEmpty())
        return false;
    qint64 newestNs = 0;
    // stateOf runs first and fills newestNs. With the noting at 100 s, a newest modification at 98
    // s refuses the save and one at 97 s allows it. Absent paths report -1 and do not raise
    // newestNs.
    if (stateOf(m_watched, &newestNs) != m_watchedState || newestNs >= m_notedAtNs - settledNs)
        return false;
    const QString folder = QFileInfo(m_path).path();
    if (!QFileInfo(folder).isDir() &&
        (!QDir().mkpath(QFileInfo(folder).path()) ||
         !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return false;

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        QList<QString> keys = m_learntOrder;
        // With 10 learnt answers and 4096 others kept, the first 4086 kept ones fit and the last
        // 10 drop out. Skipping learnt keys lets the new answer replace the old.
        for (const QString &key : std::as_const(m_keptOrder)) {
            if (keys.size() >= capacity)
                break;
            if (!m_learnt.contains(key))
                keys.append(key);
        }
        if (keys.size() > capacity)
            keys.resize(capacity);
        out << magic << formatVersion << context() << m_watched << m_watchedState
            << quint32(keys.size());
        for (const QString &key : std::as_const(keys)) {
            const auto learnt = m_learnt.constFind(key);
            const FontCatalogue::FaceMatch &match =
                learnt != m_learnt.constEnd() ? *learnt : m_kept[key];
            out << key << qint32(match.kind) << match.face;
        }
    }
    // A file of the user's alone, since the names come from the user's style sheets, put in
    // place whole. It is not synced to the disk: a file that a crash leaves damaged is
    // read as none.
    QTemporaryFile file(m_path + u".XXXXXX"_s);
    // Without the flush, the rename could put a file in place whose last bytes are still buffered.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // Both names are in one folder, so the rename replaces the old file in one step.
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(m_path).constData()) != 0)
        return false;
    // Until here a failed return lets the destructor delete the temporary file; now its name is
    // gone and must not be removed.
    file.setAutoRemove(false);
    return true;
}

QStringList FontconfigAnswers::watchedPaths()
{
    QStringList paths;
    QSet<QString> seen;
    FcConfig *config = FcConfigReference(nullptr);
    if (!config)
        return paths;
    appendList(paths, seen, FcConfigGetConfigFiles(config));
    appendList(paths, seen, FcConfigGetConfigDirs(config));
    appendList(paths, seen, FcConfigGetFontDirs(config));
    FcConfigDestroy(config);
    // A file added beside a configuration file, which the configuration may include when
    // it is there.
    const qsizetype read = paths.size();
    // The count is fixed before the loop, so an added parent does not bring in its own:
    // a/b/fonts.conf adds a/b, but that entry does not add a.
    for (qsizetype k = 0; k < read; ++k) {
        const QString parent = QFileInfo(paths[k]).path();
        if (!seen.contains(parent)) {
            seen.insert(parent);
            paths.append(parent);
        }
    }
    // The user's own configuration, which fontconfig reads once it is made.
    const QString home = qEnvironmentVariable("HOME");
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset; with HOME empty too, no user paths are added.
    if (configHome.isEmpty() && !home.isEmpty())
        configHome = home + u"/.config"_s;
    QStringList user;
    if (!configHome.isEmpty())
        user << configHome + u"/fontconfig"_s << configHome + u"/fontconfig/fonts.conf"_s
             << configHome + u"/fontconfig/conf.d"_s;
    if (!home.isEmpty())
        user << home + u"/.fonts.conf"_s << home + u"/.fonts.conf.d"_s;
    for (const QString &path : std::as_const(user)) {
        if (!seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    return paths;
}

} // namespace orvanta::platform
