// What the edit history costs on a large document:
//   bench_undo [--rules N] [--steps S]   S Modify steps (1,000) on an N-rule file (100,000),
//                                        the memory they keep, and the time of each undo
//                                        and redo, through the main window.
// The memory is the heap in use (mallinfo2) and the resident size (VmRSS) from
// /proc/self/status, before the steps and after them; the history keeps only what each
// step changed, so S steps stay far below a copy of the table.
#include "benchoptions.h"
#include "documentedit.h"
#include "documenthistory.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "stylerules.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>
#include <QUndoStack>

#include <malloc.h>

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

// Finds the line "VmRSS:   12345 kB", drops the six characters of its label and the padding, and
// takes the text up to the next space, here 12345. The result is in kB, or -1 when the file cannot
// be opened or has no such line.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Read whole, not line by line until atEnd(): files under /proc report a size of zero, so
    // QFile takes them to be at their end from the start.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// mallinfo2() counts in size_t, where the older mallinfo() counts in int and wraps on a large
// heap.
qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks);
}

// Gives each rule a selector of its own, p.note0 up to p.note(N-1), with the same declarations.
// Returns the bytes written, or -1 when the file cannot be opened; the file is flushed and closed
// on return, so it can be opened right after.
qint64 writeStyleSheet(const QString &path, int rules)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write("/**Begin Orvanta*****************************************/\r\n/**1.1**/\r\n"
               "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n");
    for (int k = 0; k < rules; ++k)
        file.write("p.note" + QByteArray::number(k) +
                   " {font-family:Times New Roman;font-size:10pt;font-style:italic;"
                   "line-height:14pt;color:#333333;background-color:#ffffcc;} /* A note */ \r\n");
    file.write("/**End Orvanta*****************************************/\r\n");
    return file.pos();
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt reads the platform's name while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rules = commandLineOption(args, "--rules", 100000);
    const int steps = commandLineOption(args, "--steps", 1000);
    QTextStream out(stdout);

    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    frmMain window(doc, table, windows, windows.catalogue);
    window.load();
    window.show();
    QApplication::processEvents();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.css"));
    const qint64 fileBytes = writeStyleSheet(path, rules);
    if (fileBytes < 0)
        return 1;
    windows.choices = {FileChoice{path, QStringLiteral("large.css")}};
    window.commands().Open();
    // Lays the list out now, so that this work is not counted in the first timed step.
    window.styleList()->doItemsLayout();
    QApplication::processEvents();
    if (table.Count() != rules)
        qFatal("the file did not open");
    out << "rules: " << rules << ", file: " << fileBytes << " bytes, steps: " << steps << "\n";

    // Gives free heap pages back to the system, here and again after the steps, so that the
    // resident size does not count memory already freed.
    malloc_trim(0);
    const qint64 heapBefore = heapBytes();
    const qint64 residentBefore = residentKb();
    // A fixed seed: each run with the same options edits the same rows in the same order.
    QRandomGenerator random(7);
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < steps; ++k) {
        const int at = int(random.bounded(rules));
        // A copy: the table keeps the old rule, which the edit below takes as its state before the
        // step.
        StyleRule changed = table.row(at);
        // The number differs at each step, so a row drawn twice still changes when its size comes
        // out the same.
        changed.setField(Field::Comment, QStringLiteral("changed %1").arg(k));
        // Sizes run from 8 to 27 and start again: k = 19 gives 27, k = 20 gives 8.
        changed.setField(Field::FontSize, QString::number(8 + k % 20));
        DocumentEdit edit = DocumentEdit::modified(at, table.row(at), std::move(changed))
                                .withSelection(table.selectedIndex(), at);
        if (!window.performEdit(std::move(edit), QStringLiteral("Modify")))
            qFatal("a step did not apply");
    }
    QApplication::processEvents();
    // Nanoseconds to milliseconds per step: 2,500,000,000 ns over 1,000 steps is 2.5 ms. Events
    // were processed once, after the last step, while the undo and redo loops process them at each
    // step.
    const double modifyMs = double(timer.nsecsElapsed()) / 1e6 / steps;
    malloc_trim(0);
    const double heapMb = double(heapBytes() - heapBefore) / 1e6;
    const double residentMb = double(residentKb() - residentBefore) / 1024.0;

    QUndoStack &stack = window.history().stack();
    qsizetype kept = 0;
    for (int k = 0; k < stack.count(); ++k)
        kept += window.history().edit(k)->keptBytes();

    timer.restart();
    while (stack.canUndo()) {
        stack.undo();
        QApplication::processEvents();
    }
    const double undoMs = double(timer.nsecsElapsed()) / 1e6 / steps;
    timer.restart();
    // The undo loop left its commands on the stack, so this applies them again, oldest first.
    while (stack.canRedo()) {
        stack.redo();
        QApplication::processEvents();
    }
    const double redoMs = double(timer.nsecsElapsed()) / 1e6 / steps;

    out << QStringLiteral("Modify step, made and recorded    %1 ms\n").arg(modifyMs, 8, 'f', 3);
    out << QStringLiteral("undo, per step, list updated      %1 ms\n").arg(undoMs, 8, 'f', 3);
    out << QStringLiteral("redo, per step, list updated      %1 ms\n").arg(redoMs, 8, 'f', 3);
    out << QStringLiteral("memory of %1 steps: heap %2 MB, resident %3 MB, kept by the steps "
                          "%4 MB (target < 10 MB)\n")
               .arg(steps)
               .arg(heapMb, 0, 'f', 2)
               .arg(residentMb, 0, 'f', 2)
               .arg(double(kept) / 1e6, 0, 'f', 2);
    // Only the growth of the heap and of the resident size decides the exit status; the times and
    // the kept bytes are just printed. A growth of exactly 10 fails.
    return heapMb < 10 && residentMb < 10 ? 0 : 1;
}
