// How the specimen window keeps up with a large style sheet:
//   bench_samplesheet [--rules N] [--pages P] [--pdf]
// An N-rule file (100,000 by default) of a realistic sheet: 6 font lists of a site, 17 sizes
// (8pt to 24pt), bold or not, italic or not (408 distinct fonts), every rule with its own
// colours, decorations, line height and spacing. The fonts are this machine's, through Qt's
// font database, as in the program.
// - Open: File > Open through the main window, the list laid out and drawn, first with the
//   specimen closed, then with it open; and opening the specimen over the open file, laid
//   out and drawn. Each is timed the same way, from the command to the end of its paint.
// - Keys: End and Home in the specimen, and in the main list with the specimen open and
//   closed, each from the key to the end of the paint of every window that shows the list;
//   the first End after an Open, when no line below the top page has been measured yet, and
//   once more; and Page Down in the specimen with its current row scrolled out of sight.
// - Scrolling: P pages (200 by default) of the specimen drawn, each page a jump of the
//   scroll bar across the whole list, then P pages down from the top a page at a time; the
//   median, the 99th percentile and the slowest page.
// - With --pdf, only Export PDF of the open file, as the window runs it without its dialog:
//   the pages counted and written, pages per second, the longest time between two calls of
//   the progress (the windows repaint only then), and the program's memory before, at its
//   largest during the export (sampled at every call) and at the end.
#include "benchoptions.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmsamples.h"
#include "qtfontcatalogue.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <functional>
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

double msOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The program's resident memory now and at its largest so far, in MiB, as Linux counts it.
std::pair<double, double> memoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double now = 0;
    double peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                now = parts[1].toDouble() / 1024;
            else if (parts.size() >= 2 && parts[0] == "VmHWM:")
                peak = parts[1].toDouble() / 1024;
        }
    }
    return {now, peak};
}

double percentile(std::vector<double> times, int percent)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, times.size() * size_t(percent) / 100)];
}

