#include "documentstate.h"
#include "filereplacer.h"
#include "nonregularfiles.h"
#include "savestylesheet.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// A save leaves the file the same file: every name it has sees the new text, and it keeps
// its owner, group, mode and attributes; a write that cannot go through a new file goes
// into the file itself, and a failure there puts the old bytes back.

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

const QByteArray oldContent("/* the old file */\r\nbody {margin:0;}\r\n");

// A document of one rule, to be written to path.
void fillDocument(StyleTable &table, DocumentState &doc, const QString &path)
{
    table.AddStyle(ruleOf(u"h1"_s, u"title"_s,
                          {{Field::FontFamily, u"Arial"_s},
                           {Field::FontSize, u"18"_s},
                           {Field::FontWeight, u"bold"_s},
                           {Field::FontColor, u"#000080"_s},
                           {Field::Comment, u"Page title"_s}}));
    doc.strAdditionalCSS = u"body {margin:0;}\r\n"_s;
    doc.strFilePath = path;
}

QByteArray writtenContent()
{
    return "/**Begin Orvanta*****************************************/\r\n"
           "/**1.1**/\r\n"
           "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n"
           "h1.title {font-family:Arial;font-size:18pt;font-weight:bold;color:#000080;} /* Page "
           "title */ \r\n"
           "/**End Orvanta*****************************************/\r\n"
           "body {margin:0;}\r\n";
}

