// How long the program's window takes to show against a bare Qt window:
//   bench_windowstart [--runs N]
// Each run is a process of its own, as a start is: this program again, which builds either
// a bare QMainWindow or the main window as main() builds it (its fonts, translations aside,
// from Qt's font database) on the offscreen platform, and reports the time from its start
// to the end of the window's first paint. The median of N runs (15 unless given) of each.
// Target: the main window within 10 ms of the bare one.
#include "captionfont.h"
#include "documentstate.h"
#include "frmmain.h"
#include "programstyle.h"
#include "qtfontcatalogue.h"
#include "qtwindowsystem.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Ends the event loop once the window has painted for the first time: after the first
// widget's paint, when the paint of the whole window has ended.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // exit(), not quit(): the main window answers a close by asking about its file.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// Shows a window of the kind asked for; prints the milliseconds to its first paint.
int child(const QElapsedTimer &sinceStart, bool bare, int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    DocumentState doc;
    StyleTable table;
    QtWindowSystem windows;
    QtFontCatalogue fonts;
    if (bare) {
        QMainWindow window;
        window.resize(800, 600);
        window.show();
        app.exec();
    } else {
        useProgramStyle();
        useProgramFont();
        frmMain window(doc, table, windows, fonts);
        windows.setMainWindow(&window);
        window.load();
        window.show();
        app.exec();
    }
    std::printf("%.3f\n", double(sinceStart.nsecsElapsed()) / 1e6);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return child(sinceStart, qstrcmp(argv[2], "bare") == 0, 1, argv);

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
    // The time inside the process to its first paint, and the whole process to its end.
    const auto measure = [&](const char *kind, std::vector<double> &inside,
                             std::vector<double> &whole) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), QString::fromLatin1(kind)});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            std::fprintf(stderr, "bench_windowstart: the %s window did not show: %s\n", kind,
                         process.readAllStandardError().constData());
            std::exit(1);
        }
        whole.push_back(double(timer.nsecsElapsed()) / 1e6);
        inside.push_back(process.readAllStandardOutput().trimmed().toDouble());
    };
    std::vector<double> bareInside, bareWhole, mainInside, mainWhole;
    // Taken in turns, so that a busy moment of the machine falls on both.
    for (int r = 0; r < runs; ++r) {
        measure("bare", bareInside, bareWhole);
        measure("main", mainInside, mainWhole);
    }
    QTextStream out(stdout);
    const double difference = median(mainInside) - median(bareInside);
    out << QStringLiteral("median of %1 runs, ms from the start to the first paint (the whole "
                          "process to its end)\n")
               .arg(runs);
    out << QStringLiteral("bare Qt window:   %1  (%2)\n")
               .arg(median(bareInside), 8, 'f', 2)
               .arg(median(bareWhole), 8, 'f', 2);
    out << QStringLiteral("main window:      %1  (%2)\n")
               .arg(median(mainInside), 8, 'f', 2)
               .arg(median(mainWhole), 8, 'f', 2);
    out << QStringLiteral("difference:       %1  target <= 10  %2\n")
               .arg(difference, 8, 'f', 2)
               .arg(difference <= 10 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    return 0;
}
