#include "documentstate.h"
#include "previewfolder.h"
#include "styletable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets a folder's times as if it was last written at that moment.
bool setWritten(const QString &path, const QDateTime &at)
{
    const struct timespec times[2] = {{time_t(at.toSecsSinceEpoch()), 0},
                                      {time_t(at.toSecsSinceEpoch()), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

// A process number that no process can have.
qint64 unusedPid()
{
    QFile max(u"/proc/sys/kernel/pid_max"_s);
    if (!max.open(QIODevice::ReadOnly))
        return 4194305;
    return max.readAll().trimmed().toLongLong() + 1;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// The preview folders that runs leave behind when they cannot run their destructors: those
// a later run removes, and the signals after which a run removes its own.
class PreviewFolderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_location;
    QProcess m_running;

    QString path(const QString &name) const { return m_location.filePath(name); }

    // A folder of a run, holding a copy of the sheet, last written at that moment.
    void makeFolder(const QString &name, const QDateTime &written)
    {
        QVERIFY(QDir().mkpath(path(name)));
        QFile sheet(path(name + u"/specimen.css"_s));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        QVERIFY(sheet.write("p {}") > 0);
        sheet.close();
        QVERIFY(setWritten(path(name), written));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_location.isValid());
        // A run of something else that goes on during the tests.
        m_running.start(u"sleep"_s, {u"600"_s});
        QVERIFY(m_running.waitForStarted());
    }
    void cleanupTestCase()
    {
        m_running.kill();
        m_running.waitForFinished();
    }
    void cleanup()
    {
        for (const QString &name : entries(m_location.path())) {
            const QString entry = path(name);
            if (QFileInfo(entry).isDir() && !QFileInfo(entry).isSymLink())
                QDir(entry).removeRecursively();
            else
                QFile::remove(entry);
        }
    }

    // The folder a run makes carries the run's process number, which tells a later run
    // whether it has ended; the run's own folder is never removed.
    void folderName_carriesTheRun()
    {
        PreviewFolder folder(m_location.path());
        StyleTable table;
        DocumentState doc;
        const orvanta::model::Outcome<QUrl> page = folder.writePage(table, doc, u"Sample"_s);
        QVERIFY2(page, qPrintable(page.reason()));
        const QString name = QFileInfo(folder.path()).fileName();
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                        u"orvanta-preview-%1-[A-Za-z0-9]{6}"_s.arg(::getpid())))
                     .match(name)
                     .hasMatch(),
                 qPrintable(name));
        QVERIFY(setWritten(folder.path(), QDateTime::currentDateTime().addDays(-1)));
        QCOMPARE(PreviewFolder::removeStale(QDateTime::currentDateTime(), m_location.path()), 0);
        QVERIFY(QFileInfo(folder.path()).isDir());
    }

    // At start, a folder of a run that has ended is removed; everything else stays.
    void removeStale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("daysOld");
        QTest::addColumn<bool>("removed");
        const QString ended = QString::number(unusedPid());
        const QString running = QString::number(m_running.processId());
        QTest::newRow("run ended") << u"orvanta-preview-%1-aB3dE9"_s.arg(ended) << 1 << true;
        QTest::newRow("run goes on") << u"orvanta-preview-%1-aB3dE9"_s.arg(running) << 0 << false;
        // The number now belongs to a process that started after the folder was written.
        QTest::newRow("number taken over")
            << u"orvanta-preview-%1-aB3dE9"_s.arg(running) << 1 << true;
        QTest::newRow("made after this run started")
            << u"orvanta-preview-%1-aB3dE9"_s.arg(ended) << -1 << false;
        QTest::newRow("another name") << u"orvanta-previews-%1-aB3dE9"_s.arg(ended) << 1 << false;
        QTest::newRow("no number") << u"orvanta-preview-aB3dE9"_s << 1 << false;
        QTest::newRow("longer tail") << u"orvanta-preview-%1-aB3dE9x"_s.arg(ended) << 1 << false;
    }
    void removeStale()
    {
        QFETCH(QString, name);
        QFETCH(int, daysOld);
        QFETCH(bool, removed);
        // daysOld -1: written a minute after this run started.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-120);
        const QDateTime written =
            daysOld < 0 ? started.addSecs(60)
                        : (daysOld == 0 ? QDateTime::currentDateTime().addSecs(-1)
                                        : QDateTime::currentDateTime().addDays(-daysOld));
        makeFolder(name, written);
        const QDateTime now = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(PreviewFolder::removeStale(daysOld < 0 ? started : now, m_location.path()),
                 removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path(name)), !removed);
    }

    // Only folders: a link or a file of the pattern stays, and so does what a link leads to.
    void removeStale_leavesLinksAndFiles()
    {
        const QString ended = QString::number(unusedPid());
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        makeFolder(u"target"_s, old);
        const QString link = path(u"orvanta-preview-%1-Link01"_s.arg(ended));
        QVERIFY(QFile::link(path(u"target"_s), link));
        QVERIFY(setWritten(link, old));
        const QString file = path(u"orvanta-preview-%1-File01"_s.arg(ended));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(setWritten(file, old));
        QCOMPARE(PreviewFolder::removeStale(QDateTime::currentDateTime(), m_location.path()), 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(path(u"target/specimen.css"_s)));
    }

    // Another user's folder stays, whatever its run.
    void removeStale_leavesOtherUsersFolders()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        const QString name = u"orvanta-preview-%1-Other1"_s.arg(unusedPid());
        makeFolder(name, QDateTime::currentDateTime().addDays(-1));
        QCOMPARE(::chown(QFile::encodeName(path(name)).constData(), 65534, 65534), 0);
        QCOMPARE(PreviewFolder::removeStale(QDateTime::currentDateTime(), m_location.path()), 0);
        QVERIFY(QFileInfo(path(name)).isDir());
    }

    // A run asked to end by a signal leaves its loop and removes its folder.
    void signal_removesTheFolder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signal_removesTheFolder()
    {
        QFETCH(int, signal);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(ORVANTA_PREVIEWFOLDER_CHILD), {m_location.path()});
        QVERIFY(child.waitForStarted());
        while (!child.canReadLine() && child.state() == QProcess::Running)
            child.waitForReadyRead(1000);
        const QString folder = QString::fromLocal8Bit(child.readLine()).trimmed();
        QVERIFY2(!folder.isEmpty(), qPrintable(u"exit code %1"_s.arg(child.exitCode())));
        QVERIFY(QFileInfo::exists(folder + u"/specimen.css"_s));
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 128 + signal);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(entries(m_location.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(PreviewFolderTest)
#include "test_previewfolder.moc"