// Runs work in a child process and gives its exit code; the child may change its user or
// its limits without touching the test.
int inChild(const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(work());
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Immutable
{
public:
    explicit Immutable(const QString &path) : m_path(path)
    {
        m_set = QProcess::execute(u"chattr"_s, {u"+i"_s, m_path}) == 0;
    }
    ~Immutable()
    {
        if (m_set)
            QProcess::execute(u"chattr"_s, {u"-i"_s, m_path});
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class FileIdentityTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_cache;
    int m_folders = 0;

    // A folder of its own for each test, holding styles.css with the old content.
    QString newFolder()
    {
        const QString folder = m_dir.filePath(u"site%1"_s.arg(++m_folders));
        QDir().mkpath(folder);
        writeBytes(folder + u"/styles.css"_s, oldContent);
        return folder;
    }
    static QString copiesFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/saved-copies"_s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The copies of old files go to the cache folder: here, one of the test's own.
        m_cache = m_dir.filePath(u"cache"_s);
        QVERIFY(QDir().mkpath(m_cache));
        QVERIFY(QFile::setPermissions(m_cache, QFileDevice::Permissions::fromInt(0x7777)));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache));
    }

    // Both names of a hard-linked file see the new text: the file is written in place.
    void hardLinks_everyNameSeesTheSave()
    {
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        const QString other = folder + u"/other-name.css"_s;
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                 0);
        const ino_t inode = statOf(file).st_ino;

        StyleTable table;
        DocumentState doc;
        fillDocument(table, doc, file);
        const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
        QVERIFY2(result, qPrintable(result.reason()));
        QCOMPARE(readBytes(file), writtenContent());
        QCOMPARE(readBytes(other), writtenContent());
        QCOMPARE(statOf(file).st_ino, inode);
        QCOMPARE(statOf(file).st_nlink, nlink_t(2));
        // The copy of the old bytes is gone once the write succeeded.
        QVERIFY(entries(copiesFolder()).isEmpty());
    }

    // A file replaced through a new one keeps its mode and extended attributes.
    void attributes_stay()
    {
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        const QByteArray name("user.orvanta.note");
        const QByteArray value("kept by every save");
        if (::setxattr(QFile::encodeName(file).constData(), name.constData(), value.constData(),
                       size_t(value.size()), 0) != 0)
            QSKIP("this file system keeps no user attributes");

        StyleTable table;
        DocumentState doc;
        fillDocument(table, doc, file);
        const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
        QVERIFY2(result, qPrintable(result.reason()));
        QCOMPARE(readBytes(file), writtenContent());
        QCOMPARE(statOf(file).st_mode & 07777, mode_t(0640));
        char read[64] = {};
        QCOMPARE(
            ::getxattr(QFile::encodeName(file).constData(), name.constData(), read, sizeof read),
            ssize_t(value.size()));
        QCOMPARE(QByteArray(read), value);
        QCOMPARE(entries(folder), QStringList{u"styles.css"_s});
    }

    // Another user who may write the file saves it without taking it over: the owner and
    // the group stay, so the group keeps its access.
    void ownerAndGroup_stayWhenAnotherUserSaves()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user for this test");
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        const QByteArray native = QFile::encodeName(file);
        // The folder takes new files from anyone, as the system's temporary folder does.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        QCOMPARE(::chown(native.constData(), 0, 100), 0);
        QCOMPARE(::chmod(native.constData(), 0666), 0);
        const ino_t inode = statOf(file).st_ino;
        // The other user keeps the copy of the old bytes in the same cache folder.
        QVERIFY(QDir().mkpath(copiesFolder()));
        for (QString path = copiesFolder(); path.startsWith(m_cache); path = QFileInfo(path).path())
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions::fromInt(0x7777)));

        const int exitCode = inChild([&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                return 10;
            StyleTable table;
            DocumentState doc;
            fillDocument(table, doc, file);
            return WriteStyleSheet(table, doc) ? 0 : 1;
        });
        QCOMPARE(exitCode, 0);
        QCOMPARE(readBytes(file), writtenContent());
        const struct stat after = statOf(file);
        QCOMPARE(after.st_uid, uid_t(0));
        QCOMPARE(after.st_gid, gid_t(100));
        QCOMPARE(after.st_mode & 07777, mode_t(0666));
        QCOMPARE(after.st_ino, inode);
        QCOMPARE(entries(folder), QStringList{u"styles.css"_s});
    }

    // A folder that takes no new file still lets its writable file be saved.
    void folderRefusingNewFiles_savesInPlace()
    {
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        std::unique_ptr<Immutable> immutable;
        if (::geteuid() == 0) {
            immutable = std::make_unique<Immutable>(folder);
            if (!immutable->isSet())
                QSKIP("chattr +i is not available here");
        } else {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        StyleTable table;
        DocumentState doc;
        fillDocument(table, doc, file);
        const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
        immutable.reset();
        QFile::setPermissions(folder, QFileDevice::Permissions::fromInt(0x7700));
        QVERIFY2(result, qPrintable(result.reason()));
        QCOMPARE(readBytes(file), writtenContent());
        QCOMPARE(entries(folder), QStringList{u"styles.css"_s});
        QVERIFY(entries(copiesFolder()).isEmpty());
    }

    // A write in place that fails part way puts the old bytes back, keeps the copy of
    // them, and names it.
    void failedWriteInPlace_putsTheOldBytesBack()
    {
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        const QString other = folder + u"/other-name.css"_s;
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                 0);
        const QString report = folder + u"-report"_s;

        // Files may grow no further than the old content: the new, longer one stops there.
        const int exitCode = inChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit size;
            if (::getrlimit(RLIMIT_FSIZE, &size) != 0)
                return 10;
            size.rlim_cur = rlim_t(oldContent.size() + 10);
            if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
                return 11;
            StyleTable table;
            DocumentState doc;
            fillDocument(table, doc, file);
            const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
            if (result)
                return 1;
            size.rlim_cur = size.rlim_max;
            if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
                return 13;
            const QByteArray said = (result.reason() + u'\n' + result.failure().keptCopy + u'\n' +
                                     saveFailureMessage(result.failure()).text)
                                        .toUtf8();
            return writeBytes(report, said) ? 0 : 12;
        });
        QCOMPARE(exitCode, 0);
        const QStringList said = QString::fromUtf8(readBytes(report)).split(u'\n');
        QVERIFY(said.size() >= 3);
        QCOMPARE(said[0], u"File too large"_s);
        const QString copy = said[1];
        QVERIFY(copy.startsWith(copiesFolder() + u"/styles.css."_s));
        QCOMPARE(readBytes(copy), oldContent);
        QVERIFY(said.mid(2).join(u'\n').contains(QDir::toNativeSeparators(copy)));
        // Both names hold the old bytes again.
        QCOMPARE(readBytes(file), oldContent);
        QCOMPARE(readBytes(other), oldContent);
    }

    // A save onto a device, a pipe or a link to one is refused with the reason; the file
    // stays what it was and nothing is written beside it.
    void save_leavesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : specialKinds)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void save_leavesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        const QString folder = newFolder();
        const QString file = folder + u"/special.css"_s;
        if (!makeSpecial(kind, file))
            QSKIP("this system does not let the test make such a file");
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                          QDir::Hidden | QDir::NoDotAndDotDot);
        StyleTable table;
        DocumentState doc;
        fillDocument(table, doc, file);
        const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
        QVERIFY(!result);
        QCOMPARE(result.reason(), u"It is not a regular file."_s);
        QVERIFY(isStillSpecial(kind, file));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                        QDir::NoDotAndDotDot),
                 before);
    }

    // Two paths are one file when the system says so, by device and inode, whatever their
    // names; two paths of files not yet made are one when they lead to one name in one
    // folder.
    void sameFile_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("one path") << u"site/styles.css"_s << u"site/styles.css"_s << true;
        QTest::newRow("a path with dots")
            << u"site/styles.css"_s << u"site/../site/./styles.css"_s << true;
        QTest::newRow("a hard link") << u"site/styles.css"_s << u"site/hard.css"_s << true;
        QTest::newRow("a link to it") << u"site/styles.css"_s << u"site/soft.css"_s << true;
        QTest::newRow("through a link to its folder")
            << u"site/styles.css"_s << u"alias/styles.css"_s << true;
        QTest::newRow("a copy of it") << u"site/styles.css"_s << u"site/copy.css"_s << false;
        QTest::newRow("one there, one not") << u"site/styles.css"_s << u"site/new.css"_s << false;
        QTest::newRow("neither there, one name") << u"site/new.css"_s << u"alias/new.css"_s << true;
        QTest::newRow("neither there, a link to a name not there")
            << u"site/dangling.css"_s << u"site/new.css"_s << true;
        QTest::newRow("neither there, in folders not there")
            << u"site/gone/new.css"_s << u"alias/gone/new.css"_s << true;
        QTest::newRow("neither there, two names")
            << u"site/new.css"_s << u"site/other.css"_s << false;
        QTest::newRow("neither there, two folders")
            << u"site/new.css"_s << u"other/new.css"_s << false;
    }
    void sameFile()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        const QString folder = newFolder();
        const QString styles = folder + u"/styles.css"_s;
        QVERIFY(makeHardLink(styles, folder + u"/hard.css"_s));
        QVERIFY(makeSymLink(styles, folder + u"/soft.css"_s));
        QVERIFY(makeSymLink(folder + u"/new.css"_s, folder + u"/dangling.css"_s));
        QVERIFY(QFile::copy(styles, folder + u"/copy.css"_s));
        const QString root = QFileInfo(folder).path();
        const QString site = QFileInfo(folder).fileName();
        const QString alias = site + u"-alias"_s;
        QVERIFY(makeSymLink(folder, root + u'/' + alias));
        QVERIFY(QDir().mkpath(root + u'/' + site + u"-other"_s));
        const auto pathOf = [&](QString path) -> QString {
            path.replace(u"site/"_s, site + u'/');
            path.replace(u"alias/"_s, alias + u'/');
            path.replace(u"other/"_s, site + u"-other/"_s);
            return root + u'/' + path;
        };
        QCOMPARE(FileReplacer::sameFile(pathOf(first), pathOf(second)), same);
        QCOMPARE(FileReplacer::sameFile(pathOf(second), pathOf(first)), same);
    }

    // The copy of the old bytes kept during a write in place is the user's alone and never
    // more open than the file itself, and the folders made for it are the user's alone,
    // whatever the umask would let others have.
    void keptCopy_isPrivate_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0644") << 0644;
        QTest::newRow("0666") << 0666;
        QTest::newRow("0400, written by root") << 0400;
    }
    void keptCopy_isPrivate()
    {
        QFETCH(int, mode);
        if (!(mode & S_IWUSR) && ::geteuid() != 0)
            QSKIP("only root may write a file that its owner may not");
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        const QString other = folder + u"/other-name.css"_s;
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                 0);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        // A cache folder that is not there yet, so that the save makes every folder.
        const QString cache = m_dir.filePath(u"private-cache%1"_s.arg(m_folders));
        const QString copies =
            cache + u'/' + QCoreApplication::applicationName() + u"/saved-copies"_s;

        // The new text is longer than the limit, the old one fits: the copy is kept, and the
        // write into the file fails after it.
        const int exitCode = inChild([&] {
            ::umask(0);
            qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
            ignoreFileSizeSignal();
            rlimit size;
            if (::getrlimit(RLIMIT_FSIZE, &size) != 0)
                return 10;
            size.rlim_cur = rlim_t(oldContent.size() + 10);
            if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
                return 11;
            StyleTable table;
            DocumentState doc;
            fillDocument(table, doc, file);
            const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
            return !result && !result.failure().keptCopy.isEmpty() ? 0 : 1;
        });
        QCOMPARE(exitCode, 0);
        QCOMPARE(readBytes(file), oldContent);
        const QStringList kept = entries(copies);
        QCOMPARE(kept.size(), 1);
        const QString copy = copies + u'/' + kept.first();
        QCOMPARE(readBytes(copy), oldContent);
        const mode_t copyMode = statOf(copy).st_mode & 07777;
        const QString modes = u"file %1, copy %2"_s.arg(mode, 4, 8, QChar(u'0'))
                                  .arg(uint(copyMode), 4, 8, QChar(u'0'));
        QVERIFY2((copyMode & ~mode_t(mode)) == 0, qPrintable(modes));
        QVERIFY2((copyMode & 077) == 0, qPrintable(modes));
        QVERIFY2(copyMode & S_IRUSR, qPrintable(modes));
        for (const QString &made :
             QStringList{cache, cache + u'/' + QCoreApplication::applicationName(), copies})
            QCOMPARE(statOf(made).st_mode & 07777, mode_t(0700));
    }

    // Where no copy of the old bytes can be kept, the file is left as it was, and the
    // message says what the system said of the folder for the copy. A home folder that is
    // gone is not made again.
    void noPlaceForTheCopy_saysWhy_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("error");
        QTest::newRow("home folder that does not exist") << u"missing home"_s << ENOENT;
        QTest::newRow("cache folder in a folder that does not exist")
            << u"missing parent"_s << ENOENT;
        QTest::newRow("cache folder under a regular file") << u"under a file"_s << ENOTDIR;
        QTest::newRow("a regular file where the copies' folder goes")
            << u"file for folder"_s << ENOTDIR;
        QTest::newRow("cache folder that takes no new folder") << u"immutable"_s << EPERM;
    }
    void noPlaceForTheCopy_saysWhy()
    {
        QFETCH(QString, place);
        QFETCH(int, error);
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        const QString other = folder + u"/other-name.css"_s;
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                 0);
        const QString base = folder + u"-places"_s;
        QVERIFY(QDir().mkpath(base));

        const QByteArray homeBefore = qgetenv("HOME");
        const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", homeBefore);
            qputenv("XDG_CACHE_HOME", cacheBefore);
        });
        QString cache;
        std::unique_ptr<Immutable> immutable;
        if (place == u"missing home") {
            qputenv("HOME", QFile::encodeName(base + u"/no-home"_s));
            qunsetenv("XDG_CACHE_HOME");
            cache = base + u"/no-home/.cache"_s;
        } else {
            if (place == u"missing parent") {
                cache = base + u"/missing/cache"_s;
            } else if (place == u"under a file") {
                QVERIFY(writeBytes(base + u"/a-file"_s, "not a folder\n"));
                cache = base + u"/a-file/cache"_s;
            } else if (place == u"file for folder") {
                cache = base + u"/cache"_s;
                QVERIFY(QDir().mkpath(cache + u'/' + QCoreApplication::applicationName()));
                QVERIFY(writeBytes(cache + u'/' + QCoreApplication::applicationName() +
                                       u"/saved-copies"_s,
                                   "not a folder\n"));
            } else {
                cache = base + u"/cache"_s;
                QVERIFY(QDir().mkpath(cache));
                immutable = std::make_unique<Immutable>(cache);
                if (!immutable->isSet())
                    QSKIP("chattr +i is not available here (it needs root)");
            }
            qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        }
        const QStringList before = entries(base);

        StyleTable table;
        DocumentState doc;
        fillDocument(table, doc, file);
        const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
        immutable.reset();
        QVERIFY(!result);
        QCOMPARE(result.reason(),
                 u"No copy of the old file could be kept in %1, so it was left untouched: %2"_s.arg(
                     QDir::toNativeSeparators(cache + u'/' + QCoreApplication::applicationName() +
                                              u"/saved-copies"_s),
                     qt_error_string(error)));
        QCOMPARE(result.failure().keptCopy, QString());
        QCOMPARE(readBytes(file), oldContent);
        QCOMPARE(readBytes(other), oldContent);
        QCOMPARE(entries(base), before);
    }

    // What the program wrote is noted, so that a later save sees changes made elsewhere;
    // a file that is only touched, or rewritten with the same bytes, is not changed.
    void changesMadeElsewhere_areSeen()
    {
        const QString folder = newFolder();
        const QString file = folder + u"/styles.css"_s;
        StyleTable table;
        DocumentState doc;
        fillDocument(table, doc, file);
        QVERIFY(WriteStyleSheet(table, doc));
        QVERIFY(!changedOnDisk(doc));

        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                    QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(!changedOnDisk(doc));

        QByteArray edited = writtenContent();
        edited.replace("18pt", "19pt");
        QVERIFY(writeBytes(file, edited));
        QVERIFY(changedOnDisk(doc));

        QVERIFY(writeBytes(file, writtenContent() + "/* longer */"));
        QVERIFY(changedOnDisk(doc));
        // A file that is gone holds nothing to lose.
        QVERIFY(QFile::remove(file));
        QVERIFY(!changedOnDisk(doc));
    }
};

QTEST_GUILESS_MAIN(FileIdentityTest)
#include "test_fileidentity.moc"
