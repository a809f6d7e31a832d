// How long the program's window takes to show against a bare Qt window:
//   bench_windowstart [--runs N]
// Each run is a process of its own, as a start is, timed from its start to the end of the
// window's first paint, which the process reports on its output: a bare QMainWindow (this
// program again), and the program's window as the program starts it
// (bench_windowstart_program: the terminal program that loads the window module), and, for
// what text costs any window, the bare window with one caption. The median of N runs (15
// unless given) of each, taken in turns. Target: the main window within 10 ms of the bare
// one.
#include "firstpaint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Shows a bare window, as a program with nothing of its own shows one; with a caption, the
// least that a window with text pays: fontconfig, Qt's font database and one face.
int bareWindow(int argc, char *argv[], bool caption)
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    QMainWindow window;
    window.resize(800, 600);
    if (caption)
        window.setCentralWidget(new QLabel(QStringLiteral("Style sheet file name:")));
    window.show();
    return app.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return bareWindow(1, argv, qstrcmp(argv[2], "caption") == 0);

    QCoreApplication app(argc, argv);
    int runs = 15;
    const QStringList args = app.arguments();
    for (qsizetype k = 1; k < args.size(); ++k) {
        bool ok = false;
        if (args[k] == u"--runs" && k + 1 < args.size())
            runs = args[++k].toInt(&ok);
        if (!ok || runs < 1) {
            std::fprintf(stderr, "usage: bench_windowstart [--runs N]\n");
            return 64;
        }
    }
    // The time from the process's start to its first paint, and to its end.
    const auto measure = [&](const QString &program, const QStringList &arguments,
                             std::vector<double> &painted, std::vector<double> &whole) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(program, arguments);
        double paintedMs = -1;
        while (paintedMs < 0 && process.waitForReadyRead(60000)) {
            if (process.canReadLine() && process.readLine().trimmed() == "painted")
                paintedMs = double(timer.nsecsElapsed()) / 1e6;
        }
        if (!process.waitForFinished(60000) || process.exitCode() != 0 || paintedMs < 0) {
            std::fprintf(stderr, "bench_windowstart: %s did not show its window: %s\n",
                         qPrintable(program), process.readAllStandardError().constData());
            std::exit(1);
        }
        whole.push_back(double(timer.nsecsElapsed()) / 1e6);
        painted.push_back(paintedMs);
    };
    const QString self = QCoreApplication::applicationFilePath();
    const QString program = QStringLiteral(ORVANTA_WINDOW_PROGRAM);
    std::vector<double> barePainted, bareWhole, captionPainted, captionWhole, mainPainted,
        mainWhole;
    // Taken in turns, so that a busy moment of the machine falls on both.
    for (int r = 0; r < runs; ++r) {
        measure(self, {QStringLiteral("--child"), QStringLiteral("bare")}, barePainted, bareWhole);
        measure(self, {QStringLiteral("--child"), QStringLiteral("caption")}, captionPainted,
                captionWhole);
        measure(program, {}, mainPainted, mainWhole);
    }
    QTextStream out(stdout);
    const double difference = median(mainPainted) - median(barePainted);
    out << QStringLiteral("median of %1 runs, ms from the process's start to the end of its "
                          "first paint (to its end)\n")
               .arg(runs);
    out << QStringLiteral("bare Qt window:   %1  (%2)\n")
               .arg(median(barePainted), 8, 'f', 2)
               .arg(median(bareWhole), 8, 'f', 2);
    out << QStringLiteral("with a caption:   %1  (%2)\n")
               .arg(median(captionPainted), 8, 'f', 2)
               .arg(median(captionWhole), 8, 'f', 2);
    out << QStringLiteral("main window:      %1  (%2)\n")
               .arg(median(mainPainted), 8, 'f', 2)
               .arg(median(mainWhole), 8, 'f', 2);
    out << QStringLiteral("over the captioned window: %1\n")
               .arg(median(mainPainted) - median(captionPainted), 8, 'f', 2);
    out << QStringLiteral("difference:       %1  target <= 10  %2\n")
               .arg(difference, 8, 'f', 2)
               .arg(difference <= 10 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    return 0;
}
