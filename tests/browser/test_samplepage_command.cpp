// The specimen command run as a separate process, as `orvanta --specimen FILE OUT.html`
// runs: the two files it writes, and its exit status and reason when it cannot.
#include "nonregularfiles.h"
#include "samplepagecommand.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

// A status of -1 means the tool did not start, ran out of time or crashed. No test expects -1, so
// such a run fails at the first check of the status, and errors is then still empty.
struct Run
{
    int status = -1;
    QByteArray errors;
};

// Runs the tool named at build time by SAMPLEPAGE_TOOL and blocks until it ends. The arguments are
// passed as a list with no shell between, so paths need no quoting. Standard output is not looked
// at.
Run runSpecimen(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(SAMPLEPAGE_TOOL), args);
    Run run;
    // waitForFinished also returns false when the program could not be started. The exit status is
    // checked as well because exitCode means something only after a normal exit; a crash must not
    // pass for a status the tool chose.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.errors = process.readAllStandardError();
    return run;
}

// Names come back sorted, so tests can compare them with a literal list. Without the System and
// Hidden filters, pipes, device nodes, dangling links and dot files are left out; use allEntries
// where those matter.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Every entry of a folder, pipes, devices and links among them.
QStringList allEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A second mount of a folder for as long as the object lives.
class BindMount
{
public:
    // Only exit status 0 counts as mounted. QProcess::execute gives a negative number when mount
    // cannot be started or crashes, so a system without the tool ends up unmounted too.
    BindMount(const QString &folder, const QString &mountPoint) : m_mountPoint(mountPoint)
    {
        m_mounted = QProcess::execute(u"mount"_s, {u"--bind"_s, folder, mountPoint}) == 0;
    }
    // Unmounts only what the constructor mounted. The mount point must still exist here, so an
    // object of this class has to be declared after the QTemporaryDir that holds it: locals are
    // destroyed in reverse order.
    ~BindMount()
    {
        if (m_mounted)
            QProcess::execute(u"umount"_s, {m_mountPoint});
    }
    // A copy would unmount the same folder a second time.
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;
    bool isMounted() const { return m_mounted; }

private:
    QString m_mountPoint;
    bool m_mounted = false;
};

const QString workedExample = QStringLiteral(ORVANTA_FIXTURES "/worked-example.css");

} // namespace

class SpecimenCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // Only the last extension of the file name gives way to .css: a.tar.html becomes a.tar.css. A
    // name without an extension gets .css added.
    void styleSheetPath_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("html") << u"page.html"_s << u"page.css"_s;
        QTest::newRow("in a folder") << u"/tmp/a/page.htm"_s << u"/tmp/a/page.css"_s;
        QTest::newRow("two extensions") << u"a.tar.html"_s << u"a.tar.css"_s;
        QTest::newRow("no extension") << u"out/page"_s << u"out/page.css"_s;
        // Guards against searching the whole path for the last dot, which would cut this one at
        // the folder and give /a.css.
        QTest::newRow("a dot in the folder only") << u"/a.b/page"_s << u"/a.b/page.css"_s;
        // A leading dot starts a hidden file's name and is no extension; treating it as one would
        // leave just .css.
        QTest::newRow("a name that begins with its dot") << u".page"_s << u".page.css"_s;
    }
    void styleSheetPath()
    {
        QFETCH(QString, out);
        QFETCH(QString, sheet);
        QCOMPARE(specimenStyleSheetPath(out), sheet);
    }

    // The page and the sheet as Save writes it; nothing on standard error.
    void writesThePageAndTheSheet()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath(u"page.html"_s);
        const Run run = runSpecimen({workedExample, out});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errors, QByteArray());
        // The list is exact, so a visible leftover, such as a temporary file, fails the test as
        // well as a missing page or sheet.
        QCOMPARE(entries(dir.path()), (QStringList{u"page.css"_s, u"page.html"_s}));
        // The worked example holds no addresses: its copy is the file as Save writes it.
        QCOMPARE(readBytes(dir.filePath(u"page.css"_s)), readBytes(workedExample));
        const QByteArray page = readBytes(out);
        // The link is the bare file name, not the path given on the command line, so it resolves
        // beside the page wherever the two files are.
        QVERIFY(page.contains("<link rel=\"stylesheet\" href=\"page.css\">"));
        QVERIFY(page.contains("<title>Specimen - worked-example.css</title>"));
        for (const char *selector : {"h1.title", "p.note", "td.small"})
            QVERIFY(page.contains(QByteArray(QByteArray("data-selector=\"") + selector + '"')));
    }

    // Exit status 2 and the reason when FILE cannot be read or OUT cannot be written; no
    // file is left behind and the document is untouched.
    void failures_data()
    {
        // Each reason is a fragment looked for anywhere in standard error, so a row can leave out
        // what varies, such as the line number after "Line ".
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such file")
            << u"missing.css"_s << u"page.html"_s << u"The file does not exist."_s;
        QTest::newRow("a folder") << u"folder"_s << u"page.html"_s
                                  << u"It is a folder, not a file."_s;
        QTest::newRow("binary") << QStringLiteral(ORVANTA_FIXTURES "/image.png") << u"page.html"_s
                                << u"It holds binary data, not text."_s;
        QTest::newRow("a malformed rule line")
            << QStringLiteral(ORVANTA_FIXTURES "/fifth-rule-line-fails.css") << u"page.html"_s
            << u"Line "_s;
        QTest::newRow("the page's folder is missing")
            << workedExample << u"missing/page.html"_s << u"missing/page.html: "_s;
        QTest::newRow("the page is a folder") << workedExample << u"folder"_s << u"folder"_s;
        // The sheet's path is derived from the page's, so page.css as the page gives page.css as
        // the sheet too.
        QTest::newRow("the page is a style sheet")
            << workedExample << u"page.css"_s << u"would be one file"_s;
        QTest::newRow("the sheet would replace the document")
            << u"styles.css"_s << u"styles.html"_s << u"it would replace"_s;
        // Page and sheet both come out as ./styles.css, which is also the document. The expected
        // reason shows that the clash between the two outputs is the one reported.
        QTest::newRow("the page would replace the document")
            << u"styles.css"_s << u"./styles.css"_s << u"would be one file"_s;
    }
    void failures()
    {
        QFETCH(QString, file);
        QFETCH(QString, out);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // This folder serves two rows: as a FILE that cannot be read and as an OUT that cannot be
        // written.
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        const QString styles = dir.filePath(u"styles.css"_s);
        QVERIFY(QFile::copy(workedExample, styles));
        const QByteArray document = readBytes(styles);
        // Rows give either a full fixture path, kept as it is, or a bare name, which is placed in
        // this run's temporary folder.
        const QString filePath = QDir::isAbsolutePath(file) ? file : dir.filePath(file);
        const Run run = runSpecimen({filePath, dir.filePath(out)});
        QCOMPARE(run.status, 2);
        const QString errors = QString::fromUtf8(run.errors);
        QVERIFY2(errors.contains(reason), qPrintable(errors));
        QVERIFY(errors.endsWith(u'\n'));
        // Neither half of the pair may remain: when only one target is refused, the other must not
        // have been written either.
        QCOMPARE(entries(dir.path()), (QStringList{u"folder"_s, u"styles.css"_s}));
        QVERIFY(entries(dir.filePath(u"folder"_s)).isEmpty());
        QCOMPARE(readBytes(styles), document);
    }

    // `--specimen FILE /dev/null`, tried on a private device node: a target that is no
    // regular file is refused with status 2 and the reason, and stays as it was.
    void targetThatIsNoRegularFile_isLeftAlone_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kind");
        // Each kind is tried in place of the page and in place of the sheet. The sheet rows also
        // show that no page is left when only the sheet is refused.
        for (const QString &target : {u"page.html"_s, u"page.css"_s}) {
            for (const QString &kind : specialKinds)
                QTest::addRow("%s is a %s", qPrintable(target), qPrintable(kind)) << target << kind;
        }
    }
    void targetThatIsNoRegularFile_isLeftAlone()
    {
        QFETCH(QString, target);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString special = dir.filePath(target);
        if (!makeSpecial(kind, special))
            QSKIP("this system does not let the test make such a file");
        // entries would not list pipes or devices, so the comparison before and after needs
        // allEntries.
        const QStringList before = allEntries(dir.path());
        const Run run = runSpecimen({workedExample, dir.filePath(u"page.html"_s)});
        QCOMPARE(run.status, 2);
        const QString errors = QString::fromUtf8(run.errors);
        QVERIFY2(errors.contains(special + u": It is not a regular file.\n"_s), qPrintable(errors));
        QVERIFY(isStillSpecial(kind, special));
        QCOMPARE(allEntries(dir.path()), before);
    }

    // The page's sheet or the page itself never replaces the document, whatever name leads
    // to it: a second name, a link to its folder, a link to it.
    void targetThatIsTheDocument_isRefused_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("reason");
        // The sheet for out/page.html is out/page.css, which the test makes a hard link to the
        // document.
        QTest::newRow("the sheet is a second name of the document")
            << u"out/page.html"_s << u"it would replace"_s;
        // Here the page itself is the hard link. Its sheet, out/styles.css, does not exist, so
        // only the page can cause the refusal.
        QTest::newRow("the page is a second name of the document")
            << u"out/styles.html"_s << u"it would replace"_s;
        // alias links to the site folder, so the derived sheet alias/styles.css is
        // site/styles.css, the document.
        QTest::newRow("the sheet through a link to the document's folder")
            << u"alias/styles.html"_s << u"it would replace"_s;
        QTest::newRow("the sheet is a link to the document")
            << u"out/linked.html"_s << u"it would replace"_s;
        // twin.html and twin.css are one file unrelated to the document, hence the other reason.
        QTest::newRow("the page is a second name of its sheet")
            << u"out/twin.html"_s << u"would be one file"_s;
    }
    void targetThatIsTheDocument_isRefused()
    {
        QFETCH(QString, out);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site"_s));
        QVERIFY(QDir(dir.path()).mkpath(u"out"_s));
        const QString styles = dir.filePath(u"site/styles.css"_s);
        QVERIFY(QFile::copy(workedExample, styles));
        const QByteArray document = readBytes(styles);
        // Hard links have different paths even after links are resolved, so comparing paths cannot
        // find them; the files' identity has to be compared.
        QVERIFY(makeHardLink(styles, dir.filePath(u"out/page.css"_s)));
        QVERIFY(makeHardLink(styles, dir.filePath(u"out/styles.html"_s)));
        QVERIFY(makeSymLink(styles, dir.filePath(u"out/linked.css"_s)));
        QVERIFY(makeSymLink(dir.filePath(u"site"_s), dir.filePath(u"alias"_s)));
        QVERIFY(writeBytes(dir.filePath(u"out/twin.css"_s), "twin"));
        QVERIFY(makeHardLink(dir.filePath(u"out/twin.css"_s), dir.filePath(u"out/twin.html"_s)));
        // Taken after all the links are made, so any name the run adds or removes in the folder
        // shows up.
        const QStringList before = allEntries(dir.filePath(u"out"_s));

        const Run run = runSpecimen({styles, dir.filePath(out)});
        QCOMPARE(run.status, 2);
        const QString errors = QString::fromUtf8(run.errors);
        QVERIFY2(errors.startsWith(u"Cannot write the specimen: "_s), qPrintable(errors));
        QVERIFY2(errors.contains(reason), qPrintable(errors));
        // Writing through any of the links would change these bytes, even with every folder
        // listing the same.
        QCOMPARE(readBytes(styles), document);
        QCOMPARE(readBytes(dir.filePath(u"out/twin.css"_s)), QByteArray("twin"));
        QCOMPARE(allEntries(dir.filePath(u"out"_s)), before);
        QCOMPARE(allEntries(dir.filePath(u"site"_s)), QStringList{u"styles.css"_s});
    }

    // The document's folder mounted a second time: its paths differ, its files are the same.
    void targetThroughABindMount_isRefused()
    {
        if (::geteuid() != 0)
            QSKIP("only root can mount a folder for this test");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site"_s));
        QVERIFY(QDir(dir.path()).mkpath(u"mount"_s));
        const QString styles = dir.filePath(u"site/styles.css"_s);
        QVERIFY(QFile::copy(workedExample, styles));
        const QByteArray document = readBytes(styles);
        // Declared after dir so that it is unmounted before the temporary folder is removed;
        // otherwise the removal would meet a folder still in use as a mount point.
        const BindMount mount(dir.filePath(u"site"_s), dir.filePath(u"mount"_s));
        // Being root is not always enough, as in a container without the right to mount, so the
        // test is skipped and not failed.
        if (!mount.isMounted())
            QSKIP("mount --bind is not available here");

        // The sheet becomes mount/styles.css, the same file as the document. No symbolic link is
        // involved, so resolving links leaves the two paths different.
        const Run run = runSpecimen({styles, dir.filePath(u"mount/styles.html"_s)});
        QCOMPARE(run.status, 2);
        const QString errors = QString::fromUtf8(run.errors);
        QVERIFY2(errors.contains(u"it would replace"_s), qPrintable(errors));
        QCOMPARE(readBytes(styles), document);
        // Both mounts show one folder, so a page written as mount/styles.html would appear in this
        // listing.
        QCOMPARE(allEntries(dir.filePath(u"site"_s)), QStringList{u"styles.css"_s});
    }

    // One argument leaves OUT missing. A wrong call has its own status, 64, apart from the 2 given
    // when a file cannot be read or written.
    void usage()
    {
        const Run run = runSpecimen({workedExample});
        QCOMPARE(run.status, 64);
        QVERIFY(run.errors.startsWith("usage: "));
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(SpecimenCommandTest)
#include "test_samplepage_command.moc"
