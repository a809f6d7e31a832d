// The program started from a terminal: what it prints where, and its exit status. It runs
// with no display and no platform named, as over a remote shell, since none of these needs
// a window.
#include "testfiles.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

class ProgramTest : public QObject
{
    Q_OBJECT

private:
    struct Result
    {
        int status = -1;
        QString out;
        QString err;
    };

    // Runs the program as from a terminal without a display, and with no runtime folder
    // named, as in a CI job.
    static Result run(const QStringList &arguments, const QString &outputFile = QString(),
                      const QString &folder = QString())
    {
        return start(QStringLiteral(ORVANTA_PROGRAM), arguments, outputFile, folder);
    }

    // With a file size limit, the program starts with the system's default for the signal
    // of a write beyond it, which ends a program.
    static Result runWithFileSizeLimit(const QStringList &arguments, rlim_t fileSizeLimit)
    {
        return start(QStringLiteral(ORVANTA_PROGRAM), arguments, {}, {}, fileSizeLimit);
    }

    // The program as a shell line starts it, "$0" naming it: a shell's printf gives an
    // argument bytes that are not UTF-8, which a QProcess argument, a text, cannot hold.
    static Result runLine(const QString &line, const QString &folder)
    {
        return start(u"/bin/sh"_s, {u"-c"_s, line, QStringLiteral(ORVANTA_PROGRAM)}, {}, folder);
    }

    static Result start(const QString &program, const QStringList &arguments,
                        const QString &outputFile, const QString &folder,
                        std::optional<rlim_t> fileSizeLimit = {})
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile, QIODevice::Append);
        if (fileSizeLimit) {
            process.setChildProcessModifier([limit = *fileSizeLimit] {
                ::signal(SIGXFSZ, SIG_DFL);
                rlimit size;
                if (::getrlimit(RLIMIT_FSIZE, &size) == 0) {
                    size.rlim_cur = limit;
                    ::setrlimit(RLIMIT_FSIZE, &size);
                }
            });
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s,
                                    u"XDG_SESSION_TYPE"_s, u"XDG_RUNTIME_DIR"_s})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        Result result;
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        if (process.exitStatus() == QProcess::NormalExit)
            result.status = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The program's cache folder, where --check keeps fontconfig's answers: the test's own.
    QTemporaryDir m_cache;