bool writeStyleSheet(const QString &path, int rules)
{
    static const char *const lists[] = {
        "Arial,Helvetica,sans-serif", "Times New Roman,serif", "Verdana,sans-serif",
        "DejaVu Sans Mono,monospace", "Georgia,serif",         "Brand Font,DejaVu Serif"};
    static const char *const decorations[] = {"none", "underline", "overline", "line-through",
                                              "underline overline"};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("/**Begin Orvanta*****************************************/\r\n/**1.1**/\r\n"
               "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n");
    for (int i = 0; i < rules; ++i) {
        QByteArray line = "p.rule" + QByteArray::number(i) + " {font-family:" + lists[i % 6] +
                          ";font-size:" + QByteArray::number(8 + i / 6 % 17) + "pt;";
        if (i / 102 % 2)
            line += "font-weight:bold;";
        if (i / 204 % 2)
            line += "font-style:italic;";
        line += QByteArray("text-decoration:") + decorations[i % 5] + ';';
        if (i % 4 == 0)
            line += "line-height:" + QByteArray::number(14 + i % 20) + "pt;";
        line += "letter-spacing:" + QByteArray::number(i % 3) + "pt;";
        line += "word-spacing:" + QByteArray::number(i % 5) + "pt;";
        line += "color:#" +
                QByteArray::number(uint(i) * 2654435761u % 0xffffffu, 16).rightJustified(6, '0') +
                ';';
        if (i % 3 == 0)
            line += "background-color:#" +
                    QByteArray::number(~(uint(i) * 40503u) & 0xffffffu, 16).rightJustified(6, '0') +
                    ';';
        line += "} /* rule " + QByteArray::number(i) + " */ \r\n";
        file.write(line);
    }
    file.write("/**End Orvanta*****************************************/\r\n");
    return file.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rules = std::max(1, commandLineOption(args, "--rules", 100000));
    const int pages = std::max(2, commandLineOption(args, "--pages", 200));
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.css"));
    if (!writeStyleSheet(path, rules))
        qFatal("the style sheet could not be written");

    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    QtFontCatalogue fonts;
    frmMain window(doc, table, windows, fonts);
    window.load();
    window.show();
    QApplication::processEvents();
    QTreeView *list = window.styleList();

    // File > Open as the user runs it, up to the list drawn; and the same with the specimen
    // open, whose lines are laid out and drawn too.
    const auto open = [&] {
        return msOf([&] {
            windows.choices = {FileChoice{path, QStringLiteral("large.css")}};
            window.commands().Open();
            list->doItemsLayout();
            list->viewport()->repaint();
            if (frmSpecimen *specimen = window.specimenWindow()) {
                specimen->specimenList()->doItemsLayout();
                specimen->specimenList()->viewport()->repaint();
            }
            QApplication::processEvents();
        });
    };
    open(); // the first read warms the file cache and Qt's fonts
    if (table.Count() != rules || !doc.blnFileOpened)
        qFatal("the file did not open");
    const double openAlone = open();

    if (args.contains(QStringLiteral("--pdf"))) {
        window.showSpecimen();
        frmSpecimen *exporter = window.specimenWindow();
        QApplication::processEvents();
        const QString pdf = dir.filePath(QStringLiteral("large.pdf"));
        const auto [before, peakBefore] = memoryMiB();
        double largest = before;
        double countedMs = 0;
        double longestGapMs = 0;
        int pagesWritten = 0;
        QElapsedTimer total;
        QElapsedTimer gap;
        total.start();
        gap.start();
        const orvanta::model::Outcome<SpecimenPdf::Ending> outcome =
            exporter->writePdf(pdf, [&](const SpecimenPdf::Progress &p) {
                longestGapMs = std::max(longestGapMs, double(gap.nsecsElapsed()) / 1e6);
                largest = std::max(largest, memoryMiB().first);
                if (p.pages == 0)
                    countedMs = double(total.nsecsElapsed()) / 1e6;
                pagesWritten = p.page;
                gap.restart();
                return true;
            });
        const double allMs = double(total.nsecsElapsed()) / 1e6;
        if (!outcome || outcome.value() != SpecimenPdf::Ending::Written)
            qFatal("the PDF was not written: %s", qPrintable(outcome.reason()));
        const auto [after, peakAfter] = memoryMiB();
        out << "rules: " << rules << " (408 distinct fonts)\n"
            << QStringLiteral("Export PDF: %1 pages, %2 MB, in %3 s (pages counted in %4 s)\n")
                   .arg(pagesWritten)
                   .arg(double(QFileInfo(pdf).size()) / 1e6, 0, 'f', 1)
                   .arg(allMs / 1000, 0, 'f', 1)
                   .arg(countedMs / 1000, 0, 'f', 1)
            << QStringLiteral("pages written per second: %1\n")
                   .arg(pagesWritten / ((allMs - countedMs) / 1000), 0, 'f', 0)
            << QStringLiteral("longest time between two progress calls: %1 ms\n")
                   .arg(longestGapMs, 0, 'f', 1)
            << QStringLiteral("memory: %1 MiB before, %2 MiB at most during, %3 MiB after "
                              "(peak of the run %4 MiB, %5 MiB before the export)\n")
                   .arg(before, 0, 'f', 0)
                   .arg(largest, 0, 'f', 0)
                   .arg(after, 0, 'f', 0)
                   .arg(peakAfter, 0, 'f', 0)
                   .arg(peakBefore, 0, 'f', 0);
        return 0;
    }

    frmSpecimen *specimen = nullptr;
    const double showSpecimen = msOf([&] {
        window.showSpecimen();
        specimen = window.specimenWindow();
        specimen->specimenList()->doItemsLayout();
        specimen->specimenList()->viewport()->repaint();
        QApplication::processEvents();
    });
    const double openWithSpecimen = open();
    if (table.Count() != rules)
        qFatal("the file did not open again");

    out << "rules: " << rules << " (408 distinct fonts)\n";
    auto line = [&](const QString &step, double ms, const QString &note = QString()) {
        out << QStringLiteral("%1 %2 ms %3\n").arg(step, -44).arg(ms, 9, 'f', 1).arg(note);
    };
    line(QStringLiteral("Open, main list drawn (specimen closed)"), openAlone);
    line(QStringLiteral("Open, main list and specimen drawn"), openWithSpecimen,
         QStringLiteral("(%1 x)").arg(openWithSpecimen / openAlone, 0, 'f', 2));
    line(QStringLiteral("View > Specimen over the open file, drawn"), showSpecimen,
         QStringLiteral("(%1 x Open)").arg(showSpecimen / openAlone, 0, 'f', 2));

    QTreeView *lines = specimen->specimenList();
    // A key as the user gives it, up to every window that shows the list drawn again.
    const auto key = [&](QTreeView *view, Qt::Key k) {
        return msOf([&] {
            QTest::keyClick(view, k);
            list->viewport()->repaint();
            if (frmSpecimen *shown = window.specimenWindow())
                shown->specimenList()->viewport()->repaint();
            QApplication::processEvents();
        });
    };
    const auto keys = [&](const QString &where, QTreeView *view) {
        view->setCurrentIndex(view->model()->index(0, 0));
        line(where + QStringLiteral(", first End"), key(view, Qt::Key_End));
        line(where + QStringLiteral(", Home"), key(view, Qt::Key_Home));
        line(where + QStringLiteral(", End again"), key(view, Qt::Key_End));
        line(where + QStringLiteral(", Home again"), key(view, Qt::Key_Home));
    };
    keys(QStringLiteral("specimen"), lines);
    // Page Down counts from the current row, here at the top, out of sight at the end.
    lines->verticalScrollBar()->setValue(lines->verticalScrollBar()->maximum());
    lines->viewport()->repaint();
    line(QStringLiteral("specimen, Page Down from out of sight"), key(lines, Qt::Key_PageDown));
    open();
    keys(QStringLiteral("main list, specimen open"), list);

    QScrollBar *bar = lines->verticalScrollBar();
    const auto report = [&](const QString &what, const std::vector<double> &times) {
        out << QStringLiteral("%1 median %2 ms, 99th percentile %3 ms, slowest %4 ms\n")
                   .arg(what, -44)
                   .arg(percentile(times, 50), 0, 'f', 2)
                   .arg(percentile(times, 99), 0, 'f', 2)
                   .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 2);
    };
    std::vector<double> jumps;
    for (int k = 0; k < pages; ++k) {
        jumps.push_back(msOf([&] {
            bar->setValue(int(qint64(bar->maximum()) * k / (pages - 1)));
            lines->viewport()->repaint();
        }));
    }
    report(QStringLiteral("scroll, pages across the list"), jumps);
    bar->setValue(0);
    lines->viewport()->repaint();
    std::vector<double> steps;
    for (int k = 0; k < pages; ++k) {
        steps.push_back(msOf([&] {
            bar->setValue(bar->value() + bar->pageStep());
            lines->viewport()->repaint();
        }));
    }
    report(QStringLiteral("scroll, page down from the top"), steps);
    // As a reader pages: the list idle between two pages, which it spends preparing the lines
    // of the next ones (not timed).
    auto *specimenLines = qobject_cast<SpecimenList *>(lines);
    const auto idle = [&] {
        const SpecimenDelegate *delegate = specimen->delegate();
        const qreal width = specimenLines->columnWidth(0);
        const QList<int> next = specimenLines->nextRows();
        while (!std::all_of(next.begin(), next.end(),
                            [&](int row) { return delegate->isLinePrepared(row, width); }))
            QApplication::processEvents();
    };
    bar->setValue(0);
    lines->viewport()->repaint();
    std::vector<double> readerSteps;
    for (int k = 0; k < pages; ++k) {
        idle();
        readerSteps.push_back(msOf([&] {
            bar->setValue(bar->value() + bar->pageStep());
            lines->viewport()->repaint();
        }));
    }
    report(QStringLiteral("scroll, page down, idle between pages"), readerSteps);
    out << "lines on a page: " << bar->pageStep() << ", specimen " << specimen->width() << " x "
        << specimen->height() << " px\n";

    specimen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (window.specimenWindow())
        qFatal("the specimen did not close");
    open();
    keys(QStringLiteral("main list, specimen closed"), list);
    return 0;
}
