// How reading and writing a large style sheet compare with plain file handling:
//   bench_stylesheet [--rules N] [--runs R]
//   bench_stylesheet --linearity [--runs R]
// read:    LoadStyleSheet of an N-rule file into an empty table, against reading the
//          file's bytes, decoding them and splitting the text into lines;
// write:   WriteStyleSheet of the table read, against writing as many bytes with QFile,
//          and with QSaveFile (the same safe replace, flush to disk included);
// scaling: reading 32,768 rules against reading 4,096;
// round trip: LoadStyleSheet and WriteStyleSheet of the file, against a durable copy of
//          its bytes (read, written and flushed to disk with fdatasync, as dd
//          conv=fdatasync copies), and against the floor Qt sets for Open and Save: readAll,
//          the UTF-8 decode, the split into lines, and the text encoded again and written
//          with QSaveFile.
// linearity: the round trip's marginal cost per rule, the time the second half of the rules
//          adds, at 4,096 rules (against 2,048) and at 262,144 (against 131,072); the
//          larger at most 1.3 times the smaller.
// Each figure is the fastest of R runs (11 unless given). Targets: read and write at most
// 3 times their baselines, reading 8 times the rules at most 10 times the time, the round
// trip at most 5 times the durable copy and 1.1 times Qt's floor.
#include "benchsheet.h"
#include "documentstate.h"
#include "stylesheet.h"
#include "styletable.h"
#include "textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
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

namespace {

// The folder of the generated files, removed also when a check fails.
QTemporaryDir *workFolder = nullptr;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_stylesheet: %s\n", what);
    if (workFolder)
        workFolder->remove();
    std::exit(1);
}

// The fastest of runs, in milliseconds; prepare runs before each measurement, untimed.
// The fastest run is the one least disturbed by whatever else the machine is doing.
double fastestMs(int runs, const std::function<void()> &prepare,
                 const std::function<void()> &measure)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measure();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("cannot write the generated file");
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read back a file");
    return file.readAll();
}

// Lines of a text at CR LF, LF or CR, as a plain loop.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    const QChar *data = text.constData();
    qsizetype start = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (data[k] == u'\r' || data[k] == u'\n') {
            lines.append(QString(data + start, k - start));
            if (data[k] == u'\r' && k + 1 < n && data[k + 1] == u'\n')
                ++k;
            start = k + 1;
        }
    }
    if (start < n)
        lines.append(QString(data + start, n - start));
    return lines;
}

struct Reading
{
    std::unique_ptr<StyleTable> table;
    std::unique_ptr<DocumentState> doc;
};

// Fastest time of LoadStyleSheet into an empty table; leaves the last table read in
// *last and checks that every rule arrived.
double timeRead(const QString &path, int rules, int runs, Reading *last)
{
    Reading reading;
    const double ms = fastestMs(
        runs,
        [&] {
            // The previous table is freed here, outside the measurement.
            reading.table = std::make_unique<StyleTable>();
            reading.doc = std::make_unique<DocumentState>();
        },
        [&] {
            if (!LoadStyleSheet(path, *reading.table, *reading.doc))
                fail("LoadStyleSheet failed");
        });
    if (reading.table->Count() != rules)
        fail("the table does not hold every rule of the file");
    if (reading.doc->strAdditionalCSS.count(u'\n') != additionalLines)
        fail("the additional text is not the file's");
    if (last)
        *last = std::move(reading);
    return ms;
}

QString row(const QString &name, double ms, double baselineMs, double target)
{
    const double ratio = ms / baselineMs;
    return QStringLiteral("%1 %2 %3 %4  <= %5  %6\n")
        .arg(name, -34)
        .arg(ms, 10, 'f', 2)
        .arg(baselineMs, 12, 'f', 2)
        .arg(ratio, 7, 'f', 2)
        .arg(target, 0, 'g', 3)
        .arg(ratio <= target ? QStringLiteral("met") : QStringLiteral("MISSED"));
}

