// Draws a sheet of style samples offscreen into one PNG file, for looking at how the
// samples come out: fonts, sizes, spacing, decorations and colours.
//   render-samples OUT.png
#include "stylesample.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cmath>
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

// The label is both the text printed beside the sample and the key by which main() finds the one
// row that is drawn narrower.
struct Row
{
    const char *label;
    SampleStyle style;
};

// Starts from a default SampleStyle and lets the function change it, so a row names just the
// properties it is about and the others keep their defaults.
SampleStyle with(const std::function<void(SampleStyle &)> &change)
{
    SampleStyle style;
    change(style);
    return style;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    // With it the tool needs no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("stylesamples.png");
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
    using S = SampleStyle;
    const std::vector<Row> rows = {
        {"default", {}},
        {"sans-serif 10pt", with([](S &s) {
             // CSS counts 96 pixels and 72 points to the inch, so 10pt is 10 * 96 / 72 = 13.33
             // pixels, written as 40 / 3.
             s.families = {QStringLiteral("sans-serif")};
             s.pixelSize = 40.0 / 3;
         })},
        {"NoSuchFont, DejaVu Serif, bold 18px", with([](S &s) {
             // The first family is meant to be absent, so that the row shows the fallback to the
             // second.
             s.families = {QStringLiteral("NoSuchFont"), QStringLiteral("DejaVu Serif")};
             s.pixelSize = 18;
             s.weight = 700;
         })},
        {"DejaVu Sans 200, italic", with([](S &s) {
             s.families = {QStringLiteral("DejaVu Sans")};
             s.weight = 200;
             s.fontStyle = S::FontStyle::Italic;
         })},
        {"DejaVu Serif oblique", with([](S &s) {
             s.families = {QStringLiteral("DejaVu Serif")};
             s.fontStyle = S::FontStyle::Oblique;
         })},
        {"monospace, letter-spacing 3px", with([](S &s) {
             s.families = {QStringLiteral("monospace")};
             s.letterSpacing = 3;
         })},
        {"word-spacing 12px", with([](S &s) { s.wordSpacing = 12; })},
        {"underline", with([](S &s) { s.decorationLines = S::Underline; })},
        {"overline line-through red", with([](S &s) {
             // The lines are flags, so several can be joined in one style.
             s.decorationLines = S::Overline | S::LineThrough;
             s.decorationColor = QColor(Qt::red);
         })},
        {"underline double", with([](S &s) {
             s.decorationLines = S::Underline;
             s.decorationStyle = S::DecorationStyle::Double;
         })},
        {"underline dotted 3px", with([](S &s) {
             s.decorationLines = S::Underline;
             s.decorationStyle = S::DecorationStyle::Dotted;
             s.decorationThickness = 3;
         })},
        {"underline dashed", with([](S &s) {
             s.decorationLines = S::Underline;
             s.decorationStyle = S::DecorationStyle::Dashed;
         })},
        {"underline wavy blue", with([](S &s) {
             s.decorationLines = S::Underline;
             s.decorationStyle = S::DecorationStyle::Wavy;
             s.decorationColor = QColor(Qt::blue);
         })},
        {"line-through wavy 2px", with([](S &s) {
             s.decorationLines = S::LineThrough;
             s.decorationStyle = S::DecorationStyle::Wavy;
             s.decorationThickness = 2;
         })},
        {"white on navy, 24px", with([](S &s) {
             s.families = {QStringLiteral("DejaVu Sans")};
             s.pixelSize = 24;
             s.color = QColor(Qt::white);
             s.backgroundColor = QColor(0, 0, 128);
         })},
        {"rgba text and background", with([](S &s) {
             // The fourth number is alpha out of 255: about half for the text and a quarter for
             // the background, so the grey of the sheet shows through.
             s.color = QColor(200, 0, 0, 128);
             s.backgroundColor = QColor(0, 128, 0, 64);
         })},
        {"line-height 40px, narrow", with([](S &s) {
             s.families = {QStringLiteral("DejaVu Sans")};
             s.lineHeight = 40;
             s.backgroundColor = QColor(255, 255, 204);
         })},
        {"56px DejaVu Serif", with([](S &s) {
             s.families = {QStringLiteral("DejaVu Serif")};
             s.pixelSize = 56;
             s.decorationLines = S::Underline | S::LineThrough;
         })},
    };

    const int labelWidth = 260;
    const int sampleWidth = 620;
    std::vector<qreal> heights;
    qreal total = 8;
    // The first pass only measures, because the image must have its full height before anything is
    // drawn. Heights are rounded up to whole pixels so that no sample is cut, and 8 pixels follow
    // each. Two samples of 20 would give 8 + 28 + 28 = 64.
    for (const Row &row : rows) {
        // The narrow width makes the text wrap, which brings out the line height. The drawing loop
        // repeats this test on the label, and the two must agree or the sample is painted at a
        // width it was not measured for.
        const qreal width = qstrcmp(row.label, "line-height 40px, narrow") == 0 ? 300 : sampleWidth;
        heights.push_back(std::ceil(sampleSize(row.style, text, width).height()));
        total += heights.back() + 8;
    }
    QImage image(labelWidth + sampleWidth + 16, int(total), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before painting. The grey also sets off
    // samples with a white background.
    image.fill(QColor(0xe0, 0xe0, 0xe0));
    QPainter painter(&image);
    qreal y = 8;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const qreal width =
            qstrcmp(rows[i].label, "line-height 40px, narrow") == 0 ? 300 : sampleWidth;
        // Set anew for each row, as the painter is shared with paintSample() and the label should
        // not depend on the pen left there.
        painter.setPen(Qt::black);
        painter.drawText(QRectF(8, y, labelWidth - 16, heights[i]), Qt::AlignVCenter,
                         QString::fromLatin1(rows[i].label));
        paintSample(painter, QRectF(labelWidth, y, width, heights[i]), rows[i].style, text);
        y += heights[i] + 8;
    }
    // The painter is still in scope, so painting is ended by hand before the image is written.
    painter.end();
    const bool ok = image.save(out);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << out << '\n';
    // A failed write gives exit code 1, so a script can notice it.
    return ok ? 0 : 1;
}
