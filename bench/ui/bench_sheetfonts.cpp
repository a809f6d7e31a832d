// What the fonts a sheet brings cost:
//   bench_sheetfonts [--runs N]
// Open, through the main window, of a sheet whose additional text holds ten @font-face rules
// (TrueType, WOFF and WOFF2 files beside it) and ten rules that use them: with the sheet's
// fonts loaded as the program loads them, and without (the fonts not loaded at all), the
// median of N runs (20 by default) each. Then the preview's redraw of a rule in a font of
// the sheet: the rule set and the panel painted, the median and the slowest of N.
#include "benchoptions.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "previewpanel.h"
#include "qtfontcatalogue.h"
#include "sheetfontcatalogue.h"
#include "stylerules.h"
#include "styletable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;

namespace {

const QString fixtureFonts = QStringLiteral(ORVANTA_FIXTURES "/sheetfonts/fonts");

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The sheet and its fonts in folder; false when they cannot be written.
bool writeSheet(const QString &folder)
{
    const QStringList files{QStringLiteral("test-sans.ttf"), QStringLiteral("test-sans-bold.woff2"),
                            QStringLiteral("test-serif.woff"),
                            QStringLiteral("test-serif-italic.ttf")};
    if (!QDir(folder).mkpath(QStringLiteral("fonts")))
        return false;
    for (const QString &file : files) {
        if (!QFile::copy(fixtureFonts + u'/' + file, folder + u"/fonts/" + file))
            return false;
    }
    QFile sheet(folder + u"/sheet.css");
    if (!sheet.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&sheet);
    out << "/**Begin Orvanta*****************************************/\r\n/**1.1**/\r\n"
           "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n";
    for (int k = 0; k < 10; ++k)
        out << "p.face" << k << " {font-family:'Bench Face " << k << "', serif;} \r\n";
    out << "/**End Orvanta*****************************************/\r\n";
    for (int k = 0; k < 10; ++k)
        out << "@font-face {\r\n    font-family: \"Bench Face " << k << "\";\r\n    src: url(fonts/"
            << files[k % files.size()] << ");\r\n}\r\n";
    return out.status() == QTextStream::Ok;
}

// The milliseconds of one Open of the sheet, its fonts loaded when fonts is given.
double openOnce(const QString &path, SheetFontCatalogue *fonts, const FontCatalogue &installed)
{
    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    const FontCatalogue &catalogue = fonts ? static_cast<const FontCatalogue &>(*fonts) : installed;
    frmMain window(doc, table, windows, catalogue);
    if (fonts)
        window.setSheetFonts(*fonts);
    window.load();
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    window.commands().openFile(path);
    // The fonts come once the command is done, and the list is drawn with them.
    QCoreApplication::processEvents();
    window.styleList()->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (fonts && fonts->faces().size() != 10)
        qFatal("the sheet's fonts did not load");
    if (fonts)
        fonts->clear();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = std::max(1, commandLineOption(app.arguments(), "--runs", 20));
    QTemporaryDir dir;
    if (!dir.isValid() || !writeSheet(dir.path()))
        qFatal("cannot write the sheet");
    const QString path = dir.filePath(QStringLiteral("sheet.css"));
    QtFontCatalogue installed;
    QTextStream out(stdout);

    // One of each first, so that neither pays for the first font look-ups of the process.
    openOnce(path, nullptr, installed);
    SheetFontCatalogue warm(installed);
    openOnce(path, &warm, installed);
    std::vector<double> without;
    std::vector<double> with;
    for (int k = 0; k < runs; ++k) {
        without.push_back(openOnce(path, nullptr, installed));
        SheetFontCatalogue fonts(installed);
        with.push_back(openOnce(path, &fonts, installed));
    }
    out << "Open, ten @font-face rules: " << median(with) << " ms with the fonts, "
        << median(without) << " ms without: " << median(with) - median(without)
        << " ms more (median of " << runs << ")\n";

    SheetFontCatalogue fonts(installed);
    {
        QFile sheet(path);
        if (!sheet.open(QIODevice::ReadOnly))
            qFatal("cannot read the sheet");
        fonts.load(QString::fromUtf8(sheet.readAll()), path);
    }
    QWidget host;
    host.resize(800, 600);
    auto *panel = new PreviewPanel(fonts, &host);
    panel->setGeometry(0, 0, 400, 400);
    host.show();
    QCoreApplication::processEvents();
    std::vector<double> redraws;
    for (int k = 0; k < runs * 10; ++k) {
        const StyleRule rule =
            ruleOf(u"p", u"x",
                   {{Field::FontFamily, QStringLiteral("'Bench Face %1'").arg(k % 10)},
                    {Field::FontSize, QString::number(12 + k % 20) + u"px"},
                    {Field::FontWeight, k % 2 ? QStringLiteral("bold") : QString()}});
        QElapsedTimer timer;
        timer.start();
        panel->setRule(rule);
        panel->repaint();
        redraws.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    out << "Preview redraw in a font of the sheet: " << median(redraws) << " ms median, "
        << *std::max_element(redraws.begin(), redraws.end()) << " ms slowest (" << redraws.size()
        << " redraws)\n";
    return 0;
}
