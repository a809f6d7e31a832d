// How fast the font picker opens and scrolls with its names in their own faces:
//   bench_fontpicker [--runs N] [--families F] [--cold faces|plain]
// The picker is offered F font names (1,000 by default), made from this machine's families:
// each installed family once, then the same names with a number after them, which no face
// holds, so that every row beyond the first few makes the platform match a family afresh
// (the dearest case for a face of its own). Each run opens the picker as the style editor
// opens it (built, shown, its list drawn) and then pages down through the whole list,
// drawing each page; once with the names in their faces and once with the plain list, in
// turns. The median of N runs (7 by default) for each, and the ratio of the two; and the
// first run of each, in which the faces load for the first time. Last, the search box:
// typing "dej" one letter at a time and clearing it again, each change drawn, for the
// slowest change of all.
#include "benchoptions.h"
#include "fakewindowsystem.h"
#include "frmfontsel.h"
#include "qtfontcatalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextStream>

#include <algorithm>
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

using namespace Qt::Literals::StringLiterals;

namespace {

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Run
{
    double openMs = 0;
    double scrollMs = 0;
    // The slowest change of the search text, drawn.
    double filterMs = 0;
};

Run run(const QStringList &names, bool faces, const FontCatalogue &catalogue)
{
    FakeWindowSystem windows;
    Run result;
    QElapsedTimer timer;
    timer.start();
    frmFontSel picker(QStringList(), names, catalogue, windows);
    auto *list = picker.findChild<QListWidget *>(QStringLiteral("lstAvailableFontFamily"));
    if (!faces)
        list->setItemDelegate(new QStyledItemDelegate(list));
    picker.show();
    if (!QTest::qWaitForWindowExposed(&picker))
        qFatal("the picker did not show");
    list->viewport()->repaint();
    result.openMs = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    QScrollBar *bar = list->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        list->viewport()->repaint();
    }
    result.scrollMs = double(timer.nsecsElapsed()) / 1e6;

    auto *search = picker.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    const auto change = [&](const QString &text) {
        timer.restart();
        search->setText(text);
        list->viewport()->repaint();
        result.filterMs = std::max(result.filterMs, double(timer.nsecsElapsed()) / 1e6);
    };
    for (const QString &text : {u"d"_s, u"de"_s, u"dej"_s, u"de"_s, u"d"_s, QString()})
        change(text);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = commandLineOption(args, "--runs", 7);
    const int count = commandLineOption(args, "--families", 1000);

    const QtFontCatalogue catalogue;
    const QStringList installed = frmFontSel::cssFontNames(QFontDatabase::families());
    QStringList names;
    for (int k = 0; names.size() < count; ++k) {
        const QString &family = installed[k % installed.size()];
        const int round = k / int(installed.size());
        names.append(round == 0 ? family : family + u' ' + QString::number(round + 1));
    }

    std::vector<double> openFaces, openPlain, scrollFaces, scrollPlain, filterFaces;
    // A first run of each warms the font caches that any window of the program shares.
    // --cold faces|plain: one run only, the first in the process, for that list alone.
    const qsizetype cold = args.indexOf(QStringLiteral("--cold"));
    if (cold >= 0 && cold + 1 < args.size()) {
        const Run once = run(names, args[cold + 1] == u"faces", catalogue);
        QTextStream(stdout) << "cold " << args[cold + 1] << ": open " << once.openMs
                            << " ms, scroll through " << once.scrollMs << " ms\n";
        return 0;
    }
    const Run firstFaces = run(names, true, catalogue);
    const Run firstPlain = run(names, false, catalogue);
    for (int k = 0; k < runs; ++k) {
        const Run withFaces = run(names, true, catalogue);
        const Run plain = run(names, false, catalogue);
        openFaces.push_back(withFaces.openMs);
        scrollFaces.push_back(withFaces.scrollMs);
        filterFaces.push_back(withFaces.filterMs);
        openPlain.push_back(plain.openMs);
        scrollPlain.push_back(plain.scrollMs);
    }
    QTextStream out(stdout);
    out << "font picker, " << names.size() << " families (" << installed.size()
        << " installed), median of " << runs << " runs\n";
    out << "  open:   faces " << median(openFaces) << " ms, plain " << median(openPlain)
        << " ms, ratio " << median(openFaces) / median(openPlain) << '\n';
    out << "  scroll through: faces " << median(scrollFaces) << " ms, plain " << median(scrollPlain)
        << " ms, ratio " << median(scrollFaces) / median(scrollPlain) << '\n';
    out << "  search: slowest change of the text, drawn, " << median(filterFaces) << " ms\n";
    out << "  first in the process (faces, then plain): open " << firstFaces.openMs << " ms / "
        << firstPlain.openMs << " ms, scroll through " << firstFaces.scrollMs << " ms / "
        << firstPlain.scrollMs << " ms\n";
    return 0;
}