// Fastest LoadStyleSheet and WriteStyleSheet of the file at path into tripPath.
double timeRoundTrip(const QString &path, const QString &tripPath, int runs)
{
    return fastestMs(
        runs, [] {},
        [&] {
            StyleTable table;
            DocumentState doc;
            if (!LoadStyleSheet(path, table, doc))
                fail("LoadStyleSheet failed");
            doc.strFilePath = tripPath;
            if (!WriteStyleSheet(table, doc))
                fail("WriteStyleSheet failed");
        });
}

// The round trip's cost per rule of the second half of rules, in microseconds.
double marginalUsPerRule(const QDir &dir, int rules, int runs)
{
    const auto timeOf = [&](int n) {
        const QString path = dir.filePath(QStringLiteral("linear-%1.css").arg(n));
        const QByteArray bytes = makeStyleSheet(n);
        writeBytes(path, bytes);
        const QString tripPath = dir.filePath(QStringLiteral("linear-trip.css"));
        // The small files take more runs: their difference is a few milliseconds, which a
        // busy machine blurs, and each run costs little.
        const double ms = timeRoundTrip(path, tripPath, std::max(runs, runs * 32768 / n));
        if (readBytes(tripPath) != bytes)
            fail("the round trip changed the file");
        QFile::remove(path);
        return ms;
    };
    const double half = timeOf(rules / 2);
    const double whole = timeOf(rules);
    return (whole - half) * 1000.0 / (rules - rules / 2);
}

