#include "documentstate.h"
#include "fakewindowsystem.h"
#include "filecommands.h"
#include "filereplacer.h"
#include "messages.h"
#include "savestylesheet.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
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

// Saves that fail for real, part way through: the file on disk and the document must come
// out of them as they went in.

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

const Message saveFailure{u"Fatal error has occured.\r\n"
                          "Orvanta is unable to Save the file.\r\n"
                          "Check if the file is read-only."_s,
                          MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First, u"Error"_s};

const QByteArray sectionStart("/**Begin Orvanta*****************************************/\r\n"
                              "/**1.1**/\r\n"
                              "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n");
const QByteArray sectionEnd("/**End Orvanta*****************************************/\r\n");

QString describe(const Message &message)
{
    return message.text + u" | buttons "_s + QString::number(int(message.buttons)) + u" | icon "_s +
           QString::number(int(message.icon)) + u" | default "_s +
           QString::number(int(message.defaultButton)) + u" | title "_s + message.title;
}

// A style sheet as the program writes it, of at least the given size: Windows-1252, or
// UTF-8 behind the mark.
QByteArray styleSheetFile(qsizetype size, bool utf8)
{
    QByteArray bytes = utf8 ? QByteArray("\xef\xbb\xbf") : QByteArray();
    bytes += sectionStart;
    bytes +=
        "h1.title {font-family:Arial,Helvetica;font-size:18pt;font-weight:bold;color:#000080;} /* "
        "Page title */ \r\n";
    bytes += utf8 ? "p.caf\xc3\xa9 {font-family:Times New Roman;font-style:italic;} /* "
                    "\xe2\x82\xac */ \r\n"
                  : "p.caf\xe9 {font-family:Times New Roman;font-style:italic;} /* \x80 */ \r\n";
    bytes += sectionEnd;
    bytes += "body {margin:0;}\r\n";
    for (int k = 0; bytes.size() < size; ++k)
        bytes += "/* a line of the old file, number " + QByteArray::number(k) + " */\r\n";
    return bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Every file and folder under root, each file with its size and a hash of its bytes: two
// equal lists mean that nothing was changed, added or left behind.
QStringList treeOf(const QString &root)
{
    if (!QFileInfo(root).isDir())
        return {QFileInfo::exists(root) ? u"<not a folder>"_s : u"<missing>"_s};
    QStringList entries;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            entries.append(base.relativeFilePath(path) + u'/');
            continue;
        }
        const QByteArray bytes = readBytes(path);
        entries.append(base.relativeFilePath(path) + u' ' + QString::number(bytes.size()) + u' ' +
                       QString::fromLatin1(
                           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    entries.sort();
    return entries;
}

// The program's state around one document, driven as the main window drives it.
struct Session
{
    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    FileCommands commands{doc, table, windows, windows};

    // Open, as the user chooses the file.
    bool open(const QString &path)
    {
        windows.choices = {FileChoice{path, QFileInfo(path).fileName()}};
        commands.Open();
        const bool opened =
            doc.blnFileOpened && windows.messages.isEmpty() && windows.unexpected == 0;
        windows.messages.clear();
        windows.chooserRequests.clear();
        return opened;
    }

    // Edits of the user after the open: new rules, a rule selected, more additional text,
    // until the saved file would take at least the given size.
    void grow(qsizetype size, const QString &scratchPath)
    {
        for (int k = 0; savedSize(scratchPath) < size; ++k) {
            for (int j = 0; j < 20; ++j) {
                const QString name = u"rule%1x%2"_s.arg(k).arg(j);
                table.AddStyle(ruleOf(u"td"_s, name,
                                      {{Field::FontFamily, u"Verdana, Arial"_s},
                                       {Field::FontSize, QString::number(8 + j)},
                                       {Field::FontWeight, u"bold"_s},
                                       {Field::LineHeight, u"1.5em"_s},
                                       {Field::FontColor, u"#336699"_s},
                                       {Field::Comment, u"added after the open \u00e9"_s}}));
            }
            doc.strAdditionalCSS +=
                u"/* more additional text, block %1 */\r\n"_s.arg(k).repeated(10);
        }
        table.selectRow(1);
        doc.markChanged();
    }

    // What a save of the document writes, found by a save to a scratch file.
    QByteArray savedBytes(const QString &scratchPath) const
    {
        DocumentState scratch;
        scratch.strFilePath = scratchPath;
        scratch.strAdditionalCSS = doc.strAdditionalCSS;
        scratch.encoding = doc.encoding;
        scratch.byteOrderMark = doc.byteOrderMark;
        FakeWindowSystem quiet;
        if (SaveStyleSheet(table, scratch, quiet) != SaveAnswer::Saved)
            return QByteArray();
        return readBytes(scratchPath);
    }
    qsizetype savedSize(const QString &scratchPath) const { return savedBytes(scratchPath).size(); }

    QStringList state() const
    {
        QStringList lines;
        for (const StyleRule &rule : table.rows()) {
            QStringList texts{rule.selector().toString()};
            for (const Field field : orvanta::model::allFields)
                texts.append(rule.field(field).toString());
            lines.append(u"rule "_s + texts.join(u" | "_s));
        }
        lines << u"selected row %1"_s.arg(table.selectedIndex())
              << u"sort %1 %2 %3"_s.arg(table.Sorted()).arg(table.SortKey()).arg(table.SortOrder())
              << u"additional text "_s + doc.strAdditionalCSS << u"path "_s + doc.strFilePath
              << u"title "_s + doc.strFileTitle << u"opened %1"_s.arg(doc.blnFileOpened)
              << u"saved %1"_s.arg(doc.blnFileSaved) << u"edit mode %1"_s.arg(doc.intStyleEditMode)
              << u"encoding %1 mark %2"_s.arg(int(doc.encoding)).arg(doc.byteOrderMark);
        return lines;
    }
};

// What a save left behind in the program.
struct SaveOutcome
{
    QStringList messages;
    QStringList state;
    int busyDepth = 0;
    int unexpected = 0;
    int sizeSignals = 0;
    // What each failure message said went wrong.
    QStringList reasons;
};

QDataStream &operator<<(QDataStream &out, const SaveOutcome &o)
{
    return out << o.messages << o.state << o.busyDepth << o.unexpected << o.sizeSignals
               << o.reasons;
}
QDataStream &operator>>(QDataStream &in, SaveOutcome &o)
{
    return in >> o.messages >> o.state >> o.busyDepth >> o.unexpected >> o.sizeSignals >> o.reasons;
}

SaveOutcome outcomeOf(const Session &session)
{
    SaveOutcome o;
    for (const Message &message : withoutReasons(session.windows.messages))
        o.messages.append(describe(message));
    for (const Message &message : session.windows.messages)
        o.reasons.append(reasonOf(message));
    o.state = session.state();
    o.busyDepth = session.windows.busyDepth;
    o.unexpected = session.windows.unexpected;
    return o;
}

SaveOutcome save(Session &session)
{
    session.commands.Save();
    return outcomeOf(session);
}

// The old file is still there, byte for byte.
void verifyOldFile(const QString &path, const QByteArray &old)
{
    const QByteArray now = readBytes(path);
    QVERIFY2(now == old,
             qPrintable(
                 u"the old file of %1 bytes now holds %2 bytes"_s.arg(old.size()).arg(now.size())));
}

// A failed save: its message once, the document as it was, the busy pointer back.
void verifyFailedSave(const SaveOutcome &outcome, const QStringList &stateBefore)
{
    QCOMPARE(outcome.messages, QStringList{describe(saveFailure)});
    // The message names what the system said, not a guess.
    QCOMPARE(outcome.reasons.size(), 1);
    QVERIFY2(!outcome.reasons.first().isEmpty() &&
                 outcome.reasons.first() != reasonlessDeviceText(),
             qPrintable(outcome.reasons.first()));
    QCOMPARE(outcome.state, stateBefore);
    QCOMPARE(outcome.busyDepth, 0);
    QCOMPARE(outcome.unexpected, 0);
}

volatile sig_atomic_t sizeSignalCount = 0;
void countSizeSignal(int)
{
    sizeSignalCount = sizeSignalCount + 1;
}

// Qt in another language: its own word for a failure it has no reason for is not English.
class TranslatedQt : public QTranslator
{
public:
    QString translate(const char *context, const char *, const char *, int) const override
    {
        if (qstrcmp(context, "QIODevice") == 0)
            return u"Unbekannter Fehler"_s;
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// How the child that saves under a size limit meets the signal of a write beyond it.
enum class SizeSignal {
    // Counted rather than fatal, so the write returns EFBIG; the count shows that the
    // limit was reached.
    Counted,
    // As the program sets it at its start, from the system's default.
    AsTheProgramStarts,
};

// Runs Save in a child process whose files may grow to limit bytes at most. The child
// reports what Save left in the program.
bool saveWithSizeLimit(Session &session, rlim_t limit, SaveOutcome *outcome, QString *error,
                       SizeSignal sizeSignal = SizeSignal::Counted, bool translatedQt = false)
{
    int channel[2];
    if (pipe(channel) != 0) {
        *error = u"pipe failed"_s;
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        *error = u"fork failed"_s;
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        struct sigaction action = {};
        action.sa_handler = sizeSignal == SizeSignal::Counted ? countSizeSignal : SIG_DFL;
        sigemptyset(&action.sa_mask);
        rlimit size;
        if (sigaction(SIGXFSZ, &action, nullptr) != 0 || getrlimit(RLIMIT_FSIZE, &size) != 0)
            _exit(2);
        if (sizeSignal == SizeSignal::AsTheProgramStarts)
            ignoreFileSizeSignal();
        TranslatedQt translator;
        if (translatedQt)
            QCoreApplication::installTranslator(&translator);
        size.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            _exit(3);
        SaveOutcome result = save(session);
        result.sizeSignals = sizeSignalCount;
        QByteArray report;
        {
            QDataStream stream(&report, QIODevice::WriteOnly);
            stream << result;
        }
        for (qsizetype done = 0; done < report.size();) {
            const ssize_t n =
                write(channel[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0)
                _exit(4);
            done += n;
        }
        _exit(0);
    }
    close(channel[1]);
    QByteArray report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        *error = u"the child process was ended by signal %1"_s.arg(WTERMSIG(status));
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = u"the child process ended with status %1"_s.arg(status);
        return false;
    }
    QDataStream stream(report);
    stream >> *outcome;
    if (stream.status() != QDataStream::Ok) {
        *error = u"the child's report is unreadable"_s;
        return false;
    }
    return true;
}

enum class Limit { BeforeFirstByte, Halfway, AtLastByte, WholeFile };

} // namespace

Q_DECLARE_METATYPE(Limit)

class FailedWritesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_scratch;

    QString scratchPath() const { return m_scratch.filePath(u"measure.css"_s); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        // Copies of old files go to a cache folder of the test's own.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_scratch.filePath(u"cache"_s)));
    }

    // The program meets the signal of a write beyond the file size limit at its start, so
    // the write fails there rather than ending the program part way through: every name of
    // the file keeps the old bytes, and the message says why, also where Qt speaks another
    // language. With one name the new text goes into a new file; with two it goes into the
    // file itself, after a copy of the old bytes was kept.
    void sizeLimit_failsTheWriteAndSaysWhy_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("newSize"); // 0: saved as opened
        QTest::addColumn<bool>("translatedQt");
        QTest::newRow("one name, changed document") << 1 << 40000 << false;
        QTest::newRow("one name, unchanged document") << 1 << 0 << false;
        QTest::newRow("two hard links, changed document") << 2 << 40000 << false;
        QTest::newRow("two hard links, small changed document") << 2 << 12000 << false;
        QTest::newRow("one name, changed document, Qt translated") << 1 << 40000 << true;
        QTest::newRow("one name, unchanged document, Qt translated") << 1 << 0 << true;
        QTest::newRow("two hard links, Qt translated") << 2 << 40000 << true;
    }
    void sizeLimit_failsTheWriteAndSaysWhy()
    {
        QFETCH(int, names);
        QFETCH(int, newSize);
        QFETCH(bool, translatedQt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
        const auto restoreCache = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", cacheBefore); });
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(u"cache"_s)));
        const QString copies =
            dir.filePath(u"cache/"_s + QCoreApplication::applicationName() + u"/saved-copies"_s);
        const QString folder = dir.filePath(u"site"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/styles.css"_s;
        const QString other = folder + u"/other-name.css"_s;
        const QByteArray old = styleSheetFile(8000, false);
        QVERIFY(writeBytes(target, old));
        if (names == 2)
            QCOMPARE(
                link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()),
                0);

        Session session;
        QVERIFY(session.open(target));
        if (newSize > 0)
            session.grow(newSize, scratchPath());
        const QByteArray newBytes = session.savedBytes(scratchPath());
        QVERIFY(!newBytes.isEmpty());
        // With two names the copy of the old bytes fits under the limit; the new text never.
        const rlim_t limit =
            rlim_t(names == 2 ? (old.size() + newBytes.size()) / 2 : newBytes.size() / 2);
        if (names == 2)
            QVERIFY(limit > rlim_t(old.size()) && limit < rlim_t(newBytes.size()));

        const QStringList treeBefore = treeOf(folder);
        const QStringList stateBefore = session.state();
        SaveOutcome outcome;
        QString error;
        QVERIFY2(saveWithSizeLimit(session, limit, &outcome, &error, SizeSignal::AsTheProgramStarts,
                                   translatedQt),
                 qPrintable(error));
        verifyOldFile(target, old);
        if (names == 2)
            verifyOldFile(other, old);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(treeOf(folder), treeBefore);
        verifyFailedSave(outcome, stateBefore);
        QCOMPARE(outcome.reasons, QStringList{qt_error_string(EFBIG)});
        // The copy of the old bytes stays where the write went into the file itself.
        const QStringList kept = QDir(copies).entryList(QDir::Files);
        QCOMPARE(kept.size(), names == 2 ? 1 : 0);
        if (names == 2)
            QVERIFY(readBytes(copies + u'/' + kept.first()) == old);
    }

    // The new file may not grow beyond a limit that the write reaches at some point: the
    // save fails there, and the old file, bigger than the limit, is still whole. Small
    // documents matter as much as large ones: their bytes can wait in a write buffer and
    // reach the file only when the new file is closed.
    void sizeLimitHit_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize"); // 0: saved as opened
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<Limit>("limit");
        QTest::newRow("large changed document, limit halfway")
            << 24000 << 40000 << false << Limit::Halfway;
        QTest::newRow("large unchanged document, limit halfway")
            << 24000 << 0 << false << Limit::Halfway;
        QTest::newRow("small unchanged document, limit halfway")
            << 10000 << 0 << false << Limit::Halfway;
        QTest::newRow("small changed document, limit halfway")
            << 9000 << 12000 << false << Limit::Halfway;
        QTest::newRow("large UTF-8 document, limit halfway")
            << 24000 << 40000 << true << Limit::Halfway;
        QTest::newRow("small UTF-8 document, limit halfway") << 8000 << 0 << true << Limit::Halfway;
        QTest::newRow("large document, limit before the first byte")
            << 24000 << 40000 << false << Limit::BeforeFirstByte;
        QTest::newRow("small document, limit before the first byte")
            << 4000 << 0 << false << Limit::BeforeFirstByte;
        QTest::newRow("UTF-8 document, limit right after the mark")
            << 4000 << 0 << true << Limit::BeforeFirstByte;
        QTest::newRow("large document, limit at the last byte")
            << 24000 << 40000 << false << Limit::AtLastByte;
        QTest::newRow("small document, limit at the last byte")
            << 8000 << 0 << false << Limit::AtLastByte;
        // The same set-up with room for the whole file: the limit, not the set-up, is what
        // makes the other rows fail.
        QTest::newRow("large document, limit the size of the new file: written")
            << 24000 << 40000 << false << Limit::WholeFile;
        QTest::newRow("small document, limit the size of the new file: written")
            << 8000 << 0 << true << Limit::WholeFile;
    }
    void sizeLimitHit()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(bool, utf8);
        QFETCH(Limit, limit);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"site"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/styles.css"_s;
        const QByteArray old = styleSheetFile(oldSize, utf8);
        QVERIFY(writeBytes(target, old));

        Session session;
        QVERIFY(session.open(target));
        if (newSize > 0)
            session.grow(newSize, scratchPath());
        const QByteArray newBytes = session.savedBytes(scratchPath());
        QVERIFY(!newBytes.isEmpty());
        rlim_t bytes = 0;
        switch (limit) {
        case Limit::BeforeFirstByte:
            bytes = utf8 ? 3 : 0;
            break;
        case Limit::Halfway:
            bytes = rlim_t(newBytes.size() / 2);
            break;
        case Limit::AtLastByte:
            bytes = rlim_t(newBytes.size() - 1);
            break;
        case Limit::WholeFile:
            bytes = rlim_t(newBytes.size());
            break;
        }
        // A save that emptied the old file and wrote into it would have cut it short.
        if (limit == Limit::Halfway || limit == Limit::BeforeFirstByte)
            QVERIFY(rlim_t(old.size()) > bytes);

        const QStringList treeBefore = treeOf(folder);
        const QStringList stateBefore = session.state();
        SaveOutcome outcome;
        QString error;
        QVERIFY2(saveWithSizeLimit(session, bytes, &outcome, &error), qPrintable(error));

        if (limit == Limit::WholeFile) {
            QCOMPARE(outcome.sizeSignals, 0);
            QCOMPARE(outcome.messages, QStringList());
            session.doc.markSaved();
            QCOMPARE(outcome.state, session.state());
            QVERIFY(readBytes(target) == newBytes);
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                            QDir::NoDotAndDotDot),
                     QStringList{u"styles.css"_s});
            return;
        }
        QVERIFY2(outcome.sizeSignals > 0, "the write never reached the limit");
        verifyOldFile(target, old);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(treeOf(folder), treeBefore);
        verifyFailedSave(outcome, stateBefore);
    }

    // A file system of the test's own, filled up: the new file finds no room, or room for
    // part of it; or it is mounted read-only.
    void noRoomLeft_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("changed document, room for a third of it") << true << 12 * 1024 << false;
        QTest::newRow("unchanged document, room for half of it") << false << 4 * 1024 << false;
        QTest::newRow("changed document, no room at all") << true << 0 << false;
        QTest::newRow("unchanged document, no room at all") << false << 0 << false;
        QTest::newRow("read-only file system") << true << 32 * 1024 << true;
    }
    void noRoomLeft()
    {
        QFETCH(bool, changed);
        QFETCH(int, room);
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString mountPoint = dir.filePath(u"fs"_s);
        QVERIFY(QDir().mkpath(mountPoint));
        QProcess mount;
        mount.start(u"mount"_s,
                    {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, mountPoint});
        const bool mounted = mount.waitForFinished(30000) &&
                             mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!mounted) {
            QString why = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            if (why.isEmpty())
                why = mount.errorString();
            const QString reason =
                u"cannot mount a small tmpfs of the test's own here (needs root with "
                "CAP_SYS_ADMIN): "_s +
                why;
            QSKIP(qPrintable(reason));
        }
        const auto unmount = qScopeGuard([&] {
            if (QProcess::execute(u"umount"_s, {mountPoint}) != 0)
                QProcess::execute(u"umount"_s, {u"-l"_s, mountPoint});
        });

        const QString target = mountPoint + u"/styles.css"_s;
        const QByteArray old = styleSheetFile(8000, false);
        QVERIFY(writeBytes(target, old));
        Session session;
        QVERIFY(session.open(target));
        if (changed)
            session.grow(40000, scratchPath());
        const QByteArray newBytes = session.savedBytes(scratchPath());

        // Fill the file system, then give back the room the row wants.
        {
            QFile filler(mountPoint + u"/filler"_s);
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            for (int k = 0; k < 64 && filler.write(block) == block.size(); ++k) {
            }
            QVERIFY(filler.resize(filler.size() - filler.size() % 4096 - room));
        }
        QStorageInfo storage(mountPoint);
        storage.refresh();
        QVERIFY2(storage.bytesAvailable() < newBytes.size(),
                 qPrintable(u"%1 bytes free for a file of %2"_s.arg(storage.bytesAvailable())
                                .arg(newBytes.size())));
        if (readOnly) {
            QCOMPARE(QProcess::execute(u"mount"_s, {u"-o"_s, u"remount,ro"_s, mountPoint}), 0);
            QVERIFY(!writeBytes(mountPoint + u"/probe"_s, "x"));
        }

        const QStringList treeBefore = treeOf(mountPoint);
        const QStringList stateBefore = session.state();
        const SaveOutcome outcome = save(session);
        verifyOldFile(target, old);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(treeOf(mountPoint), treeBefore);
        verifyFailedSave(outcome, stateBefore);
        if (QTest::currentTestFailed())
            return;
        // The space the attempt took is given back.
        QStorageInfo after(mountPoint);
        after.refresh();
        QCOMPARE(after.bytesAvailable(), storage.bytesAvailable());
    }

    // Between the open and the save, the file's place changes under the program.
    void targetGoneBeforeSave_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("folder removed, document changed") << u"remove folder"_s << true;
        QTest::newRow("folder removed, document saved") << u"remove folder"_s << false;
        QTest::newRow("folder replaced by a file") << u"file for folder"_s << true;
        QTest::newRow("target turned into an empty directory") << u"empty directory"_s << true;
        QTest::newRow("target turned into a directory with a file") << u"full directory"_s << false;
    }
    void targetGoneBeforeSave()
    {
        QFETCH(QString, change);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"site"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/styles.css"_s;
        QVERIFY(writeBytes(target, styleSheetFile(3000, false)));

        Session session;
        QVERIFY(session.open(target));
        if (changed)
            session.grow(6000, scratchPath());

        if (change == u"remove folder") {
            QVERIFY(QDir(folder).removeRecursively());
        } else if (change == u"file for folder") {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(writeBytes(folder, "not a folder\r\n"));
        } else {
            QVERIFY(QFile::remove(target));
            QVERIFY(QDir().mkpath(target));
            if (change == u"full directory")
                QVERIFY(writeBytes(target + u"/inside.css"_s, "body {}\r\n"));
        }

        const QStringList treeBefore = treeOf(dir.path());
        const QStringList stateBefore = session.state();
        const SaveOutcome outcome = save(session);
        QCOMPARE(treeOf(dir.path()), treeBefore);
        verifyFailedSave(outcome, stateBefore);
    }
};

QTEST_GUILESS_MAIN(FailedWritesTest)
#include "test_failed_writes.moc"
