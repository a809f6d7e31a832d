// The program started from a terminal: what it prints where, and its exit status. It runs
// with no display and no platform named, as over a remote shell, since none of these needs
// a window.
#include "version.h"

#include <QProcess>
#include <QTest>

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

    static Result run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name :
             {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_SESSION_TYPE"_s})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANTA_PROGRAM), arguments);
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

private slots:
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
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
