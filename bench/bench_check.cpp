// How long the check of a large style sheet takes against stylesheet-roundtrip on it:
//   bench_check [--rules N] [--runs R]
// check:     runCheck in text and in JSON of an N-rule file (32,767 unless given), with the
//            font catalogue made inside the measurement, and no platform, as --check starts
//            (the rules of the file need none), output written to a file;
// baseline:  the stylesheet-roundtrip tool run on the same file as a process, its output
//            written to a file.
// process:   orvanta --check on the same file as a process, against the round-trip tool,
//            and on a file of one rule, against orvanta --version: what a user waits for,
//            the start with its fonts included. With fontconfig's answers kept by the run
//            before, as a user who checks again has them, and cold: without them, as after
//            a change of the fonts.
// Each figure is the fastest of R runs (5 unless given). Targets: in the process at most
// 1.2 times the baseline (3 times in it), the check of one rule at most 1.2 times the
// version.
#include "benchsheet.h"
#include "checkcommand.h"
#include "fontconfigcatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_check: %s\n", what);
    std::exit(1);
}

double fastestMs(int runs, const std::function<void()> &measure)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        measure();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int rules = 32767;
    int runs = 5;
    for (qsizetype k = 1; k < args.size(); ++k) {
        bool ok = false;
        if (args[k] == u"--rules" && k + 1 < args.size())
            rules = args[++k].toInt(&ok);
        else if (args[k] == u"--runs" && k + 1 < args.size())
            runs = args[++k].toInt(&ok);
        if (!ok || rules < 1 || runs < 1) {
            std::fprintf(stderr, "usage: bench_check [--rules N] [--runs R]\n");
            return 64;
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("rules.css"));
    {
        QFile file(path);
        const QByteArray bytes = makeStyleSheet(rules);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("cannot write the generated file");
    }
    const QString outPath = dir.filePath(QStringLiteral("out.txt"));

    int findings = 0;
    const auto check = [&](CheckFormat format) {
        return fastestMs(runs, [&] {
            QFile outFile(outPath);
            if (!outFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
                fail("cannot write the output");
            QTextStream out(&outFile);
            QString errors;
            QTextStream err(&errors);
            const FontconfigCatalogue fonts;
            const int status = runCheck({path}, format, fonts, out, err);
            if (status == 2)
                fail("the check could not read the file");
            findings = status;
        });
    };
    const double text = check(CheckFormat::Text);
    const qint64 textBytes = QFile(outPath).size();
    const double json = check(CheckFormat::Json);
    const qint64 jsonBytes = QFile(outPath).size();

    const double roundTrip = fastestMs(runs, [&] {
        QProcess tool;
        tool.setStandardOutputFile(outPath);
        tool.start(QStringLiteral(ROUNDTRIP_TOOL), {path});
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
            fail("stylesheet-roundtrip failed");
    });

    // Whole processes, output to a file as a script would take it.
    // The program's cache folder is the benchmark's: warm, it holds fontconfig's answers of
    // the run before; cold, it is emptied before each run, as after a change of fonts.
    const QString cacheHome = dir.filePath(QStringLiteral("cache"));
    bool cold = false;
    const auto processMs = [&](const QString &program, const QStringList &arguments) {
        return fastestMs(runs, [&] {
            if (cold && !QDir(cacheHome).removeRecursively())
                fail("cannot empty the cache folder");
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
            process.setProcessEnvironment(environment);
            process.setStandardOutputFile(outPath);
            process.start(program, arguments);
            if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
                process.exitCode() > 1)
                fail("a process of the measurement failed");
        });
    };
    const QString onePath = dir.filePath(QStringLiteral("one.css"));
    {
        QFile file(onePath);
        const QByteArray bytes = makeStyleSheet(1);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("cannot write the generated file");
    }
    const QString program = QStringLiteral(ORVANTA_PROGRAM);
    const double checkProcess = processMs(program, {QStringLiteral("--check"), path});
    const double jsonProcess =
        processMs(program, {QStringLiteral("--check"), QStringLiteral("--format"),
                            QStringLiteral("json"), path});
    const double oneRule = processMs(program, {QStringLiteral("--check"), onePath});
    const double version = processMs(program, {QStringLiteral("--version")});
    cold = true;
    const double checkCold = processMs(program, {QStringLiteral("--check"), path});
    const double oneRuleCold = processMs(program, {QStringLiteral("--check"), onePath});

    QTextStream out(stdout);
    out << QStringLiteral("rules: %1, fastest of %2 runs; text output %3 bytes, JSON %4 bytes, "
                          "status %5\n\n")
               .arg(rules)
               .arg(runs)
               .arg(textBytes)
               .arg(jsonBytes)
               .arg(findings);
    const auto row = [&](const char *name, double ms) {
        const double ratio = ms / roundTrip;
        out << QStringLiteral("%1 %2 ms  roundtrip %3 ms  ratio %4  <= 3  %5\n")
                   .arg(QString::fromLatin1(name), -22)
                   .arg(ms, 9, 'f', 1)
                   .arg(roundTrip, 8, 'f', 1)
                   .arg(ratio, 5, 'f', 2)
                   .arg(ratio <= 3 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    };
    row("check, text", text);
    row("check, JSON", json);
    row("process: JSON", jsonProcess);
    const auto processRow = [&](const char *name, double ms, const char *baselineName,
                                double baselineMs) {
        const double ratio = ms / baselineMs;
        out << QStringLiteral("%1 %2 ms  %3 %4 ms  ratio %5  <= 1.2  %6\n")
                   .arg(QString::fromLatin1(name), -22)
                   .arg(ms, 9, 'f', 1)
                   .arg(QString::fromLatin1(baselineName))
                   .arg(baselineMs, 8, 'f', 1)
                   .arg(ratio, 5, 'f', 2)
                   .arg(ratio <= 1.2 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    };
    processRow("process: --check", checkProcess, "roundtrip", roundTrip);
    processRow("process: one rule", oneRule, "--version", version);
    processRow("cold: --check", checkCold, "roundtrip", roundTrip);
    processRow("cold: one rule", oneRuleCold, "--version", version);
    return 0;
}
