// How the main window keeps up with large documents:
//   bench_mainwindow [--rules N]
// Open of an N-rule style sheet until the list has laid out all rows, against the plain
// read into a table; a column header click (sort and list update) against a plain
// stable sort of the same column's texts with the same comparison.
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "stylelistmodel.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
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

// Builds the whole sheet in memory, cycling through three rule shapes by k % 3. The k in each
// selector keeps the rule names distinct. For 32767 rules this gives 10923 titles and 10922 each
// of the other two.
QString makeStyleSheet(int rules)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = StyleSheetFormat::beginMarker + crlf + StyleSheetFormat::versionLine() + crlf +
                   StyleSheetFormat::noticeLine + crlf;
    for (int k = 0; k < rules; ++k) {
        switch (k % 3) {
        case 0:
            // The font size runs from 8 to 24. Multiplying by 7919 scatters the comment numbers,
            // so the comment column does not start out sorted: k = 0, 3, 6 give 0, 757, 514. The
            // product fits an int up to k = 271181.
            text += QStringLiteral(
                        "h1.title%1 {font-family:Arial,Helvetica;font-size:%2pt;font-weight:bold;"
                        "color:#000080;} /* Page title %3 */ \r\n")
                        .arg(k)
                        .arg(8 + k % 17)
                        .arg((k * 7919) % 1000);
            break;
        case 1:
            // This shape carries no comment, while every td.small rule has the same one, so the
            // sort by comment meets many equal keys.
            text += QStringLiteral(
                        "p.note%1 {font-family:Times New Roman;font-size:10pt;font-style:italic;"
                        "text-decoration:underline;line-height:14pt;letter-spacing:normal;"
                        "word-spacing:2pt;color:#333333;background-color:#ffffcc;} \r\n")
                        .arg(k);
            break;
        default:
            text +=
                QStringLiteral(
                    "td.small%1 {font-family:Verdana;font-size:x-small;} /* Table cells */ \r\n")
                    .arg(k);
            break;
        }
    }
    // The body rule stands after the end marker and must not be counted: the checks below expect
    // exactly the requested number of rules.
    text += StyleSheetFormat::endMarker + QStringLiteral("\r\nbody {margin:0;}\r\n");
    return text;
}

// Runs prepare before each timer start, so its cost stays out of the figure. There must be at
// least one run, since the median is read by index; with 7 runs it is times[3], the fourth
// smallest.
double medianMs(int runs, const std::function<void()> &prepare,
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
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    int rules = 32767;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--rules"));
    // The option counts only when a value follows it; otherwise the default stays.
    if (at >= 0 && at + 1 < args.size())
        rules = args[at + 1].toInt();
    const int runs = 7;
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.css"));
    {
        // The inner scope closes the file, which writes out its buffer before the first load reads
        // it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(makeStyleSheet(rules).toLatin1());
    }

    // The plain read into an empty table; the tables of earlier runs go outside the timing.
    std::unique_ptr<DocumentState> plainDoc;
    std::unique_ptr<StyleTable> plainTable;
    const double load = medianMs(
        runs,
        [&] {
            plainTable.reset();
            plainDoc.reset();
            plainDoc = std::make_unique<DocumentState>();
            plainTable = std::make_unique<StyleTable>();
        },
        [&] {
            if (!LoadStyleSheet(path, *plainTable, *plainDoc))
                qFatal("the file cannot be read");
            // A partial read would look fast, so a wrong count ends the program instead of giving
            // a figure.
            if (plainTable->Count() != rules)
                qFatal("read %d rules of %d", int(plainTable->Count()), rules);
        });
    // Releases the last run's rules, so they do not take up memory while the window is measured.
    plainTable.reset();
    plainDoc.reset();

    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    // The window is declared after the objects it is given, so it is destroyed before them.
    frmMain window(doc, table, windows, windows.catalogue);
    window.load();
    window.show();
    QApplication::processEvents();
    QTreeView *list = window.styleList();

    // Open through the main window until the list has laid out every row; the rules of
    // the previous run are cleared outside the timing, as for the plain read.
    const double open = medianMs(
        runs,
        [&] {
            doc.markSaved();
            table.Clear();
            // Handles the events left by emptying the table here, so that they are not charged to
            // Open.
            QApplication::processEvents();
            windows.choices = {FileChoice{path, QStringLiteral("big.css")}};
        },
        [&] {
            window.commands().Open();
            // Item views may put off their layout; this call forces it within the timed step.
            list->doItemsLayout();
            QApplication::processEvents();
            // The row count proves that the model has the rules, and the valid index at (5, 5)
            // that the view has placed a row there.
            if (list->model()->rowCount() != rules || !list->indexAt(QPoint(5, 5)).isValid())
                qFatal("the list does not show the rules");
        });

    // A header click on the comment column, against a plain stable sort of its texts.
    const int section = StyleListModel::sectionOfField(orvanta::model::Field::Comment);
    QHeaderView *header = list->header();
    const double click = medianMs(
        runs, [] {},
        [&] {
            // Emits the signal directly, without a mouse event. Directly connected slots finish
            // before emit returns, and processEvents() then delivers the posted updates.
            emit header->sectionClicked(section);
            QApplication::processEvents();
        });
    const double plainSort = medianMs(
        runs, [] {},
        [&] {
            // Collecting the texts and folding their case are part of the timed baseline, not just
            // the sort.
            QList<QString> texts;
            texts.reserve(table.Count());
            for (const orvanta::model::StyleRule &rule : table.rows())
                texts.append(rule.field(orvanta::model::Field::Comment).toString());
            // Sorts row numbers instead of the texts, so keys stays in place and can be looked up
            // by row.
            std::vector<int> order(static_cast<size_t>(texts.size()));
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = int(k);
            // Folds each text once, not in every comparison.
            QList<QString> keys;
            keys.reserve(texts.size());
            for (const QString &t : std::as_const(texts))
                keys.append(t.toCaseFolded());
            // Rows with equal comments keep their earlier order.
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keys[a] < keys[b]; });
            if (order.empty() && rules > 0)
                qFatal("nothing sorted");
        });

    out << "rules: " << rules << "\n";
    out << QStringLiteral("LoadStyleSheet alone:        %1 ms\n").arg(load, 0, 'f', 1);
    // The factor is open / load: 140 ms against 100 ms prints 1.40 x.
    out << QStringLiteral("Open, list laid out:         %1 ms  (%2 x, target <= 1.5 x)\n")
               .arg(open, 0, 'f', 1)
               .arg(open / load, 0, 'f', 2);
    out << QStringLiteral("plain stable sort of texts:  %1 ms\n").arg(plainSort, 0, 'f', 1);
    out << QStringLiteral("header click, list updated:  %1 ms  (%2 x, target <= 3 x)\n")
               .arg(click, 0, 'f', 1)
               .arg(click / plainSort, 0, 'f', 2);
    // The targets are only printed: missing one still returns 0, while a failed check has already
    // ended the program through qFatal.
    return 0;
}
