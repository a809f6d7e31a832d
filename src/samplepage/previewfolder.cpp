#include "previewfolder.h"

#include "layers.h"
#include "samplepage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::specimen {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Failure;
using orvanta::model::Outcome;

namespace {

const QString namePrefix = QStringLiteral("orvanta-preview-");

// When the process with that number started, from the kernel's account of it; invalid when
// no such process runs.
QDateTime processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name, in brackets, may hold spaces; the fields after it are plain.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // The 22nd field, counted from the process number: clock ticks since the boot.
    constexpr int startField = 22 - 3;
    if (fields.size() <= startField)
        return {};
    QFile system(QStringLiteral("/proc/stat"));
    if (!system.open(QIODevice::ReadOnly))
        return {};
    qint64 bootTime = -1;
    for (const QByteArray &entry : system.readAll().split('\n')) {
        if (entry.startsWith("btime "))
            bootTime = entry.mid(6).trimmed().toLongLong();
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || ticks <= 0)
        return {};
    const qint64 startMs = bootTime * 1000 + fields.at(startField).toLongLong() * 1000 / ticks;
    return QDateTime::fromMSecsSinceEpoch(startMs);
}

} // namespace

PreviewFolder::PreviewFolder(QString location) : m_location(std::move(location)) {}

PreviewFolder::~PreviewFolder() = default;

QString PreviewFolder::path() const
{
    return m_dir ? m_dir->path() : QString();
}

int PreviewFolder::removeStale(const QDateTime &startedAt, QString location)
{
    if (location.isEmpty())
        location = QDir::tempPath();
    if (location.isEmpty())
        return 0;
    // The name writePage gives: the run's process number, then QTemporaryDir's six letters.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(namePrefix + u"([0-9]+)-[A-Za-z0-9]{6}"_s));
    int removed = 0;
    const QStringList names =
        QDir(location).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString path = location + u'/' + name;
        struct stat st;
        // A link is never followed, and another user's folder never touched.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const QDateTime changed = QDateTime::fromSecsSinceEpoch(st.st_mtime);
        if (changed >= startedAt)
            continue;
        bool known = false;
        const qint64 pid = match.captured(1).toLongLong(&known);
        if (!known || pid == ::getpid())
            continue;
        // A process of that number that started after the folder was last written is another
        // program that took the number over: the run that made the folder has ended. The
        // start is known to a second or so (the boot time is kept in whole seconds).
        const QDateTime start = processStart(pid);
        if (start.isValid() && start <= changed.addSecs(5))
            continue;
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

QString PreviewFolder::pageName()
{
    return u"specimen.html"_s;
}

QString PreviewFolder::styleSheetName()
{
    return u"specimen.css"_s;
}

Outcome<QUrl> PreviewFolder::writePage(const StyleTable &table, const DocumentState &doc,
                                       const QString &sampleText)
{
    if (!m_dir) {
        const QString location = m_location.isEmpty() ? QDir::tempPath() : m_location;
        // QDir::tempPath() is empty when the system's folder for temporary files is missing;
        // the folder must not then be made at the top of the file system.
        if (location.isEmpty())
            return Failure{QCoreApplication::translate(
                               "PreviewFolder", "The folder for temporary files is missing: %1")
                               .arg(QDir::toNativeSeparators(qEnvironmentVariable("TMPDIR")))};
        // QTemporaryDir makes the folder with mode 0700 and removes it when it ends.
        // The process number tells a later run whether the folder's run has ended.
        auto dir = std::make_unique<QTemporaryDir>(location + u'/' + namePrefix +
                                                   QString::number(::getpid()) + u"-XXXXXX"_s);
        if (!dir->isValid())
            return Failure{QCoreApplication::translate(
                               "PreviewFolder", "No folder for the page can be made in %1: %2")
                               .arg(QDir::toNativeSeparators(location), dir->errorString())};
        m_dir = std::move(dir);
    }
    const QString page = m_dir->filePath(pageName());
    const Outcome<> written = SpecimenPage::writeSpecimen(
        table, doc, page, m_dir->filePath(styleSheetName()), sampleText);
    if (!written)
        return written.failure();
    return QUrl::fromLocalFile(page);
}

} // namespace orvanta::specimen
