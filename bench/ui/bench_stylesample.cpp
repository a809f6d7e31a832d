// How fast style samples draw:
//   bench_stylesample [--runs N] [--rules R] [--rows P]
// The largest rule: a font list of 60 families (58 of them not installed), a sample text of
// about 2,700 characters and every property set, drawn into a preview of 480 x 360 pixels
// as the editor's panel redraws it on each change: the layout built from the style, then
// the sample painted. The median and the slowest of N redraws (300 by default); and the
// same for a repaint of an unchanged style.
// A list of R distinct styles (100,000 by default), drawn a screen page of P rows (40) at a
// time as a list view draws it: for each row on the page its layout built (with the fonts
// that the view keeps in a SampleFonts), its height measured and its sample painted. The median,
// the 99th percentile and the slowest page over the whole list, for two lists:
// - a style sheet's: every rule differs (colours, decorations, line height, spacing), with
//   the fonts of a site: 6 font lists, 17 sizes, bold or not, italic or not;
// - every rule a font of its own (7 faces, 157 sizes, 9 weights, 3 styles, 13 lists), where
//   nearly every row makes Qt load a font and draw its glyphs for the first time.
// Each list is drawn twice: cold, every page as it comes, and as the specimen list draws it
// while scrolling, each page prepared ahead (a PreparedSamples made ready while the list was
// idle, its time given apart) and then drawn.
#include "benchoptions.h"
#include "stylesample.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <optional>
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

const QString pangram = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double slowest(const std::vector<double> &times)
{
    return *std::max_element(times.begin(), times.end());
}

