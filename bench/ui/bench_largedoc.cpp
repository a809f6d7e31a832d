// How the program keeps up with the largest documents:
//   bench_largedoc [--rules N]          Open, scrolling, a header click, Add through the
//                                       style editor, Remove and Save of an N-rule file
//   bench_largedoc --additional-mb M    a file whose additional text is M megabytes:
//                                       read, Open, the additional text dialog, Save
// Every step runs as the user would start it, through the main window, with the file
// chooser and the questions answered by a script. Memory is the process's resident size
// (VmRSS, and its peak VmHWM) from /proc/self/status; run one size per process.
#include "benchoptions.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "frmwrite.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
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

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double msOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Writes the file a line at a time, so that making it costs the benchmark no memory.
qint64 writeStyleSheet(const QString &path, int rules, qint64 additionalBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write("/**Begin Orvanta*****************************************/\r\n/**1.1**/\r\n"
               "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n");
    for (int k = 0; k < rules; ++k) {
        const QByteArray number = QByteArray::number(k);
        switch (k % 3) {
        case 0:
            file.write("h1.title" + number +
                       " {font-family:Arial,Helvetica;font-size:18pt;font-weight:bold;color:#"
                       "000080;} /* Page title */ \r\n");
            break;
        case 1:
            file.write("p.note" + number +
                       " {font-family:Times New "
                       "Roman;font-size:10pt;font-style:italic;text-decoration:underline;"
                       "line-height:14pt;letter-spacing:normal;word-spacing:2pt;color:#333333;"
                       "background-color:#ffffcc;} \r\n");
            break;
        default:
            file.write("td.small" + number +
                       " {font-family:Verdana;font-size:x-small;} /* Table cells */ \r\n");
            break;
        }
    }
    file.write("/**End Orvanta*****************************************/\r\n");
    for (int k = 0; file.pos() < additionalBytes; ++k)
        file.write("body .c" + QByteArray::number(k) +
                   " {margin:0; padding:0; color:#123456; font-family:Arial;}\r\n");
    return file.pos();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int additionalMb = commandLineOption(args, "--additional-mb", 0);
    const int rules = commandLineOption(args, "--rules", additionalMb ? 100 : 32767);
    QTextStream out(stdout);

    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    frmMain window(doc, table, windows, windows.catalogue);
    window.load();
    window.show();
    QApplication::processEvents();
    QTreeView *list = window.styleList();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.css"));
    const qint64 fileBytes = writeStyleSheet(path, rules, qint64(additionalMb) * 1000 * 1000);
    if (fileBytes < 0)
        return 1;
    // The peak is counted from here: "5" resets the process's peak resident size.
    const qint64 emptyKb = statusKb("VmRSS:");
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (clearRefs.open(QIODevice::WriteOnly))
            clearRefs.write("5");
    }
    auto line = [&](const QString &step, double ms) {
        out << QStringLiteral("%1 %2 ms   (resident %3 MB, peak %4 MB)\n")
                   .arg(step, -34)
                   .arg(ms, 9, 'f', 1)
                   .arg(statusKb("VmRSS:") / 1024.0, 0, 'f', 1)
                   .arg(statusKb("VmHWM:") / 1024.0, 0, 'f', 1);
    };
    out << "rules: " << rules << ", file: " << fileBytes << " bytes\n";

    if (additionalMb) {
        line(QStringLiteral("read (LoadStyleSheet alone)"), msOf([&] {
                 DocumentState plainDoc;
                 StyleTable plainTable;
                 if (!LoadStyleSheet(path, plainTable, plainDoc))
                     qFatal("the file cannot be read");
             }));
    }

    const double open = msOf([&] {
        windows.choices = {FileChoice{path, QStringLiteral("large.css")}};
        window.commands().Open();
        list->doItemsLayout();
        QApplication::processEvents();
    });
    if (table.Count() != rules || !doc.blnFileOpened)
        qFatal("the file did not open");
    line(QStringLiteral("Open, list laid out"), open);

    if (additionalMb) {
        // The dialog comes up at once and fills piece by piece; the longest single step of
        // the event loop while it fills is the longest the program does not answer.
        double longest = 0;
        frmWrite *dialog = nullptr;
        const double show = msOf([&] {
            window.writeAdditionalText();
            dialog = window.additionalTextDialog();
            QApplication::processEvents();
        });
        longest = show;
        const double fill = msOf([&] {
            while (dialog->body()->isLoading())
                longest = std::max(longest, msOf([] { QApplication::processEvents(); }));
        });
        line(QStringLiteral("additional text dialog shown"), show);
        line(QStringLiteral("  filled, in all"), fill);
        line(QStringLiteral("  longest step without answer"), longest);
        line(QStringLiteral("Save"), msOf([&] { window.commands().Save(); }));
        if (QFileInfo(path).size() != fileBytes)
            qFatal("the saved file differs in size");
    } else {
        // Scrolling: a page at a time from the top to the bottom, each page drawn.
        QScrollBar *bar = list->verticalScrollBar();
        const int pages = 200;
        const double scroll = msOf([&] {
            for (int k = 0; k < pages; ++k) {
                bar->setValue(bar->maximum() * k / (pages - 1));
                list->viewport()->repaint();
            }
        });
        line(QStringLiteral("scroll, per page drawn"), scroll / pages);
        line(QStringLiteral("header click (sort, list updated)"), msOf([&] {
                 emit list->header()->sectionClicked(11);
                 QApplication::processEvents();
             }));
        line(QStringLiteral("Add through the style editor"), msOf([&] {
                 doc.intStyleEditMode = 1;
                 frmNewStyle editor(doc, table, windows, windows.catalogue, &window);
                 editor.findChild<QLineEdit *>(QStringLiteral("txtStyleName"))
                     ->setText(QStringLiteral("added"));
                 editor.fontFamilyList()->addItem(QStringLiteral("Arial"));
                 editor.accept();
                 QApplication::processEvents();
             }));
        if (table.Count() != rules + 1)
            qFatal("the editor added nothing");
        table.selectRow(rules / 2);
        line(QStringLiteral("Remove (after Yes)"), msOf([&] {
                 windows.answers = {MsgAnswer::Yes};
                 window.removeStyle();
                 QApplication::processEvents();
             }));
        if (table.Count() != rules)
            qFatal("nothing was removed");
        line(QStringLiteral("Save"), msOf([&] { window.commands().Save(); }));
    }
    const qint64 peakKb = std::max(statusKb("VmHWM:"), statusKb("VmRSS:"));
    const double extra = double(peakKb - emptyKb) * 1024.0;
    out << QStringLiteral("memory: empty program %1 MB, peak %2 MB, peak above empty %3 x the file")
               .arg(emptyKb / 1024.0, 0, 'f', 1)
               .arg(peakKb / 1024.0, 0, 'f', 1)
               .arg(extra / double(fileBytes), 0, 'f', 2);
    // The memory target is set for documents of many rules; a long additional text lives
    // in the dialog's text layout as well, which needs several times its size.
    out << (additionalMb ? QStringLiteral("\n") : QStringLiteral(" (target <= 4 x)\n"));
    return 0;
}
