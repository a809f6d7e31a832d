// How the main window copes with rules whose values are very long:
//   bench_longvalues [--mb M] [--runs N]
// Writes a style sheet of four rules with one M-megabyte value each (font family, letter
// spacing, colour, comment; 5 MB by default), opens it through the main window with the
// file chooser answered by a script, and times the first paint of the window: from show()
// until the list has painted. Then times the repaint of the list after Open in a window
// that is already on screen. Each figure is the median of N runs (3 by default), each run
// with a new window.
#include "benchoptions.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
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

// Repeats the piece up to the given number of bytes.
QByteArray repeated(const QByteArray &piece, qint64 bytes)
{
    QByteArray text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

qint64 writeStyleSheet(const QString &path, qint64 valueBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write("/**Begin Orvanta*****************************************/\r\n/**1.1**/\r\n"
               "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n");
    file.write("h1.family {font-family:" + repeated("Arial Narrow,Helvetica Neue,", valueBytes) +
               "serif;font-size:18pt;} /* Page title */ \r\n");
    file.write("p.spacing {font-family:Arial;letter-spacing:" + repeated("1pt 2pt ", valueBytes) +
               "3pt;} \r\n");
    file.write("td.colour {font-family:Verdana;color:" + repeated("rgb(1 2 3) ", valueBytes) +
               "red;} \r\n");
    file.write("div.comment {font-family:Arial;} /* " +
               repeated("lorem ipsum dolor sit amet ", valueBytes) + "*/ \r\n");
    file.write("/**End Orvanta*****************************************/\r\nbody {margin:0;}\r\n");
    return file.pos();
}

// Counts the paint events of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the list has painted once more; the paint ends inside the
// processEvents() call that delivers it.
void waitForPaint(const PaintCounter &counter, int before)
{
    QElapsedTimer limit;
    limit.start();
    while (counter.paints == before) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (limit.elapsed() > 600000)
            qFatal("the list never painted");
    }
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int megabytes = std::max(1, commandLineOption(args, "--mb", 5));
    const int runs = std::max(1, commandLineOption(args, "--runs", 3));
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.css"));
    const qint64 fileBytes = writeStyleSheet(path, qint64(megabytes) * 1000 * 1000);
    if (fileBytes < 0)
        return 1;

    std::vector<double> firstPaints;
    std::vector<double> openPaints;
    for (int r = 0; r < runs; ++r) {
        // The first paint of a window that holds the document.
        {
            DocumentState doc;
            StyleTable table;
            FakeWindowSystem windows;
            frmMain window(doc, table, windows, windows.catalogue);
            window.load();
            windows.choices = {FileChoice{path, QStringLiteral("long.css")}};
            window.commands().Open();
            if (table.Count() != 4 || !doc.blnFileOpened)
                qFatal("the file did not open");
            PaintCounter counter;
            QTreeView *list = window.styleList();
            list->viewport()->installEventFilter(&counter);
            QElapsedTimer timer;
            timer.start();
            window.show();
            waitForPaint(counter, 0);
            firstPaints.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!list->indexAt(QPoint(5, 5)).isValid())
                qFatal("the list does not show the rules");
        }
        // Open in a window already on screen, until the list has painted the rules.
        {
            DocumentState doc;
            StyleTable table;
            FakeWindowSystem windows;
            frmMain window(doc, table, windows, windows.catalogue);
            window.load();
            PaintCounter counter;
            QTreeView *list = window.styleList();
            list->viewport()->installEventFilter(&counter);
            window.show();
            waitForPaint(counter, 0);
            QApplication::processEvents();
            windows.choices = {FileChoice{path, QStringLiteral("long.css")}};
            QElapsedTimer timer;
            timer.start();
            const int before = counter.paints;
            window.commands().Open();
            waitForPaint(counter, before);
            openPaints.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (table.Count() != 4 || !list->indexAt(QPoint(5, 5)).isValid())
                qFatal("the list does not show the rules");
        }
    }

    out << "4 rules, one value of " << megabytes << " MB each, file: " << fileBytes
        << " bytes; median of " << runs << " runs\n";
    out << QStringLiteral("first paint of the main window:  %1 ms  (target < 100 ms)\n")
               .arg(median(firstPaints), 0, 'f', 1);
    out << QStringLiteral(
               "Open in the shown window, list painted: %1 ms (reading the file included)\n")
               .arg(median(openPaints), 0, 'f', 1);
    return 0;
}