// The time that 99 in 100 stay within.
double percentile99(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

SampleStyle largestRule()
{
    SampleStyle style;
    for (int i = 0; i < 58; ++i)
        style.families << QStringLiteral("Not Installed Family %1").arg(i);
    style.families << QStringLiteral("DejaVu Serif") << QStringLiteral("serif");
    style.pixelSize = 56.0 / 3; // 14pt
    style.weight = 700;
    style.fontStyle = SampleStyle::FontStyle::Italic;
    style.decorationLines =
        SampleStyle::Underline | SampleStyle::Overline | SampleStyle::LineThrough;
    style.decorationStyle = SampleStyle::DecorationStyle::Wavy;
    style.decorationColor = QColor(200, 0, 0, 200);
    style.decorationThickness = 2;
    style.lineHeight = 28;
    style.letterSpacing = 1.5;
    style.wordSpacing = 4;
    style.color = QColor(0x33, 0x33, 0x66);
    style.backgroundColor = QColor(255, 255, 204, 230);
    return style;
}

// The i-th of a style sheet's many distinct rules: fonts of a site, every other property
// varied.
SampleStyle sheetStyle(int i)
{
    static const char *const lists[][3] = {
        {"Arial", "Helvetica", "sans-serif"}, {"Times New Roman", "serif", nullptr},
        {"Verdana", "sans-serif", nullptr},   {"DejaVu Sans Mono", "monospace", nullptr},
        {"Georgia", "serif", nullptr},        {"Brand Font", "DejaVu Serif", nullptr}};
    SampleStyle style;
    for (const char *name : lists[i % 6]) {
        if (name)
            style.families << QString::fromLatin1(name);
    }
    style.pixelSize = (8 + i / 6 % 17) * 4.0 / 3; // 8pt to 24pt
    style.weight = i / 102 % 2 ? 700 : 400;
    style.fontStyle = i / 204 % 2 ? SampleStyle::FontStyle::Italic : SampleStyle::FontStyle::Normal;
    style.decorationLines = SampleStyle::DecorationLines(i % 8);
    style.decorationStyle = SampleStyle::DecorationStyle(i / 8 % 5);
    if (i % 4 == 0)
        style.lineHeight = 14 + i % 30;
    style.letterSpacing = (i % 11) * 0.5 - 1;
    style.wordSpacing = (i % 5) * 2;
    style.color = QColor::fromRgb(QRgb(0xff000000u | uint(i) * 2654435761u % 0xffffffu));
    if (i % 3 == 0)
        style.backgroundColor = QColor::fromRgb(QRgb(0xff000000u | ~(uint(i) * 40503u)));
    return style;
}

// The i-th of many rules of which nearly every one has a font of its own.
SampleStyle ownFontStyle(int i)
{
    static const char *const faces[] = {"DejaVu Sans",      "DejaVu Serif", "DejaVu Sans Mono",
                                        "Not Installed",    "sans-serif",   "monospace",
                                        "DejaVu Sans Light"};
    SampleStyle style = sheetStyle(i);
    style.families = {QStringLiteral("Missing %1").arg(i % 13), QString::fromLatin1(faces[i % 7]),
                      QStringLiteral("serif")};
    style.pixelSize = 9 + (i % 157) * 0.25;
    style.weight = 100 * (1 + i % 9);
    style.fontStyle = SampleStyle::FontStyle(i % 3);
    return style;
}

// Draws the list page by page; the time of each page in milliseconds. With prepared, each
// page is prepared first, its time in preparing.
std::vector<double> drawPages(int rules, int rowsPerPage, SampleStyle (*styleOf)(int),
                              bool prepareAhead, std::vector<double> *preparing = nullptr)
{
    const qreal sampleWidth = 600;
    QImage page(800, 1200, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> pages;
    double tallest = 0;
    SampleFonts fonts; // as the list's view keeps them
    PreparedSamples prepared(fonts);
    for (int first = 0; first < rules; first += rowsPerPage) {
        const int end = std::min(rules, first + rowsPerPage);
        QElapsedTimer timer;
        if (prepareAhead) {
            timer.start();
            for (int i = first; i < end; ++i)
                prepared.prepare(styleOf(i), pangram, sampleWidth);
            if (preparing)
                preparing->push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        timer.start();
        QPainter painter(&page);
        painter.fillRect(page.rect(), Qt::white);
        qreal y = 0;
        for (int i = first; i < end; ++i) {
            const std::optional<SampleLayout> own =
                prepareAhead ? std::nullopt : std::optional(SampleLayout(styleOf(i), &fonts));
            const SampleLayout &layout =
                prepareAhead ? prepared.layout(styleOf(i), pangram, sampleWidth) : *own;
            const qreal height = std::min(qreal(60), layout.size(pangram, sampleWidth).height());
            layout.paint(painter, QRectF(200, y, sampleWidth, height), pangram);
            y += height;
        }
        painter.end();
        pages.push_back(double(timer.nsecsElapsed()) / 1e6);
        tallest = std::max(tallest, y);
    }
    if (tallest <= 0)
        qFatal("the list drew nothing");
    return pages;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, commandLineOption(args, "--runs", 300));
    const int rules = std::max(1, commandLineOption(args, "--rules", 100000));
    const int rowsPerPage = std::max(1, commandLineOption(args, "--rows", 40));
    QTextStream out(stdout);

    // The largest rule in the editor's preview.
    {
        const SampleStyle style = largestRule();
        QString text;
        while (text.size() < 2700)
            text += pangram + u' ';
        QImage preview(480, 360, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> changes;
        std::vector<double> repaints;
        const SampleLayout kept(style);
        for (int r = 0; r < runs; ++r) {
            // Every change gives a new style: nothing is kept from the previous redraw.
            SampleStyle changed = style;
            changed.letterSpacing += (r % 2) * 0.5;
            QElapsedTimer timer;
            timer.start();
            {
                QPainter painter(&preview);
                painter.fillRect(preview.rect(), Qt::white);
                SampleLayout(changed).paint(painter, QRectF(8, 8, 464, 344), text);
            }
            changes.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            {
                QPainter painter(&preview);
                painter.fillRect(preview.rect(), Qt::white);
                kept.paint(painter, QRectF(8, 8, 464, 344), text);
            }
            repaints.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        out << "largest rule (" << style.families.size() << " families, " << text.size()
            << " characters, every property) in a 480 x 360 preview; " << runs << " runs\n";
        out << QStringLiteral("  redraw after a change:  median %1 ms, slowest %2 ms  (target "
                              "< 16 ms)\n")
                   .arg(median(changes), 0, 'f', 2)
                   .arg(slowest(changes), 0, 'f', 2);
        out << QStringLiteral("  repaint, same style:    median %1 ms, slowest %2 ms\n")
                   .arg(median(repaints), 0, 'f', 2)
                   .arg(slowest(repaints), 0, 'f', 2);
    }

    // A long list, one screen page after another, each row in a style of its own.
    const struct
    {
        const char *name;
        SampleStyle (*styleOf)(int);
    } lists[] = {{"a style sheet's fonts", sheetStyle},
                 {"every rule a font of its own", ownFontStyle}};
    out << rules << " distinct styles, " << rowsPerPage << " rows a page\n";
    const auto report = [&out](const QString &what, const std::vector<double> &pages) {
        out << QStringLiteral("  %1: a page median %2 ms, 99% within %3 ms, slowest %4 ms\n")
                   .arg(what)
                   .arg(median(pages), 0, 'f', 2)
                   .arg(percentile99(pages), 0, 'f', 2)
                   .arg(slowest(pages), 0, 'f', 2);
    };
    for (const auto &list : lists) {
        const QString name = QString::fromLatin1(list.name);
        report(name + QStringLiteral(", cold"), drawPages(rules, rowsPerPage, list.styleOf, false));
        std::vector<double> preparing;
        const std::vector<double> pages =
            drawPages(rules, rowsPerPage, list.styleOf, true, &preparing);
        report(name + QStringLiteral(", prepared ahead (target < 16 ms)"), pages);
        report(name + QStringLiteral(", preparing it while idle"), preparing);
    }
    return 0;
}