private slots:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    }

    void terminal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // Parts that must stand in what is printed; an empty list where nothing may be.
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("err");
        const QStringList usage{u"Usage: "_s, u"[options] [FILE]"_s, u"--help"_s, u"--version"_s};
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << usage << QStringList{};
        QTest::newRow("-h") << QStringList{u"-h"_s} << 0 << usage << QStringList{};
        QTest::newRow("--version")
            << QStringList{u"--version"_s} << 0
            << QStringList{u"orvanta %1.%2\n"_s.arg(Version::major).arg(Version::minor)}
            << QStringList{};
        QTest::newRow("unknown option")
            << QStringList{u"--bogus"_s} << 2 << QStringList{}
            << QStringList{u"orvanta: Unknown option 'bogus'.\n"_s} + usage;
        QTest::newRow("second file")
            << QStringList{u"a.css"_s, u"b.css"_s} << 2 << QStringList{}
            << QStringList{u"orvanta: Only one file can be opened at a time.\n"_s} + usage;
    }
    void terminal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);
        const Result result = run(arguments);
        QCOMPARE(result.status, status);
        for (const auto &[expected, printed] : {std::pair{out, result.out}, {err, result.err}}) {
            if (expected.isEmpty())
                QCOMPARE(printed, QString());
            for (const QString &part : expected)
                QVERIFY2(printed.contains(part), qPrintable(printed));
        }
        if (arguments == QStringList{u"--version"_s})
            QCOMPARE(result.out, out.first());
    }

    // The commands that run without a window, as the program itself runs them: the check
    // reads the screen fonts without a display, and both end with their statuses.
    void commands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("err");
        const QString fixtures = QStringLiteral(ORVANTA_FIXTURES);
        const QString clean = fixtures + u"/check-clean.css"_s;
        const QString findings = fixtures + u"/check-findings.css"_s;
        const QString missing = fixtures + u"/no-such-file.css"_s;
        QTest::newRow("--check, clean")
            << QStringList{u"--check"_s, clean} << 0 << QStringList{} << QStringList{};
        QTest::newRow("--check, findings") << QStringList{u"--check"_s, findings} << 1
                                           << QStringList{findings + u":7: p.icon: line-height: "_s,
                                                          findings + u":9: td.small: color: "_s}
                                           << QStringList{};
        QTest::newRow("--check, json")
            << QStringList{u"--check"_s, u"--format"_s, u"json"_s, clean} << 0
            << QStringList{u"{\"selector\":\"h1.title\",\"line\":5,"_s} << QStringList{};
        QTest::newRow("--check, a missing file among others")
            << QStringList{u"--check"_s, clean, missing, findings} << 2
            << QStringList{findings + u":7: "_s} << QStringList{missing + u": "_s};
        QTest::newRow("--check without a file")
            << QStringList{u"--check"_s} << 2 << QStringList{}
            << QStringList{u"orvanta: --check takes FILE...."_s};
        QTest::newRow("--format of another kind")
            << QStringList{u"--check"_s, u"--format"_s, u"xml"_s, clean} << 2 << QStringList{}
            << QStringList{u"--format takes text or json"_s};
        QTest::newRow("--format without --check")
            << QStringList{u"--format"_s, u"json"_s, clean} << 2 << QStringList{}
            << QStringList{u"--format is used only with --check."_s};
        QTest::newRow("--specimen of a missing file")
            << QStringList{u"--specimen"_s, missing, u"/tmp/never-written.html"_s} << 2
            << QStringList{} << QStringList{missing};
        QTest::newRow("--check and --specimen at once")
            << QStringList{u"--check"_s, u"--specimen"_s, clean, u"x.html"_s} << 2 << QStringList{}
            << QStringList{u"cannot be used together"_s};
    }
    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);
        const Result result = run(arguments);
        QCOMPARE(result.status, status);
        if (out.isEmpty())
            QCOMPARE(result.out, QString());
        for (const QString &part : out)
            QVERIFY2(result.out.contains(part), qPrintable(result.out));
        for (const QString &part : err)
            QVERIFY2(result.err.contains(part), qPrintable(result.err));
    }

    // A command that has nothing to say prints nothing on standard error: no note of Qt's.
    void commands_printOnlyTheirOwnWords_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString clean = QStringLiteral(ORVANTA_FIXTURES) + u"/check-clean.css"_s;
        QTest::newRow("--check") << QStringList{u"--check"_s, clean};
        QTest::newRow("--check, json")
            << QStringList{u"--check"_s, u"--format"_s, u"json"_s, clean};
        QTest::newRow("--specimen") << QStringList{u"--specimen"_s, clean, u"page.html"_s};
        QTest::newRow("--help") << QStringList{u"--help"_s};
        QTest::newRow("--version") << QStringList{u"--version"_s};
    }
    void commands_printOnlyTheirOwnWords()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        if (arguments.contains(u"page.html"_s))
            arguments.last() = dir.filePath(arguments.last());
        const Result result = run(arguments);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QString());
    }

    // A report that cannot be written is a failure, with the system's reason: /dev/full
    // takes no byte (and is only written to, as any output would be).
    void output_thatCannotBeWrittenIsAFailure_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString fixtures = QStringLiteral(ORVANTA_FIXTURES);
        QTest::newRow("--check, json") << QStringList{u"--check"_s, u"--format"_s, u"json"_s,
                                                      fixtures + u"/check-clean.css"_s};
        QTest::newRow("--check, findings")
            << QStringList{u"--check"_s, fixtures + u"/check-findings.css"_s};
        QTest::newRow("--help") << QStringList{u"--help"_s};
        QTest::newRow("--version") << QStringList{u"--version"_s};
    }
    void output_thatCannotBeWrittenIsAFailure()
    {
        QFETCH(QStringList, arguments);
        if (!QFileInfo(u"/dev/full"_s).exists())
            QSKIP("this system has no /dev/full");
        const Result result = run(arguments, u"/dev/full"_s);
        QCOMPARE(result.status, 2);
        QCOMPARE(result.err,
                 u"orvanta: The output cannot be written: No space left on device.\n"_s);
    }

    // A file whose name begins with "-" is named after "--", as the help says.
    void dashedName_followsTheEndOfTheOptions()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(ORVANTA_FIXTURES) + u"/check-findings.css"_s,
                            dir.filePath(u"-draft.css"_s)));
        const Result taken = run({u"--check"_s, u"--"_s, u"-draft.css"_s}, {}, dir.path());
        QCOMPARE(taken.status, 1);
        QVERIFY2(taken.out.startsWith(u"-draft.css:7: "_s), qPrintable(taken.out));
        const Result specimen =
            run({u"--specimen"_s, u"--"_s, u"-draft.css"_s, u"-page.html"_s}, {}, dir.path());
        QCOMPARE(specimen.status, 0);
        QVERIFY(QFile::exists(dir.filePath(u"-page.html"_s)));
        // Without it, the name is an unknown option.
        const Result refused = run({u"--check"_s, u"-draft.css"_s}, {}, dir.path());
        QCOMPARE(refused.status, 2);
        QVERIFY(refused.err.startsWith(u"orvanta: Unknown option"_s));
        QVERIFY(run({u"--help"_s}).out.contains(u"orvanta --check -- -draft.css"_s));
    }

    // A file whose name holds a byte that is not UTF-8 (a Latin-1 "é", \351) is read by the
    // bytes of its name and reported with U+FFFD for the byte; where a command names files
    // by text, it says that the name cannot be read, never that the file does not exist.
    void nameThatIsNotText_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString shown = u"caf\ufffd.css"_s;
        QTest::newRow("--check") << u"--check \"$(printf 'caf\\351.css')\""_s << 1
                                 << shown + u":7: p.icon: line-height: "_s << QString();
        QTest::newRow("--check, json") << u"--check --format json \"$(printf 'caf\\351.css')\""_s
                                       << 1 << u"\"file\": \""_s + shown + u"\""_s << QString();
        QTest::newRow("--check, in a folder of such a name")
            << u"--check \"$(printf 'dir\\351/x.css')\""_s << 0 << QString() << QString();
        QTest::newRow("--check, such a folder")
            << u"--check \"$(printf 'dir\\351')\""_s << 2 << QString()
            << u"dir\ufffd: cannot be read: It is a folder, not a file.\n"_s;
        QTest::newRow("--check, no file of that name")
            << u"--check \"$(printf 'gone\\351.css')\""_s << 2 << QString()
            << u"gone\ufffd.css: cannot be read: The file does not exist.\n"_s;
        QTest::newRow("--specimen")
            << u"--specimen \"$(printf 'caf\\351.css')\" page.html"_s << 2 << QString()
            << u"The name caf\ufffd.css cannot be read: it holds bytes that are not UTF-8 text.\n"_s;
        QTest::newRow("--specimen, OUT")
            << u"--specimen \"$(printf 'dir\\351/x.css')\" \"$(printf 'p\\351.html')\""_s << 2
            << QString()
            << u"The name dir\ufffd/x.css cannot be read: it holds bytes that are not UTF-8 "
               "text.\n"_s;
        QTest::newRow("--specimen, OUT alone")
            << u"--specimen plain.css \"$(printf 'p\\351.html')\""_s << 2 << QString()
            << u"The name p\ufffd.html cannot be read: it holds bytes that are not UTF-8 text.\n"_s;
    }
    void nameThatIsNotText()
    {
        QFETCH(QString, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString fixtures = QStringLiteral(ORVANTA_FIXTURES);
        const QByteArray folder = QFile::encodeName(dir.path());
        // Made by the bytes of their names, as an old archive would leave them.
        const auto copy = [&](const QString &fixture, const QByteArray &name) {
            const QByteArray bytes = readBytes(fixtures + u'/' + fixture);
            const int fd = ::open(QByteArray(folder + '/' + name).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL, 0644);
            const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) ==
                                                ssize_t(bytes.size());
            return fd >= 0 && ::close(fd) == 0 && written;
        };
        // Qt cannot remove what it cannot name: the test does, by the bytes.
        const auto removing = qScopeGuard([&folder] {
            for (const char *name : {"/caf\xe9.css", "/dir\xe9/x.css", "/plain.css"})
                ::unlink(QByteArray(folder + name).constData());
            ::rmdir(QByteArray(folder + "/dir\xe9").constData());
        });
        QVERIFY(copy(u"check-findings.css"_s, "caf\xe9.css"));
        QVERIFY(::mkdir(QByteArray(folder + "/dir\xe9").constData(), 0755) == 0);
        QVERIFY(copy(u"check-clean.css"_s, "dir\xe9/x.css"));
        QVERIFY(copy(u"check-clean.css"_s, "plain.css"));
        const Result result = runLine(u"exec \"$0\" "_s + arguments, dir.path());
        QCOMPARE(result.status, status);
        if (out.isEmpty())
            QCOMPARE(result.out, QString());
        else
            QVERIFY2(result.out.contains(out), qPrintable(result.out));
        QCOMPARE(result.err, err);
        QVERIFY(!result.err.contains(u"does not exist"_s) || arguments.contains(u"gone"_s));
        // Nothing was written beside them.
        QList<QByteArray> names;
        if (DIR *entries = ::opendir(folder.constData())) {
            while (const dirent *entry = ::readdir(entries))
                names.append(QByteArray(entry->d_name));
            ::closedir(entries);
        }
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QList<QByteArray>{".", "..", "caf\xe9.css", "dir\xe9", "plain.css"}));
    }

    void specimen_writesThePageAndItsSheet()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(u"page.html"_s);
        const Result result =
            run({u"--specimen"_s, QStringLiteral(ORVANTA_FIXTURES) + u"/check-clean.css"_s, page});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QString());
        QFile html(page);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QByteArray text = html.readAll();
        QVERIFY(text.contains("data-selector=\"h1.title\""));
        QVERIFY(text.contains("href=\"page.css\""));
        QVERIFY(QFile::exists(dir.filePath(u"page.css"_s)));
    }

    // A write beyond the file size limit fails with the system's reason and status 2, and
    // leaves nothing behind; the limit's signal does not end the program.
    void specimen_beyondTheFileSizeLimit_failsWithTheReason()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(u"page.html"_s);
        const Result result = runWithFileSizeLimit(
            {u"--specimen"_s, QStringLiteral(ORVANTA_FIXTURES) + u"/check-findings.css"_s, page},
            rlim_t(64));
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(qt_error_string(EFBIG)), qPrintable(result.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A program whose window module is missing, as after a broken installation, says so
    // and fails: the window with status 1, a check that needs Qt's fonts with status 2. A
    // command that needs neither goes on without it.
    void missingModule_isAFailureThatSaysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("window") << QStringList{} << 1
                                << u"orvanta: the window cannot be opened: "_s;
        QTest::newRow("check with the sheet's fonts")
            << QStringList{u"--check"_s, u"fonts.css"_s} << 2
            << u"orvanta: the fonts of this machine cannot be read: "_s;
        QTest::newRow("check without them")
            << QStringList{u"--check"_s, QStringLiteral(ORVANTA_FIXTURES) + u"/check-clean.css"_s}
            << 0 << QString();
        QTest::newRow("version") << QStringList{u"--version"_s} << 0 << QString();
    }
    void missingModule_isAFailureThatSaysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"bin"_s));
        const QString program = dir.filePath(u"bin/orvanta"_s);
        QVERIFY(QFile::copy(QStringLiteral(ORVANTA_PROGRAM), program));
        QFile sheet(dir.filePath(u"fonts.css"_s));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("@font-face { font-family: Gone; src: url(gone.woff2); }\n");
        sheet.close();
        const Result result = start(program, arguments, {}, dir.path());
        QCOMPARE(result.status, status);
        if (message.isEmpty()) {
            QCOMPARE(result.err, QString());
        } else {
            QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
            QVERIFY2(result.err.contains(u"orvanta-window.so"_s), qPrintable(result.err));
        }
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