int linearity(const QDir &dir, int runs)
{
    const double small = marginalUsPerRule(dir, 4096, runs);
    const double large = marginalUsPerRule(dir, 262144, runs);
    QTextStream out(stdout);
    out << QStringLiteral("round trip, marginal cost per rule, fastest of %1 runs\n\n").arg(runs);
    out << QStringLiteral("%1 %2 %3 %4  target\n")
               .arg(QStringLiteral("measure"), -34)
               .arg(QStringLiteral("us/rule"), 10)
               .arg(QStringLiteral("base us/rule"), 12)
               .arg(QStringLiteral("ratio"), 7);
    out << row(QStringLiteral("at 262144 rules vs at 4096"), large, small, 1.3);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Every measure takes its large blocks from memory that the allocator keeps, as a program
    // that has opened a file before does: left to itself, glibc moves the size above which it
    // maps fresh pages after each large block freed, so that what one measure leaves behind
    // decided how many pages the next one faults in, and the floor's time with it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    int rules = 32767;
    int runs = 11;
    bool linear = false;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype k = 1; k < args.size(); ++k) {
        bool ok = false;
        if (args[k] == u"--linearity")
            ok = linear = true;
        else if (args[k] == u"--rules" && k + 1 < args.size())
            rules = args[++k].toInt(&ok);
        else if (args[k] == u"--runs" && k + 1 < args.size())
            runs = args[++k].toInt(&ok);
        if (!ok || rules < 1 || runs < 1) {
            std::fprintf(stderr, "usage: bench_stylesheet [--rules N | --linearity] [--runs R]\n");
            return 64;
        }
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    workFolder = &dir;
    if (linear)
        return linearity(QDir(dir.path()), runs);
    const QString path = dir.filePath(QStringLiteral("rules.css"));
    const QByteArray generated = makeStyleSheet(rules);
    writeBytes(path, generated);

    // Read against the plain read, decode and split.
    Reading loaded;
    const double read = timeRead(path, rules, runs, &loaded);
    qsizetype lineCount = 0;
    const double readBaseline = fastestMs(
        runs, [] {},
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                fail("cannot open the generated file");
            const QByteArray bytes = file.readAll();
            const QString text = TextCodec::decodeFile(bytes);
            lineCount = splitLines(text).size();
        });
    if (lineCount != rules + 4 + additionalLines)
        fail("the plain split did not give every line");

    // Write of the table read, against writing as many bytes.
    loaded.doc->strFilePath = dir.filePath(QStringLiteral("written.css"));
    const double write = fastestMs(
        runs, [] {},
        [&] {
            if (!WriteStyleSheet(*loaded.table, *loaded.doc))
                fail("WriteStyleSheet failed");
        });
    const QByteArray written = readBytes(loaded.doc->strFilePath);
    if (written != generated)
        fail("the written file is not the file read");
    const QByteArray sameSize(written.size(), 'x');
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    const double writePlain = fastestMs(
        runs, [] {},
        [&] {
            QFile file(plainPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(sameSize) != sameSize.size())
                fail("plain write failed");
        });
    const QString safePath = dir.filePath(QStringLiteral("safe.bin"));
    const double writeSafe = fastestMs(
        runs, [] {},
        [&] {
            QSaveFile file(safePath);
            if (!file.open(QIODevice::WriteOnly) || file.write(sameSize) != sameSize.size() ||
                !file.commit())
                fail("QSaveFile write failed");
        });

    // The round trip against a durable copy of the bytes and against Qt's floor, with
    // nothing of the measures above left in memory: what they hold would decide where the
    // floor's large blocks come from, and the floor's time with it.
    loaded = Reading();
    const QString tripPath = dir.filePath(QStringLiteral("trip.css"));
    const double roundTrip = timeRoundTrip(path, tripPath, runs);
    if (readBytes(tripPath) != generated)
        fail("the round trip changed the file");
    const QString copyPath = dir.filePath(QStringLiteral("copy.css"));
    const double durableCopy = fastestMs(
        runs, [] {},
        [&] {
            const QByteArray bytes = readBytes(path);
            const int fd = ::open(QFile::encodeName(copyPath).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
                ::fdatasync(fd) != 0)
                fail("the durable copy failed");
            ::close(fd);
        });
    const double qtFloor = fastestMs(
        runs, [] {},
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                fail("cannot open the generated file");
            const QString text = TextCodec::decodeFile(file.readAll());
            const QStringList lines = splitLines(text);
            QString joined;
            joined.reserve(text.size());
            for (const QString &line : lines) {
                joined += line;
                joined += u"\r\n";
            }
            const QByteArray bytes = joined.toUtf8();
            QSaveFile save(safePath);
            if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() ||
                !save.commit())
                fail("the floor's QSaveFile write failed");
        });

    // Scaling of the read with the number of rules.
    const QString smallPath = dir.filePath(QStringLiteral("rules-4096.css"));
    const QString largePath = dir.filePath(QStringLiteral("rules-32768.css"));
    writeBytes(smallPath, makeStyleSheet(4096));
    writeBytes(largePath, makeStyleSheet(32768));
    const double readSmall = timeRead(smallPath, 4096, runs, nullptr);
    const double readLarge = timeRead(largePath, 32768, runs, nullptr);

    // The threads the reader shares the rule lines among, as it decides by itself.
    int readThreads = 0;
    {
        StyleTable table;
        DocumentState doc;
        if (const Outcome<LoadReport> report = LoadStyleSheet(path, table, doc))
            readThreads = report->threads;
    }

    QTextStream out(stdout);
    out << QStringLiteral("rules: %1, file: %2 bytes, rule lines read on %4 thread(s), fastest "
                          "of %3 runs\n\n")
               .arg(rules)
               .arg(generated.size())
               .arg(runs)
               .arg(readThreads);
    out << QStringLiteral("%1 %2 %3 %4  target\n")
               .arg(QStringLiteral("measure"), -34)
               .arg(QStringLiteral("ms"), 10)
               .arg(QStringLiteral("baseline ms"), 12)
               .arg(QStringLiteral("ratio"), 7);
    out << row(QStringLiteral("read vs readAll+decode+split"), read, readBaseline, 3);
    out << row(QStringLiteral("write vs QFile write"), write, writePlain, 3);
    out << row(QStringLiteral("write vs QSaveFile write+commit"), write, writeSafe, 3);
    out << row(QStringLiteral("read 32768 rules vs 4096 rules"), readLarge, readSmall, 10);
    out << row(QStringLiteral("round trip vs durable copy"), roundTrip, durableCopy, 5);
    out << row(QStringLiteral("round trip vs Qt floor"), roundTrip, qtFloor, 1.1);
    return 0;
}
