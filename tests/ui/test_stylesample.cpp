/*
 * Draws text samples into off-screen images and judges them by their pixels: where the ink lies,
 * which rows it fills, what colour it has and where two drawings differ. A style and a text go
 * through drawn() into a block with a grey rim, the helpers turn the block's pixels into points,
 * boxes or bands of rows, and the tests compare these with figures worked out from the style. Many
 * tests draw a plain and a decorated version and keep their difference, which separates a line
 * from the letters. SampleLayout, SampleFonts and PreparedSamples are held to the same pixels and
 * sizes as a fresh paintSample() and sampleSize(). The expectations need the DejaVu fonts that the
 * styles name.
 */
#include "stylesample.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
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

using S = SampleStyle;

// These types are columns of the QTest data tables below, which store their cells as QVariants;
// addColumn() and QFETCH look the types up by this registration.
Q_DECLARE_METATYPE(SampleStyle::DecorationLine)
Q_DECLARE_METATYPE(SampleStyle::DecorationStyle)
Q_DECLARE_METATYPE(SampleStyle::FontStyle)
Q_DECLARE_METATYPE(SampleStyle)

namespace {

// The grey of the image around the block, which no sample draws.
const QColor outside(0x80, 0x80, 0x80);

// The base style of most tests: one known font and a size, with the other fields at their
// defaults, so that a test which sets one more field sees the effect of that field alone. The size
// may be a fraction, as in 40.0 / 3, or zero.
S sans(qreal pixels)
{
    // Default construction leaves the colours, the line height and the decoration unset; the tests
    // rely on this for black text on a white page with no line.
    S style;
    style.families = {QStringLiteral("DejaVu Sans")};
    style.pixelSize = pixels;
    return style;
}

// The sample drawn into the block at (10, 10) of a grey image.
QImage drawn(const S &style, const QString &text, QSize block = QSize(700, 160))
{
    // Twenty pixels more in both directions make a rim of ten on every side: the default block of
    // 700 by 160 gives an image of 720 by 180. The format has no transparency, so what is read
    // back is the finished colour.
    QImage image(block + QSize(20, 20), QImage::Format_RGB32);
    // The fill has to come before painting: a new QImage holds undefined pixels, and the rim must
    // have a known colour for the tests that look for drawing beyond the block.
    image.fill(outside);
    QPainter painter(&image);
    paintSample(painter, QRectF(QPointF(10, 10), QSizeF(block)), style, text);
    return image;
}

// Takes off the rim that drawn() adds; the ten here and the ten there have to change together. A
// QRect's right() and bottom() are the last pixels inside: for a block of 200 by 60 they are 209
// and 69, and 210 and 70 are already rim.
QRect blockRect(const QImage &image)
{
    return image.rect().adjusted(10, 10, -10, -10);
}

// The largest difference in any one channel, from 0 for equal colours to 255; alpha is ignored.
// Red against white gives 255, from green and blue, although the red channels are equal. The
// largest is taken rather than a sum so that the thresholds read as steps of one channel.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// A colour as it shows over the white page.
QRgb overWhite(const QColor &c)
{
    // Each channel is the colour's share plus white's: blue with alpha 128 has a = 128/255, so red
    // and green become 255 * 127/255 = 127 and blue stays 255, giving (127, 127, 255).
    const double a = c.alphaF();
    auto mix = [a](int v) { return int(std::lround(v * a + 255 * (1 - a))); };
    return qRgb(mix(c.red()), mix(c.green()), mix(c.blue()));
}

// The pixels of the area that differ clearly from its background.
std::vector<QPoint> inkIn(const QImage &image, const QRect &block, QRgb background,
                          int threshold = 60)
{
    // A pixel has to be further than the threshold from the background, so faint smoothed edges
    // are left out and the boxes fit the strokes closely. The points come out row by row from the
    // top and from left to right within a row.
    std::vector<QPoint> ink;
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) {
            if (distance(image.pixel(x, y), background) > threshold)
                ink.emplace_back(x, y);
        }
    }
    return ink;
}

// The same in the block of an image made by drawn().
std::vector<QPoint> inkOf(const QImage &image, QRgb background)
{
    // Relies on the threshold of 60 that inkIn() has by default, the same as in differences(), so
    // ink and differences are measured alike.
    return inkIn(image, blockRect(image), background);
}

// The smallest rectangle around the points. Without points it is a null QRect, for which isEmpty()
// is true; callers that expect ink have to check for that themselves.
QRect boxOf(const std::vector<QPoint> &points)
{
    // Starts as a null rectangle, which a union ignores; a start at (0, 0) with a size would pull
    // each box to the image's corner. Every point adds one whole pixel, so left(), top(), right()
    // and bottom() name pixels that hold ink.
    QRect box;
    for (const QPoint &p : points)
        box |= QRect(p, QSize(1, 1));
    return box;
}

// The background has to be the colour the block was really filled with: with the default of white,
// a coloured block would count as ink throughout.
QRect inkBox(const QImage &image, QRgb background = qRgb(255, 255, 255))
{
    return boxOf(inkOf(image, background));
}

// The pixels where two drawings differ.
std::vector<QPoint> differences(const QImage &a, const QImage &b, int threshold = 60)
{
    // Compares whole images, rim included, and walks over the size of the first, so both have to
    // be of the same size. The points come in scan order, top row first and ascending within a
    // row, which decorationStyle_dashesAreLongerThanDots() depends on.
    std::vector<QPoint> points;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (distance(a.pixel(x, y), b.pixel(x, y)) > threshold)
                points.emplace_back(x, y);
        }
    }
    return points;
}

// The rows holding any of the points, as runs of consecutive rows.
std::vector<std::pair<int, int>> bandsOf(const std::vector<QPoint> &points)
{
    // Points in rows 7, 5, 6, 6, 12, 13 become the rows 5, 6, 7, 12, 13 and then the bands (5, 7)
    // and (12, 13). Both ends of a band belong to it, so its height is second - first + 1.
    std::vector<int> rows;
    for (const QPoint &p : points)
        rows.push_back(p.y());
    // std::unique() drops equal neighbours alone, so the rows have to be sorted first; the joining
    // below needs the ascending order as well, since it looks at nothing but the last band.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::pair<int, int>> bands;
    // A row directly after the last band's end lengthens that band; any other row starts a new
    // one. One empty row is therefore enough to split two bands.
    for (const int row : rows) {
        if (!bands.empty() && bands.back().second == row - 1)
            bands.back().second = row;
        else
            bands.emplace_back(row, row);
    }
    return bands;
}

// How much ink the block holds, summed over its pixels' darkness.
double coverage(const QImage &image)
{
    // No threshold here, unlike inkIn(): a black pixel adds 255, a half covered one about 128 and
    // a white one nothing. Thin strokes that show as pale grey still count by their share. The sum
    // is meaningful on a white block only.
    double sum = 0;
    const QRect block = blockRect(image);
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    }
    return sum;
}

// Holds every letter with its ascenders and descenders, the digits and a number of spaces, so that
// another face, weight, spacing or place of wrapping shows in the drawing.
const QString pangram = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");

} // namespace

// QTest runs the slots one by one. A slot whose name ends in _data fills the table for the slot of
// the same name without it, which then runs once per row and reads its cells with QFETCH by column
// name. The slots share no members, so their order does not matter.
class StyleSampleTest : public QObject
{
    Q_OBJECT

private slots:
    // An unset colour is an invalid QColor, while the transparent one is valid with an alpha of
    // zero; the two take different ways through a check for validity but have to end at the same
    // white page.
    void block_isFilledWithTheBackground_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("unset: the white page") << QColor() << QColor(Qt::white);
        QTest::newRow("transparent: the white page")
            << QColor(Qt::transparent) << QColor(Qt::white);
        QTest::newRow("opaque red") << QColor(Qt::red) << QColor(Qt::red);
        QTest::newRow("dark blue") << QColor(0, 0, 128) << QColor(0, 0, 128);
        // The half transparent row expects (127, 127, 255), as overWhite() works it out.
        QTest::newRow("half transparent blue over white")
            << QColor(0, 0, 255, 128) << QColor(overWhite(QColor(0, 0, 255, 128)));
    }
    void block_isFilledWithTheBackground()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, expected);
        S style;
        style.backgroundColor = background;
        // One small letter in a block of 200 by 60 leaves the points tested below clear of ink; a
        // longer text or a larger size could reach the centre at (109, 39).
        const QImage image = drawn(style, QStringLiteral("x"), QSize(200, 60));
        const QRect block = blockRect(image);
        // The text takes the top left; everything right of it and below it is background,
        // up to the block's edges and not beyond.
        for (const QPoint p : {block.topRight(), block.bottomLeft(), block.bottomRight(),
                               block.center(), QPoint(block.left(), block.bottom() - 5)}) {
            // One step of tolerance covers the rounding of a half transparent fill, which may come
            // out as 127 or 128.
            QVERIFY2(distance(image.pixel(p), expected.rgb()) <= 1,
                     qPrintable(QStringLiteral("at %1,%2: %3")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(QColor(image.pixel(p)).name())));
        }
        // The pixels directly beyond the block, where (9, 9) touches its corner at (10, 10). They
        // have to keep the exact grey, so a fill that is one pixel too large or smoothed at its
        // edge fails.
        for (const QPoint p : {QPoint(9, 9), QPoint(block.right() + 1, block.bottom() + 1),
                               QPoint(block.left() - 1, block.center().y()),
                               QPoint(block.center().x(), block.bottom() + 1)})
            QCOMPARE(QColor(image.pixel(p)), outside);
    }

    // The rows pair set and unset colours of text and page. The half transparent one has to stay
    // on the white page, since the expected colour is worked out by overWhite().
    void text_isDrawnInItsColour_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::newRow("unset: black on white") << QColor() << QColor();
        QTest::newRow("red") << QColor(Qt::red) << QColor();
        QTest::newRow("green on yellow") << QColor(0, 128, 0) << QColor(Qt::yellow);
        QTest::newRow("white on navy") << QColor(Qt::white) << QColor(0, 0, 128);
        QTest::newRow("half transparent blue over white") << QColor(0, 0, 255, 128) << QColor();
    }
    void text_isDrawnInItsColour()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        S style = sans(48);
        // Bold at 48 pixels gives stems several pixels wide, so many pixels are covered wholly and
        // show the text's colour unmixed.
        style.weight = 700;
        style.color = colour;
        style.backgroundColor = background;
        const QImage image = drawn(style, QStringLiteral("HHHH"), QSize(300, 70));
        // An invalid QColor gives black as its rgb(), so both colours are asked whether they are
        // valid before the defaults are put in: white for the page, black for the text.
        const QRgb back = background.isValid() ? background.rgb() : qRgb(255, 255, 255);
        const QColor solid = colour.isValid() ? colour : QColor(Qt::black);
        // A half transparent text shows the background through it.
        const QColor over = solid.alpha() == 255 ? solid : QColor(overWhite(solid));
        // Counts the pixels that have the text's colour within 2. The blend check further down
        // would pass for a block without any text, since pure background is a blend too; this
        // count rules that out.
        int full = 0;
        const QRect block = blockRect(image);
        for (int y = block.top(); y <= block.bottom(); ++y) {
            for (int x = block.left(); x <= block.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (distance(p, over.rgb()) <= 2)
                    ++full;
                // Every pixel is the text's colour, the background's or a blend of both.
                double best = 1e9;
                // Tries 65 mixtures from pure background to pure text colour and keeps the
                // nearest. Neighbouring mixtures lie at most 255/64, about 4, apart in a channel,
                // so a true blend is found within about 2.
                for (int step = 0; step <= 64; ++step) {
                    const double a = step / 64.0;
                    const double r = qRed(back) * (1 - a) + over.red() * a;
                    const double g = qGreen(back) * (1 - a) + over.green() * a;
                    const double b = qBlue(back) * (1 - a) + over.blue() * a;
                    best = std::min(best, std::max({std::abs(qRed(p) - r), std::abs(qGreen(p) - g),
                                                    std::abs(qBlue(p) - b)}));
                }
                // The limit of 8 leaves room for rounding above the 2 of the search. One share is
                // used for all three channels, so letters smoothed with coloured fringes would
                // fail here.
                QVERIFY2(
                    best <= 8,
                    qPrintable(QStringLiteral("%1 at %2,%3").arg(QColor(p).name()).arg(x).arg(y)));
            }
        }
        // The stems of bold capitals at this size are several pixels of solid colour.
        QVERIFY2(full > 200, qPrintable(QString::number(full)));
    }

    // The third row tells a fractional size from a rounded one: 13.33 / 13 is 1.026, while a size
    // cut to 13 would give 1.000, and the test allows a deviation of 0.01.
    void pixelSize_scalesTheInk_data()
    {
        QTest::addColumn<qreal>("smaller");
        QTest::addColumn<qreal>("larger");
        QTest::newRow("16 and 32") << qreal(16) << qreal(32);
        QTest::newRow("20 and 60") << qreal(20) << qreal(60);
        QTest::newRow("10pt is 13.33 px, not 13") << qreal(13) << qreal(40.0 / 3);
        QTest::newRow("9 and 9.5") << qreal(9) << qreal(9.5);
    }
    void pixelSize_scalesTheInk()
    {
        QFETCH(qreal, smaller);
        QFETCH(qreal, larger);
        // Forty letters in one word make a long row that cannot wrap, so a pixel of rounding at
        // its ends hardly changes the ratio. The block of 3000 pixels is there to hold the row at
        // the largest size, 60, without cutting it.
        const QString text = QString(40, u'H');
        const QRect small = inkBox(drawn(sans(smaller), text, QSize(3000, 80)));
        const QRect large = inkBox(drawn(sans(larger), text, QSize(3000, 80)));
        const double expected = larger / smaller;
        // The double() is needed: two int widths would divide to a whole number.
        const double ratio = double(large.width()) / small.width();
        QVERIFY2(std::abs(ratio - expected) < 0.01,
                 qPrintable(QStringLiteral("%1 and %2").arg(small.width()).arg(large.width())));
        // Heights are few whole pixels, so their ratio is coarse. From 16 to 32 the larger has to
        // exceed 1.85 times the smaller; from 9 to 9.5 both may well fill the same number of rows,
        // so there it is enough not to shrink.
        if (larger - smaller >= 4)
            QVERIFY2(
                large.height() > small.height() * (expected - 0.15),
                qPrintable(QStringLiteral("%1 and %2").arg(small.height()).arg(large.height())));
        else
            QVERIFY(large.height() >= small.height());
    }

    // The half pixel shows that fractions add up over the gaps and are not rounded away one by
    // one: nine gaps give 4.5 pixels, well above the tolerance of 1.5.
    void letterSpacing_widensTheInkBetweenLetters_data()
    {
        QTest::addColumn<qreal>("spacing");
        QTest::newRow("2px") << qreal(2);
        QTest::newRow("5px") << qreal(5);
        QTest::newRow("half a pixel") << qreal(0.5);
        QTest::newRow("negative") << qreal(-1.5);
    }
    void letterSpacing_widensTheInkBetweenLetters()
    {
        QFETCH(qreal, spacing);
        const QString text = QString(10, u'H');
        // The plain width is measured rather than worked out, so the test does not depend on the
        // font's own letter widths.
        const QRect plain = inkBox(drawn(sans(20), text));
        S style = sans(20);
        style.letterSpacing = spacing;
        const QRect spaced = inkBox(drawn(style, text));
        // Nine gaps between ten letters.
        QVERIFY2(std::abs(spaced.width() - (plain.width() + 9 * spacing)) <= 1.5,
                 qPrintable(QStringLiteral("%1 and %2").arg(plain.width()).arg(spaced.width())));
        // The first letter stays where it was, so the spacing goes behind a letter and not in
        // front of the first one. The space after the last letter is no ink and does not count in
        // the width.
        QCOMPARE(spaced.left(), plain.left());
        QCOMPARE(spaced.height(), plain.height());
    }

    // The column "spaces" counts the gaps after white space has been collapsed: four spaces in a
    // row are one gap and widen the text by 10 pixels, not 40.
    void wordSpacing_widensOnlyAtSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<int>("spaces");
        QTest::newRow("no space") << QStringLiteral("HHHHHH") << qreal(10) << 0;
        QTest::newRow("two spaces") << QStringLiteral("HH HH HH") << qreal(10) << 2;
        QTest::newRow("a run of spaces is one") << QStringLiteral("HH    HH") << qreal(10) << 1;
        QTest::newRow("negative") << QStringLiteral("HH HH") << qreal(-2) << 1;
        QTest::newRow("fractional") << QStringLiteral("H H H H H") << qreal(2.5) << 4;
    }
    void wordSpacing_widensOnlyAtSpaces()
    {
        QFETCH(QString, text);
        QFETCH(qreal, spacing);
        QFETCH(int, spaces);
        const QRect plain = inkBox(drawn(sans(20), text));
        S style = sans(20);
        style.wordSpacing = spacing;
        const QRect spaced = inkBox(drawn(style, text));
        // For "H H H H H" with 2.5 pixels the text has to grow by 4 * 2.5 = 10, and without a
        // space it has to keep its width. The 1.5 allows for smoothed edges on both sides.
        QVERIFY2(std::abs(spaced.width() - (plain.width() + spaces * spacing)) <= 1.5,
                 qPrintable(QStringLiteral("%1 and %2").arg(plain.width()).arg(spaced.width())));
    }

    // Whole numbers, since the test casts them to int to compare them with distances between pixel
    // rows. The largest needs 2 * 72 = 144 rows, which fit the block of 200.
    void lineHeight_setsTheDistanceBetweenLines_data()
    {
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("20px") << qreal(20);
        QTest::newRow("31px") << qreal(31);
        QTest::newRow("48px") << qreal(48);
        QTest::newRow("72px") << qreal(72);
    }
    void lineHeight_setsTheDistanceBetweenLines()
    {
        QFETCH(qreal, lineHeight);
        S style = sans(16);
        style.lineHeight = lineHeight;
        // Three capitals fit in 60 pixels, not two words of them: two lines.
        const QString text = QStringLiteral("HHH HHH");
        // An exact comparison: the height of a sample is its number of lines times the line
        // height, whatever the font's own height.
        QCOMPARE(sampleSize(style, text, 60).height(), 2 * lineHeight);
        const QImage image = drawn(style, text, QSize(60, 200));
        const auto bands = bandsOf(inkOf(image, qRgb(255, 255, 255)));
        QCOMPARE(int(bands.size()), 2);
        // The distance is taken from the top of one line's ink to the top of the next. Both lines
        // hold the same capitals, so their ink starts equally far below the top of their line
        // boxes.
        QCOMPARE(bands[1].first - bands[0].first, int(lineHeight));
        // Equal heights show that both lines are drawn whole, with nothing cut from the second.
        QCOMPARE(bands[1].second - bands[1].first, bands[0].second - bands[0].first);

        // The text sits in the middle of its line box: taller boxes move it down by half
        // the difference.
        S tight = style;
        // The lowest line height of the table serves as the reference; for its own row the
        // expected shift is zero.
        tight.lineHeight = 20;
        const auto tightBands = bandsOf(inkOf(drawn(tight, text, QSize(60, 200)), 0xffffffff));
        // At a line height of 72 the first line's ink starts (72 - 20) / 2 = 26 rows lower than at
        // 20. The tolerance of one row is for odd differences: at 31 the half is 5.5.
        QVERIFY(std::abs(bands[0].first - tightBands[0].first - (lineHeight - 20) / 2) <= 1);
    }

    // Without a line height of its own the style takes the line box from the font, which has to
    // grow with the size. Doubling the size may miss the double height by 2, since both heights
    // can be rounded.
    void lineHeight_normalFollowsTheFont()
    {
        const SampleLayout small(sans(16));
        const SampleLayout large(sans(32));
        QVERIFY(small.lineBoxHeight() >= 16);
        QVERIFY(std::abs(large.lineBoxHeight() - 2 * small.lineBoxHeight()) <= 2);
        QCOMPARE(sampleSize(sans(16), QStringLiteral("HHH HHH"), 60).height(),
                 2 * small.lineBoxHeight());
        const auto bands =
            bandsOf(inkOf(drawn(sans(16), QStringLiteral("HHH HHH"), QSize(60, 200)), 0xffffffff));
        QCOMPARE(int(bands.size()), 2);
        // Measuring and painting have to agree: the distance between the drawn lines is the height
        // that lineBoxHeight() reports.
        QCOMPARE(bands[1].first - bands[0].first, int(small.lineBoxHeight()));
    }

    // Both slanted styles are tried with both faces, four rows in all. The same measure judges
    // italic and oblique, so the test does not ask which of the two a font provides.
    void fontStyle_slantsTheGlyphs_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<SampleStyle::FontStyle>("fontStyle");
        for (const char *family : {"DejaVu Sans", "DejaVu Serif"}) {
            QTest::addRow("%s italic", family)
                << QString::fromLatin1(family) << SampleStyle::FontStyle::Italic;
            QTest::addRow("%s oblique", family)
                << QString::fromLatin1(family) << SampleStyle::FontStyle::Oblique;
        }
    }
    void fontStyle_slantsTheGlyphs()
    {
        QFETCH(QString, family);
        QFETCH(SampleStyle::FontStyle, fontStyle);
        // At 64 pixels the slant moves the top of a letter clearly to the side; at a small size it
        // would drown in the rounding of pixels.
        S upright;
        upright.families = {family};
        upright.pixelSize = 64;
        S slanted = upright;
        slanted.fontStyle = fontStyle;
        const QString text = QStringLiteral("llll");
        // How far right the top of the letters lies of their foot.
        auto lean = [&text](const S &style) {
            // The mean x of the ink in the top quarter less that in the bottom quarter. An upright
            // stem gives about 0 and one that leans to the right a positive figure. With a box 48
            // rows high, the first 12 and the last 12 rows count and the middle is left out.
            const auto ink = inkOf(drawn(style, text), qRgb(255, 255, 255));
            const QRect box = boxOf(ink);
            double top = 0, bottom = 0;
            int tops = 0, bottoms = 0;
            for (const QPoint &p : ink) {
                if (p.y() < box.top() + box.height() / 4) {
                    top += p.x();
                    ++tops;
                } else if (p.y() > box.bottom() - box.height() / 4) {
                    bottom += p.x();
                    ++bottoms;
                }
            }
            // The box's first and last rows hold ink by its making, so both counts are above zero
            // whenever there is ink. Without any, the division gives not-a-number, for which both
            // comparisons below are false, so the test fails rather than passes.
            return top / tops - bottom / bottoms;
        };
        // The upright text is measured as well: without this limit a measure that is off to one
        // side could pass for a slant.
        QVERIFY2(std::abs(lean(upright)) < 1.5, qPrintable(QString::number(lean(upright))));
        QVERIFY2(lean(slanted) > 4, qPrintable(QString::number(lean(slanted))));
    }

    // Besides the bold face the rows ask for the ends of the scale, so that a weight which fell
    // back to normal would show as equal ink.
    void weight_changesTheStrokes_data()
    {
        QTest::addColumn<int>("lighter");
        QTest::addColumn<int>("heavier");
        QTest::newRow("normal and bold") << 400 << 700;
        QTest::newRow("extra light and normal") << 200 << 400;
        QTest::newRow("thin and normal") << 100 << 400;
        QTest::newRow("normal and black") << 400 << 900;
    }
    void weight_changesTheStrokes()
    {
        QFETCH(int, lighter);
        QFETCH(int, heavier);
        S light = sans(32);
        light.weight = lighter;
        S heavy = sans(32);
        heavy.weight = heavier;
        // Darkness is summed instead of counting pixels, because a lighter stroke may touch as
        // many pixels as a heavier one and merely be paler in them.
        const double a = coverage(drawn(light, pangram, QSize(1000, 60)));
        const double b = coverage(drawn(heavy, pangram, QSize(1000, 60)));
        // The lighter text has to hold less than 85 % of the heavier one's ink, a margin that
        // differences in smoothing alone should not reach.
        QVERIFY2(a < b * 0.85, qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
    }

    void decoration_liesWhereBrowsersDrawIt_data()
    {
        QTest::addColumn<SampleStyle::DecorationLine>("line");
        QTest::newRow("underline") << SampleStyle::Underline;
        QTest::newRow("overline") << SampleStyle::Overline;
        QTest::newRow("line-through") << SampleStyle::LineThrough;
    }
    void decoration_liesWhereBrowsersDrawIt()
    {
        QFETCH(SampleStyle::DecorationLine, line);
        // The sizes include a fraction, since the places of the lines come from font measures that
        // have to be brought to whole pixels.
        for (const qreal pixels : {16.0, 24.0, 40.0 / 3, 60.0}) {
            const S plain = sans(pixels);
            S decorated = plain;
            decorated.decorationLines = line;
            const QString text = QStringLiteral("xxxxxxxxxx");
            const QImage without = drawn(plain, text);
            const QImage with = drawn(decorated, text);
            const QRect letters = inkBox(without);
            // The capitals give the height that an overline has to clear; the letters x alone
            // would let a line through the upper part of capitals pass.
            const QRect capitals = inkBox(drawn(plain, QStringLiteral("HHHH")));
            QCOMPARE(capitals.bottom(), letters.bottom()); // both stand on the baseline
            // Both drawings hold the same letters at the same places, so they cancel out and what
            // is left is the line, except where it crosses ink of its own colour.
            const auto added = differences(without, with);
            QVERIFY(!added.empty());
            const QRect box = boxOf(added);
            // The first row below the letters: x and H have no part that hangs lower, so their
            // last row stands on the baseline.
            const int baseline = letters.bottom() + 1;
            switch (line) {
            case SampleStyle::Underline:
                // The underline may touch the baseline's lower side but not the letters, and has
                // to end within a third of the font size: at 24 pixels, within 8 rows.
                QVERIFY2(box.top() >= baseline, qPrintable(QString::number(pixels)));
                QVERIFY(box.bottom() < baseline + pixels / 3);
                break;
            case SampleStyle::Overline:
                QVERIFY2(box.bottom() < capitals.top(), qPrintable(QString::number(pixels)));
                // Row 10 is the first row of the block, below the rim that drawn() adds.
                QVERIFY(box.top() >= 10);
                break;
            case SampleStyle::LineThrough:
                // Through the middle of the small letters.
                QVERIFY2(box.top() > letters.top() && box.bottom() < letters.bottom(),
                         qPrintable(QString::number(pixels)));
                break;
            // No row of the table asks for this value; the case keeps the switch complete over the
            // enumeration.
            case SampleStyle::NoLine:
                break;
            }
            // It runs under the whole text.
            QVERIFY(box.left() <= letters.left() + 1);
            // One pixel of play at both ends allows for smoothing and for the space a font leaves
            // beside its letters.
            QVERIFY(box.right() >= letters.right() - 1);
        }
    }

    // The overline stands on the top of the text's ascent, above it, as a browser draws it;
    // a line box of the text's own height has that at its top edge, where the line would
    // be outside the block: there it lies on the block's top edge. Thick and double lines
    // alike.
    void overline_standsOnTheTopOfTheAscent_data()
    {
        // A normal line height and one of 1em leave no room above the ascent, 2em and 3em do, so
        // the rows lead to both branches at the end of the test.
        QTest::addColumn<qreal>("pixels");
        QTest::addColumn<qreal>("lineHeight"); // in ems; 0 for normal
        QTest::addColumn<qreal>("thickness");  // 0 for the font's own
        QTest::addColumn<SampleStyle::DecorationStyle>("kind");
        const auto solid = SampleStyle::DecorationStyle::Solid;
        const auto dbl = SampleStyle::DecorationStyle::Double;
        for (const qreal pixels : {12.0, 18.0, 24.0, 40.0}) {
            const QByteArray size = QByteArray::number(pixels) + "px";
            QTest::newRow(QByteArray(size + ", normal").constData())
                << pixels << 0.0 << 0.0 << solid;
            QTest::newRow(QByteArray(size + ", 2em").constData()) << pixels << 2.0 << 0.0 << solid;
            QTest::newRow(QByteArray(size + ", 1em").constData()) << pixels << 1.0 << 0.0 << solid;
        }
        QTest::newRow("3px thick, 3em") << 20.0 << 3.0 << 3.0 << solid;
        QTest::newRow("3px thick, normal") << 20.0 << 0.0 << 3.0 << solid;
        QTest::newRow("double, 3em") << 20.0 << 3.0 << 2.0 << dbl;
        QTest::newRow("double, normal") << 20.0 << 0.0 << 2.0 << dbl;
    }
    void overline_standsOnTheTopOfTheAscent()
    {
        QFETCH(qreal, pixels);
        QFETCH(qreal, lineHeight);
        QFETCH(qreal, thickness);
        QFETCH(SampleStyle::DecorationStyle, kind);
        S plain = sans(pixels);
        // The text's own height: its line box at a normal line height.
        const qreal own = SampleLayout(plain).lineBoxHeight();
        // The table gives the line height in ems and the style takes pixels: 3 times 20 makes 60.
        // With 0 the field stays unset, which means normal.
        if (lineHeight > 0)
            plain.lineHeight = lineHeight * pixels;
        S style = plain;
        style.decorationLines = S::Overline;
        style.decorationStyle = kind;
        // Red differs by 255 from the black letters as well as from the white page, so the line
        // shows in the differences even where it crosses ink.
        style.decorationColor = QColor(Qt::red);
        if (thickness > 0)
            style.decorationThickness = thickness;
        const QString text = QStringLiteral("xxxxxxxx");
        const QImage without = drawn(plain, text);
        const QImage with = drawn(style, text);
        const auto bands = bandsOf(differences(without, with));
        // A double line leaves empty rows between its two strokes, which bandsOf() reports as two
        // bands; a solid one has to be a single band.
        QCOMPARE(int(bands.size()), kind == SampleStyle::DecorationStyle::Double ? 2 : 1);
        // The height of the lowest stroke alone. For a double line the thickness is that of one
        // stroke, not of the pair.
        const int t = bands.back().second - bands.back().first + 1;
        if (thickness > 0)
            QCOMPARE(t, int(thickness));
        // The top of the ascent: the block's top edge and the half of the line box's room
        // above the text.
        const int block = blockRect(with).top();
        // With a line box of 60 and an own height of 24, say, the ascent's top lies 18 rows below
        // the block's top. When the line box is lower than the text the half is negative and
        // floor() takes it further up, above the block.
        const int ascentTop =
            block + int(std::floor((SampleLayout(plain).lineBoxHeight() - own) / 2));
        const int highest = bands.front().first;
        // The subtracted figure is the height of the whole decoration, for a double line both
        // strokes and their gap. If the decoration fits between the block's top and the ascent, it
        // has to stand on the ascent; if not, it is moved down to the block's edge.
        if (ascentTop - (bands.back().second + 1 - highest) >= block) {
            // Room above the text: the lowest line's bottom edge on the ascent's top.
            QCOMPARE(bands.back().second + 1, ascentTop);
        } else {
            // The top line on the block's top edge.
            QCOMPARE(highest, block);
        }
    }

    // At a width of 40 pixels each word stands on a line of its own, so the underline has to be
    // drawn three times; one drawn under the first or last line alone would give a single band.
    void decoration_spansEveryLineOfItsText()
    {
        S style = sans(16);
        style.decorationLines = S::Underline;
        const QString text = QStringLiteral("xxx xxx xxx");
        const QImage with = drawn(style, text, QSize(40, 200));
        const QImage without = drawn(sans(16), text, QSize(40, 200));
        QCOMPARE(int(bandsOf(differences(without, with)).size()), 3);
    }

    // At a thickness of 2, a solid line fills 2 rows and a double one 2 + 2 in two bands. The wave
    // swings up and down, so its rows have a range. "broken" says whether the line has gaps along
    // its length.
    void decorationStyle_drawsItsPattern_data()
    {
        QTest::addColumn<SampleStyle::DecorationStyle>("kind");
        QTest::addColumn<int>("bands");
        QTest::addColumn<int>("minRows");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<bool>("broken");
        using K = SampleStyle::DecorationStyle;
        QTest::newRow("solid") << K::Solid << 1 << 2 << 2 << false;
        QTest::newRow("double") << K::Double << 2 << 4 << 4 << false;
        QTest::newRow("dotted") << K::Dotted << 1 << 2 << 2 << true;
        QTest::newRow("dashed") << K::Dashed << 1 << 2 << 2 << true;
        QTest::newRow("wavy") << K::Wavy << 1 << 5 << 12 << false;
    }
    void decorationStyle_drawsItsPattern()
    {
        QFETCH(SampleStyle::DecorationStyle, kind);
        QFETCH(int, bands);
        QFETCH(int, minRows);
        QFETCH(int, maxRows);
        QFETCH(bool, broken);
        S plain = sans(24);
        // A high line box leaves room below the letters for the double line and the wave, which
        // would otherwise be cut at the block's edge.
        plain.lineHeight = 60;
        S style = plain;
        style.decorationLines = S::Underline;
        style.decorationStyle = kind;
        style.decorationThickness = 2;
        const QString text = QStringLiteral("xxxxxxxxxxxxxxxxxxxx");
        const auto added = differences(drawn(plain, text), drawn(style, text));
        const auto found = bandsOf(added);
        QCOMPARE(int(found.size()), bands);
        int rows = 0;
        for (const auto &band : found)
            rows += band.second - band.first + 1;
        QVERIFY2(rows >= minRows && rows <= maxRows, qPrintable(QString::number(rows)));

        // Along the line's most inked row: gaps between dots and dashes, none in the rest.
        std::vector<int> count(size_t(1000));
        // Counts the changed pixels of each row to find the one that represents the line. The row
        // number is the index, and the 1000 counters exceed the 180 rows of drawn()'s image.
        for (const QPoint &p : added)
            ++count[size_t(p.y())];
        const int row = int(std::max_element(count.begin(), count.end()) - count.begin());
        std::vector<int> xs;
        for (const QPoint &p : added) {
            if (p.y() == row)
                xs.push_back(p.x());
        }
        // The points of one row, in ascending order, so that a step of more than 1 between
        // neighbours is a gap: 4, 5, 8, 9 has one, between 5 and 8.
        std::sort(xs.begin(), xs.end());
        int gaps = 0;
        for (size_t i = 1; i < xs.size(); ++i)
            gaps += xs[i] - xs[i - 1] > 1 ? 1 : 0;
        // The wave is judged by its rows alone: a curve leaves and returns to any one row, so gaps
        // there say nothing.
        if (broken)
            QVERIFY2(gaps >= 10, qPrintable(QString::number(gaps)));
        else if (kind != SampleStyle::DecorationStyle::Wavy)
            QCOMPARE(gaps, 0);
    }

    void decorationStyle_dashesAreLongerThanDots()
    {
        // Measures the longest unbroken run of changed pixels in the line's first row, which for a
        // dotted or dashed line is the length of one mark.
        auto longestRun = [](SampleStyle::DecorationStyle kind) {
            S plain = sans(24);
            S style = plain;
            style.decorationLines = S::Underline;
            style.decorationStyle = kind;
            style.decorationThickness = 2;
            const QString text = QStringLiteral("xxxxxxxxxx");
            auto added = differences(drawn(plain, text), drawn(style, text));
            // The differences come in scan order, so the first point lies in the line's top row
            // and the x values gathered from that row are ascending without sorting.
            const int row = added.front().y();
            std::vector<int> xs;
            for (const QPoint &p : added) {
                if (p.y() == row)
                    xs.push_back(p.x());
            }
            int longest = 1, run = 1;
            for (size_t i = 1; i < xs.size(); ++i) {
                // A neighbour continues the run, anything else starts again at 1: the values 10,
                // 11, 14, 15, 16 give runs of 2 and 3, so the longest is 3.
                run = xs[i] == xs[i - 1] + 1 ? run + 1 : 1;
                longest = std::max(longest, run);
            }
            return longest;
        };
        // With a thickness of 2, a dot is as long as it is thick and a dash three times as long.
        QCOMPARE(longestRun(SampleStyle::DecorationStyle::Dotted), 2);
        QCOMPARE(longestRun(SampleStyle::DecorationStyle::Dashed), 6);
    }

    // The last row scales the painter, since a tile made at the size of the style alone would look
    // coarse or misplaced there.
    void wavy_onScreenDrawsAsForPrint_data()
    {
        QTest::addColumn<qreal>("thickness");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1px") << qreal(1) << qreal(1);
        QTest::newRow("2px") << qreal(2) << qreal(1);
        QTest::newRow("3px, twice the size") << qreal(3) << qreal(2);
    }
    void wavy_onScreenDrawsAsForPrint()
    {
        // On screen the wave is a tile repeated; a printer or a PDF gets the wave itself.
        // A picture records the wave as a printer would get it; played into an image, it
        // must look like the tiles.
        QFETCH(qreal, thickness);
        QFETCH(qreal, scale);
        // Two wavy lines in blue on a style that is otherwise plain, so that both places of the
        // wave go through tiles and recording.
        S style = sans(20);
        style.lineHeight = 40;
        style.decorationLines = S::Underline | S::LineThrough;
        style.decorationStyle = S::DecorationStyle::Wavy;
        style.decorationThickness = thickness;
        style.decorationColor = QColor(Qt::blue);
        // No-break spaces are not collapsed and have a width but no ink, so the lines have
        // something to run along and every inked pixel belongs to a wave.
        const QString text = QString(30, QChar(0xa0));
        const QSize size = (QSizeF(420, 60) * scale).toSize();
        QImage screen(size, QImage::Format_RGB32);
        screen.fill(outside);
        QPainter painter(&screen);
        painter.scale(scale, scale);
        paintSample(painter, QRectF(10, 10, 400, 40), style, text);
        // Painting has to end before the image is read, and the recording likewise before it is
        // played.
        painter.end();
        QPicture picture;
        QPainter recorder(&picture);
        paintSample(recorder, QRectF(10, 10, 400, 40), style, text);
        recorder.end();
        QImage print(size, QImage::Format_RGB32);
        print.fill(outside);
        QPainter player(&print);
        // The picture is recorded unscaled and scaled when it is played, while on screen the
        // painter is scaled before painting; both ways have to lead to the same place and size.
        player.scale(scale, scale);
        picture.play(&player);
        player.end();
        // The block in the image's pixels: at a scale of 2 it starts at (20, 20) and measures 800
        // by 80.
        const auto wave = inkIn(screen, QRect(QPoint(10, 10) * scale, QSize(400, 40) * scale),
                                qRgb(255, 255, 255));
        // Without this a pair of empty drawings would agree. The least amount of ink grows with
        // the area, so at a scale of 2 it is 800 pixels instead of 200.
        QVERIFY2(wave.size() > 200 * scale * scale, qPrintable(QString::number(wave.size())));
        const auto apart = differences(screen, print, 100);
        // Fewer than one pixel in fifty of the wave may differ: with 5000 inked pixels, at most
        // 99. The threshold of 100 instead of 60 passes over slight differences in smoothing.
        QVERIFY2(apart.size() * 50 < wave.size(),
                 qPrintable(QStringLiteral("%1 of %2").arg(apart.size()).arg(wave.size())));
    }

    // Thicknesses are brought to whole pixels with a least value of one: 2.4 draws 2 rows, and 0.2
    // draws 1 instead of vanishing.
    void decorationThickness_setsTheLineWidth_data()
    {
        QTest::addColumn<qreal>("thickness");
        QTest::addColumn<int>("rows");
        QTest::newRow("1px") << qreal(1) << 1;
        QTest::newRow("3px") << qreal(3) << 3;
        QTest::newRow("5px") << qreal(5) << 5;
        QTest::newRow("a fraction draws whole pixels") << qreal(2.4) << 2;
        QTest::newRow("thinner than a pixel draws one") << qreal(0.2) << 1;
    }
    void decorationThickness_setsTheLineWidth()
    {
        QFETCH(qreal, thickness);
        QFETCH(int, rows);
        S plain = sans(20);
        plain.lineHeight = 60;
        S style = plain;
        style.decorationLines = S::LineThrough;
        style.decorationThickness = thickness;
        style.decorationColor = QColor(Qt::red);
        // No-break spaces, which HTML keeps: the line runs mostly over the page.
        const QString text = u'x' + QString(12, QChar(0xa0)) + u'x';
        const auto added = differences(drawn(plain, text), drawn(style, text));
        const auto bands = bandsOf(added);
        QCOMPARE(int(bands.size()), 1);
        // The band's rows are counted with both ends included, hence the 1.
        QCOMPARE(bands[0].second - bands[0].first + 1, rows);
    }

    // The decoration's own colour comes first, then the text's, then black; each row takes one of
    // these steps.
    void decorationColour_isItsOwnOrTheText_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("decoration");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("unset: the text's") << QColor(0, 128, 0) << QColor() << QColor(0, 128, 0);
        QTest::newRow("unset, unset: black") << QColor() << QColor() << QColor(Qt::black);
        QTest::newRow("its own") << QColor(0, 128, 0) << QColor(Qt::red) << QColor(Qt::red);
    }
    void decorationColour_isItsOwnOrTheText()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, decoration);
        QFETCH(QColor, expected);
        // All three lines are tried, since each could take its colour in a place of its own.
        for (const S::DecorationLine line : {S::Underline, S::Overline, S::LineThrough}) {
            S plain = sans(20);
            plain.color = text;
            plain.lineHeight = 50;
            S style = plain;
            style.decorationLines = line;
            style.decorationColor = decoration;
            style.decorationThickness = 2;
            // No-break spaces, which HTML keeps: the line runs mostly over the page.
            const QString sample = u'x' + QString(10, QChar(0xa0)) + u'x';
            const QImage with = drawn(style, sample);
            const auto added = differences(drawn(plain, sample), with);
            // The loop below would pass without running if the line were missing, so a fair number
            // of changed pixels is asked for first.
            QVERIFY(added.size() > 100);
            // Every changed pixel has to have the pure colour, so the line's edges must fall on
            // whole pixels: a half covered edge of a red line would be about (255, 127, 127), far
            // beyond the 2 allowed.
            for (const QPoint &p : added)
                QVERIFY(distance(with.pixel(p), expected.rgb()) <= 2);
        }
    }

    // The flags are combined with |, and each line has to be drawn in addition to the others. A
    // line height of 50 gives them room, so that they show as three separate bands.
    void decoration_linesCombine()
    {
        S plain = sans(20);
        plain.lineHeight = 50;
        S all = plain;
        all.decorationLines = S::Underline | S::Overline | S::LineThrough;
        const QString text = u'x' + QString(10, QChar(0xa0)) + u'x';
        QCOMPARE(int(bandsOf(differences(drawn(plain, text), drawn(all, text))).size()), 3);
    }

    // "chain" is the list under test, "like" the list it has to look like, and "same" whether the
    // two drawings are to be equal.
    void families_drawLikeTheFirstInstalled_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<QStringList>("like");
        QTest::addColumn<bool>("same");
        const QString serif = QStringLiteral("DejaVu Serif");
        const QString sansFace = QStringLiteral("DejaVu Sans");
        const QString mono = QStringLiteral("DejaVu Sans Mono");
        const QString missing = QStringLiteral("NoSuchFont");
        QTest::newRow("a missing one is passed over")
            << QStringList{missing, serif} << QStringList{serif} << true;
        QTest::newRow("two missing ones")
            << QStringList{missing, QStringLiteral("Nor This"), mono} << QStringList{mono} << true;
        QTest::newRow("the first installed wins")
            << QStringList{sansFace, serif} << QStringList{sansFace} << true;
        QTest::newRow("letter case does not matter")
            << QStringList{QStringLiteral("dejavu serif")} << QStringList{serif} << true;
        // When no name of the list is found the sample falls back to serif, the same face as for
        // an empty list.
        QTest::newRow("nothing installed: the default")
            << QStringList{missing} << QStringList{QStringLiteral("serif")} << true;
        QTest::newRow("no list: the default")
            << QStringList{} << QStringList{QStringLiteral("serif")} << true;
        QTest::newRow("a missing one before a generic")
            << QStringList{missing, QStringLiteral("monospace")}
            << QStringList{QStringLiteral("monospace")} << true;
        QTest::newRow("generic keywords in any case")
            << QStringList{QStringLiteral("MonoSpace")} << QStringList{QStringLiteral("monospace")}
            << true;
        // Quotes take the keyword its meaning: "monospace" in quotes is looked for as a font of
        // that name, and when there is none the next entry follows.
        QTest::newRow("a quoted keyword names a family")
            << QStringList{QStringLiteral("\"monospace\""), sansFace} << QStringList{sansFace}
            << true;
        QTest::newRow("a quoted installed name")
            << QStringList{QStringLiteral("\"DejaVu Serif\"")} << QStringList{serif} << true;
        // The last three rows expect a difference. They show that the faces can be told apart at
        // all; if every list drew the same font, the rows above would still pass.
        QTest::newRow("serif is not sans") << QStringList{serif} << QStringList{sansFace} << false;
        QTest::newRow("the default is not sans") << QStringList{} << QStringList{sansFace} << false;
        QTest::newRow("monospace is not the default")
            << QStringList{QStringLiteral("monospace")} << QStringList{} << false;
    }
    void families_drawLikeTheFirstInstalled()
    {
        QFETCH(QStringList, chain);
        QFETCH(QStringList, like);
        QFETCH(bool, same);
        S a;
        a.families = chain;
        S b;
        b.families = like;
        // The styles differ in their lists alone, so any difference between the images comes from
        // the chosen font.
        const QImage first = drawn(a, pangram);
        const QImage second = drawn(b, pangram);
        QCOMPARE(first == second, same);
    }

    // Pins down the defaults: an untouched style has to draw and measure as one whose fields are
    // set to serif, 16 pixels, weight 400, upright, no line, no spacing, black on transparent. A
    // changed default shows up here.
    void defaultStyle_drawsAsTheExplicitDefaults()
    {
        S explicitly;
        explicitly.families = {QStringLiteral("serif")};
        explicitly.pixelSize = 16;
        explicitly.weight = 400;
        explicitly.fontStyle = S::FontStyle::Normal;
        explicitly.decorationLines = S::NoLine;
        explicitly.letterSpacing = 0;
        explicitly.wordSpacing = 0;
        explicitly.color = QColor(Qt::black);
        explicitly.backgroundColor = QColor(Qt::transparent);
        const QImage defaults = drawn(S(), pangram, QSize(200, 100));
        // Equality alone would also hold for two empty blocks.
        QVERIFY(!inkOf(defaults, qRgb(255, 255, 255)).empty());
        // The narrow block of 200 pixels makes the text wrap, so the line breaks and the distance
        // between lines are compared too.
        QCOMPARE(defaults, drawn(explicitly, pangram, QSize(200, 100)));
        QCOMPARE(sampleSize(S(), pangram, 200), sampleSize(explicitly, pangram, 200));
    }

    void whiteSpace_collapsesAsInHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("like");
        QTest::addColumn<bool>("same");
        QTest::newRow("a run of spaces")
            << QStringLiteral("Ab    cd") << QStringLiteral("Ab cd") << true;
        QTest::newRow("tabs and line breaks")
            << QStringLiteral("Ab\t\n\r cd") << QStringLiteral("Ab cd") << true;
        QTest::newRow("leading and trailing")
            << QStringLiteral("   Ab cd \n") << QStringLiteral("Ab cd") << true;
        QTest::newRow("no-break spaces stay")
            << QStringLiteral("Ab\u00a0\u00a0\u00a0cd") << QStringLiteral("Ab cd") << false;
    }
    void whiteSpace_collapsesAsInHtml()
    {
        QFETCH(QString, text);
        QFETCH(QString, like);
        QFETCH(bool, same);
        QCOMPARE(drawn(sans(20), text) == drawn(sans(20), like), same);
    }

    // "overflows" marks the rows in which the longest line is wider than the width given, because
    // a word is not broken: without any width each word gets its own line and still has its full
    // width.
    void size_coversTheLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("overflows");
        const QString words = QStringLiteral("HHH HHH HHH");
        QTest::newRow("wide: one line") << words << qreal(1000) << 1 << false;
        QTest::newRow("narrow: a line per word") << words << qreal(60) << 3 << false;
        QTest::newRow("two words a line") << words << qreal(100) << 2 << false;
        QTest::newRow("no width: a line per word") << words << qreal(0) << 3 << true;
        QTest::newRow("a long word stays whole") << QString(30, u'H') << qreal(60) << 1 << true;
        QTest::newRow("empty: one line box") << QString() << qreal(100) << 1 << false;
    }
    void size_coversTheLines()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(int, lines);
        QFETCH(bool, overflows);
        const SampleLayout layout(sans(16));
        const QSizeF size = layout.size(text, width);
        // Even an empty text takes up one line box, so a row without text keeps its height.
        QCOMPARE(size.height(), lines * layout.lineBoxHeight());
        QCOMPARE(sampleSize(sans(16), text, width), size);
        if (overflows)
            QVERIFY(size.width() > width);
        else
            QVERIFY(size.width() <= width);
        // An empty text has no ink to look at, and a width of zero leaves no block to paint into;
        // for these two the measuring alone is tested.
        if (text.isEmpty() || width == 0)
            return;
        // The text's ink lies inside the size, on as many lines.
        QImage image(QSize(1200, 200), QImage::Format_RGB32);
        // The image is white all over and the layout paints from its corner at (0, 0), so pixel
        // positions can be compared directly with the measured size.
        image.fill(Qt::white);
        QPainter painter(&image);
        layout.paint(painter, QRectF(0, 0, width, 200), text);
        painter.end();
        std::vector<QPoint> ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (distance(image.pixel(x, y), qRgb(255, 255, 255)) > 60)
                    ink.emplace_back(x, y);
            }
        }
        // The lines hold capitals without descenders, so empty rows separate them and each line
        // gives one band.
        QCOMPARE(int(bandsOf(ink).size()), lines);
        const QRect box = boxOf(ink);
        QVERIFY(box.bottom() < size.height());
        // The one pixel more allows for a smoothed edge that reaches into the column behind the
        // measured width.
        QVERIFY(box.right() < size.width() + 1);
        QVERIFY(size.width() >= box.right());
    }

    void longWord_isCutAtTheBlocksEdge()
    {
        // Forty letters of 20 pixels in a block of 100 cannot fit and have no space to wrap at.
        const QImage image = drawn(sans(20), QString(40, u'H'), QSize(100, 40));
        // Nothing drawn outside the block, although the word runs past it.
        const QRect block = blockRect(image);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!block.contains(x, y))
                    QCOMPARE(QColor(image.pixel(x, y)), outside);
            }
        }
        // Ink in the block's last column shows that the word is cut there and not left out or
        // shortened before it.
        QCOMPARE(inkBox(image).right(), block.right());
    }

    // With a size of zero neither the text nor its underline may leave ink, and a normal line
    // height, which follows the font, becomes zero as well. A line height given in pixels does not
    // depend on the font and still makes a box of 20.
    void zeroSize_drawsNoText()
    {
        S style = sans(0);
        style.decorationLines = S::Underline;
        const QImage image = drawn(style, pangram);
        QVERIFY(inkOf(image, qRgb(255, 255, 255)).empty());
        QCOMPARE(sampleSize(style, pangram, 300).height(), 0.0);
        style.lineHeight = 20;
        QCOMPARE(sampleSize(style, pangram, 300).height(), 20.0);
    }

    void layout_reusedForOtherTextsDrawsThem()
    {
        S style = sans(18);
        style.decorationLines = S::Underline;
        const SampleLayout layout(style);
        // The first text comes again at the end, and the widths alternate within each text, so
        // anything the layout keeps from an earlier text or width would show as a difference.
        const QStringList texts = {pangram, QStringLiteral("Another text"), pangram};
        for (const QString &text : texts) {
            for (const qreal width : {300.0, 120.0}) {
                QImage image(QSize(320, 200), QImage::Format_RGB32);
                image.fill(outside);
                QPainter painter(&image);
                layout.paint(painter, QRectF(10, 10, width, 180), text);
                painter.end();
                QImage fresh(QSize(320, 200), QImage::Format_RGB32);
                fresh.fill(outside);
                QPainter other(&fresh);
                paintSample(other, QRectF(10, 10, width, 180), style, text);
                other.end();
                // Exact equality, pixel for pixel, with a drawing whose layout was made for this
                // one call.
                QCOMPARE(image, fresh);
                QCOMPARE(layout.size(text, width), sampleSize(style, text, width));
            }
        }
        // A copy draws the same.
        const SampleLayout copy = layout;
        QCOMPARE(copy.size(QStringLiteral("x"), 100), layout.size(QStringLiteral("x"), 100));
    }

    void fonts_keptDrawAsFreshOnes()
    {
        // Styles that share a font and differ in the rest, drawn through one SampleFonts in
        // turns: each draws as it does with a font of its own.
        std::vector<S> styles;
        // Three spacings times three sizes give nine styles, and the serif one makes ten. The
        // sizes 16 and 16.4 would be mixed up if fonts were kept by rounded size, and the spacings
        // if a kept font carried them along.
        for (const qreal spacing : {0.0, 3.0, -1.0}) {
            for (const qreal pixels : {16.0, 40.0 / 3, 16.4}) {
                S style = sans(pixels);
                style.letterSpacing = spacing;
                style.wordSpacing = spacing * 2;
                style.decorationLines = spacing > 0 ? S::Underline : S::LineThrough;
                styles.push_back(style);
            }
        }
        S serif;
        serif.families = {QStringLiteral("DejaVu Serif")};
        serif.fontStyle = S::FontStyle::Italic;
        styles.push_back(serif);
        SampleFonts fonts(2); // smaller than the styles' fonts: some are let go and made again
        // In the second round the styles come back after other fonts have taken their places, so
        // fonts made again are tested too.
        for (int round = 0; round < 2; ++round) {
            for (const S &style : styles) {
                QImage kept(QSize(420, 80), QImage::Format_RGB32);
                kept.fill(outside);
                QPainter painter(&kept);
                // The same cache is handed to every layout, while drawn() works without one and
                // gives the picture to compare with.
                const SampleLayout layout(style, &fonts);
                layout.paint(painter, QRectF(10, 10, 400, 60), pangram);
                painter.end();
                // The image of 420 by 80 matches what drawn() makes for a block of 400 by 60, rim
                // included.
                QCOMPARE(kept, drawn(style, pangram, QSize(400, 60)));
                QCOMPARE(layout.size(pangram, 400), sampleSize(style, pangram, 400));
            }
        }
    }

    // A list draws its rows with the samples it prepared while idle: each draws and measures
    // as a sample made for the call does, whether it was prepared, only asked for, let go
    // and made again, or prepared for another pixel ratio.
    void prepared_drawAsFreshOnes_data()
    {
        // The rows cover what a prepared sample could lose on its way: the ratio it was prepared
        // for, an empty text, patterned lines with spacing and colours, wrapping at a fractional
        // size, and the fallback font.
        QTest::addColumn<S>("style");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("ratio");
        S plain = sans(16);
        QTest::newRow("plain") << plain << pangram << qreal(1);
        QTest::newRow("for a screen of ratio 2") << plain << pangram << qreal(2);
        QTest::newRow("empty text") << plain << QString() << qreal(1);
        S decorated = sans(40.0 / 3);
        decorated.decorationLines = S::Underline | S::Overline | S::LineThrough;
        decorated.decorationStyle = S::DecorationStyle::Wavy;
        decorated.letterSpacing = 2;
        decorated.wordSpacing = 5;
        decorated.color = QColor(0x33, 0x33, 0x66);
        decorated.backgroundColor = QColor(255, 255, 204);
        QTest::newRow("wavy lines, spacing, colours") << decorated << pangram << qreal(1);
        S tall = sans(16.4);
        tall.lineHeight = 30;
        tall.fontStyle = S::FontStyle::Italic;
        tall.weight = 700;
        QTest::newRow("wrapped lines, a fractional size")
            << tall << QString(pangram + u' ' + pangram + u' ' + pangram) << qreal(1);
        S missing;
        missing.families = {QStringLiteral("No Such Family Here")};
        QTest::newRow("no family installed") << missing << pangram << qreal(1);
    }
    void prepared_drawAsFreshOnes()
    {
        QFETCH(S, style);
        QFETCH(QString, text);
        QFETCH(qreal, ratio);
        const qreal width = 300;
        const QImage fresh = drawn(style, text, QSize(300, 100));
        SampleFonts fonts;
        // Room for two samples, so that preparing two others is enough to push the tested one out.
        PreparedSamples prepared(fonts, 2);
        QVERIFY(!prepared.isPrepared(style, text, width));
        // Asked for without being prepared, then prepared, then let go by two others and
        // made again.
        S other = sans(20);
        S third = sans(24);
        // Round 0 asks for the sample unprepared, round 1 prepares it first and then displaces it,
        // and round 2 asks for it once more after it has been let go.
        for (int round = 0; round < 3; ++round) {
            if (round == 1) {
                prepared.prepare(style, text, width, ratio);
                QVERIFY(prepared.isPrepared(style, text, width));
            }
            // A reference to what the store holds. It is used for measuring and painting before
            // the other samples are prepared further down, which lets this one go.
            const SampleLayout &layout = prepared.layout(style, text, width);
            QCOMPARE(layout.size(text, width), sampleSize(style, text, width));
            QImage image(QSize(320, 120), QImage::Format_RGB32);
            image.fill(outside);
            QPainter painter(&image);
            layout.paint(painter, QRectF(10, 10, width, 100), text);
            painter.end();
            QCOMPARE(image, fresh);
            if (round == 1) {
                prepared.prepare(other, text, width, ratio);
                prepared.prepare(third, text, width, ratio);
                // The two others fill both places, so the sample used before them has to be gone.
                QVERIFY(!prepared.isPrepared(style, text, width));
            }
        }
    }

    // A sample is prepared for its own style, text and width: another of any of them is
    // not ready yet.
    void prepared_areKeptByStyleTextAndWidth()
    {
        // Prepares one sample and then asks for it with one part of its key changed at a time;
        // each such change has to be a miss.
        SampleFonts fonts;
        PreparedSamples prepared(fonts);
        S style = sans(16);
        prepared.prepare(style, pangram, 300);
        QVERIFY(prepared.isPrepared(style, pangram, 300));
        QVERIFY(!prepared.isPrepared(style, pangram, 301));
        QVERIFY(!prepared.isPrepared(style, QStringLiteral("other"), 300));
        // Takes a copy of the prepared style with a single change made to it, so that the list
        // below differs from it in one field per entry.
        const auto changed = [&style](const std::function<void(S &)> &change) {
            S other = style;
            change(other);
            return other;
        };
        // One entry per field of the style, thirteen in all; a field added to the style needs an
        // entry here. Zero for the thickness and the line height has to differ from unset, and an
        // alpha of 254 from an unset colour.
        const QList<S> others = {
            changed([](S &s) { s.families = {QStringLiteral("DejaVu Serif")}; }),
            changed([](S &s) { s.pixelSize = 16.5; }),
            changed([](S &s) { s.weight = 700; }),
            changed([](S &s) { s.fontStyle = S::FontStyle::Oblique; }),
            changed([](S &s) { s.decorationLines = S::Underline; }),
            changed([](S &s) { s.decorationStyle = S::DecorationStyle::Dotted; }),
            changed([](S &s) { s.decorationColor = Qt::red; }),
            changed([](S &s) { s.decorationThickness = 0; }),
            changed([](S &s) { s.lineHeight = 0; }),
            changed([](S &s) { s.letterSpacing = -0.5; }),
            changed([](S &s) { s.wordSpacing = 1; }),
            changed([](S &s) { s.color = QColor(0, 0, 0, 254); }),
            changed([](S &s) { s.backgroundColor = Qt::white; }),
        };
        for (const S &other : others) {
            // The comparison of styles is tested apart from the lookup, so a failure tells which
            // of the two overlooked the field.
            QVERIFY(!(other == style));
            QVERIFY(!prepared.isPrepared(other, pangram, 300));
        }
        // The same style made again is the prepared one.
        QVERIFY(prepared.isPrepared(changed([](S &) {}), pangram, 300));
    }

    // A list that shows fewer lines keeps fewer: the least recently used go first.
    void prepared_shrinkingLetsTheOldestGo()
    {
        SampleFonts fonts;
        PreparedSamples prepared(fonts);
        // Prepared in the order 12, 14, 16 and with 12 asked for again, the order from the oldest
        // is 14, 16, 12. A capacity of 2 therefore drops 14, although 12 was prepared first.
        const QList<S> styles = {sans(12), sans(14), sans(16)};
        for (const S &style : styles)
            prepared.prepare(style, pangram, 300);
        // Asked for again: the most recently used.
        prepared.layout(styles[0], pangram, 300);
        prepared.setCapacity(2);
        QVERIFY(prepared.isPrepared(styles[0], pangram, 300));
        QVERIFY(!prepared.isPrepared(styles[1], pangram, 300));
        QVERIFY(prepared.isPrepared(styles[2], pangram, 300));
        prepared.setCapacity(0); // still one, the last used
        // Unequal answers mean that exactly one of the two is left. The test leaves open which, as
        // the questions above may themselves count as use.
        QVERIFY(prepared.isPrepared(styles[2], pangram, 300) !=
                prepared.isPrepared(styles[0], pangram, 300));
    }

    void painter_scaledDrawsLarger()
    {
        S style = sans(16);
        style.decorationLines = S::Underline;
        const QImage single = drawn(style, QStringLiteral("Hxxxg"), QSize(200, 40));
        // Room for everything twice: the block of 200 by 40 becomes 400 by 80 at (20, 20), with a
        // rim of 20 around it.
        QImage twice(QSize(440, 120), QImage::Format_RGB32);
        twice.fill(outside);
        QPainter painter(&twice);
        painter.scale(2, 2);
        paintSample(painter, QRectF(10, 10, 200, 40), style, QStringLiteral("Hxxxg"));
        painter.end();
        const QRect a = inkBox(single);
        // blockRect() cannot be used here, since it takes off a rim of ten and not of twenty.
        const QRect b = boxOf(inkIn(twice, QRect(20, 20, 400, 80), qRgb(255, 255, 255)));
        // A pixel of rounding in the single drawing counts twice when it is doubled, hence the
        // tolerance of 3.
        QVERIFY2(std::abs(b.width() - 2 * a.width()) <= 3,
                 qPrintable(QStringLiteral("%1 and %2").arg(a.width()).arg(b.width())));
        QVERIFY2(std::abs(b.height() - 2 * a.height()) <= 3,
                 qPrintable(QStringLiteral("%1 and %2").arg(a.height()).arg(b.height())));
    }

    void device_resolutionDoesNotChangeTheDrawing()
    {
        // A printer or a PDF has another resolution than the screen: pixel sizes are
        // pixels of the painter's coordinates all the same.
        S style = sans(40.0 / 3);
        // A spacing is set as well, so that lengths other than the font size are also tested for
        // being scaled by the resolution.
        style.letterSpacing = 1;
        const QImage screen = drawn(style, pangram, QSize(400, 60));
        QImage print(screen.size(), QImage::Format_RGB32);
        // Set before the painter is opened, which takes the resolution from its device. A meter
        // has 39.37 inches, so 300 dots per inch are 11811 per meter.
        print.setDotsPerMeterX(11811); // 300 dpi
        print.setDotsPerMeterY(11811);
        print.fill(outside);
        QPainter painter(&print);
        paintSample(painter, QRectF(10, 10, 400, 60), style, pangram);
        painter.end();
        // Makes sure that the device really reports the other resolution; otherwise the comparison
        // below would prove nothing.
        QCOMPARE(print.logicalDpiY(), 300);
        // Comparing QImages compares their pixels and not their resolution, so the two images can
        // be equal.
        QCOMPARE(print.convertToFormat(screen.format()), screen);
    }

    void view_showsTheSampleOnAPage()
    {
        StyleSampleView view;
        // A fixed size without showing the widget; grab() renders it all the same.
        view.resize(300, 200);
        S style = sans(20);
        style.backgroundColor = QColor(Qt::yellow);
        view.setSampleStyle(style);
        view.setText(QStringLiteral("Ab"));
        QCOMPARE(view.sampleStyle(), style);
        QCOMPARE(view.text(), QStringLiteral("Ab"));
        const QImage image = view.grab().toImage();
        const QRectF sample = view.sampleRect();
        // The sample starts at the page's margin inside the widget's contents, and its block is as
        // high as the one line it holds.
        QCOMPARE(sample.left(), view.contentsRect().left() + StyleSampleView::pageMargin);
        QCOMPARE(sample.height(), SampleLayout(style).lineBoxHeight());
        // Near the block's right end, where the two letters do not reach. The right edge of a
        // QRectF is its left plus its width, already outside, so the step of 3 to the left is
        // needed.
        const QPoint inBlock = sample.topRight().toPoint() + QPoint(-3, 3);
        QCOMPARE(QColor(image.pixel(inBlock)), QColor(Qt::yellow));
        // Five pixels below the block the page shows again: the yellow belongs to the sample and
        // not to the page around it.
        const QPoint onPage = sample.bottomRight().toPoint() + QPoint(-3, 5);
        QCOMPARE(QColor(image.pixel(onPage)), QColor(Qt::white));
        const QPoint inMargin = view.contentsRect().topLeft() + QPoint(3, 3);
        QCOMPARE(QColor(image.pixel(inMargin)), QColor(Qt::white));

        // Changes of style and text show.
        S larger = style;
        larger.pixelSize = 30;
        view.setSampleStyle(larger);
        // The earlier image and rectangle are kept as values, so they can be compared with the
        // view after each change.
        const QImage after = view.grab().toImage();
        QVERIFY(after != image);
        QVERIFY(view.sampleRect().height() > sample.height());
        view.setText(pangram);
        QVERIFY(view.grab().toImage() != after);
    }

    // Any figure, also one no rule gives (not a number, infinite), is drawn as a browser
    // could draw it: the font size at most 10,000 px, lengths at most 2^25 px less 1/64
    // either way, a figure that is no number the default. The layout measures and the view
    // draws every such style.
    void extremeFigures_drawWithinTheBrowsersLimits_data()
    {
        // "style" is what is asked for, "drawn" the style that the layout has to make of it.
        QTest::addColumn<SampleStyle>("style");
        QTest::addColumn<SampleStyle>("drawn");
        const qreal nan = std::nan("");
        const qreal inf = std::numeric_limits<qreal>::infinity();
        // 2^25 - 1/64 is 33554432 - 0.015625. Counted in sixty-fourths of a pixel it is
        // 2147483647, the largest 32-bit signed integer.
        const qreal longest = 33554431.984375;
        // Both styles start from the same base and get one change each, so the expected style
        // differs from the given one in the limited fields alone. An empty second function means
        // that the base comes out unchanged.
        const auto row = [](const char *name, const std::function<void(S &)> &given,
                            const std::function<void(S &)> &expected) {
            S style = sans(16);
            style.decorationLines = SampleStyle::Underline | SampleStyle::LineThrough;
            S want = style;
            given(style);
            expected(want);
            QTest::newRow(name) << style << want;
        };
        row(
            "size infinite", [inf](S &s) { s.pixelSize = inf; }, [](S &s) { s.pixelSize = 10000; });
        row(
            "size 1e300", [](S &s) { s.pixelSize = 1e300; }, [](S &s) { s.pixelSize = 10000; });
        // The size falls back to the default of 16, which is also the size of the base style, so
        // nothing is left to change.
        row(
            "size not a number", [nan](S &s) { s.pixelSize = nan; }, [](S &) {});
        // A negative size has no meaning and ends at 0, while the spacings below may be negative
        // and are limited on both sides.
        row(
            "size -infinite", [inf](S &s) { s.pixelSize = -inf; }, [](S &s) { s.pixelSize = 0; });
        row(
            "line height infinite", [inf](S &s) { s.lineHeight = inf; },
            [longest](S &s) { s.lineHeight = longest; });
        row(
            "line height not a number", [nan](S &s) { s.lineHeight = nan; }, [](S &) {});
        row(
            "letter spacing infinite", [inf](S &s) { s.letterSpacing = inf; },
            [longest](S &s) { s.letterSpacing = longest; });
        row(
            "letter spacing -1e300", [](S &s) { s.letterSpacing = -1e300; },
            [longest](S &s) { s.letterSpacing = -longest; });
        row(
            "letter spacing not a number", [nan](S &s) { s.letterSpacing = nan; }, [](S &) {});
        row(
            "word spacing -infinite", [inf](S &s) { s.wordSpacing = -inf; },
            [longest](S &s) { s.wordSpacing = -longest; });
        row(
            "word spacing not a number", [nan](S &s) { s.wordSpacing = nan; }, [](S &) {});
        // Every kind of line is drawn in its own way, so each has to cope with an extreme
        // thickness by itself.
        for (const auto &entry : {std::pair{"solid", SampleStyle::DecorationStyle::Solid},
                                  {"double", SampleStyle::DecorationStyle::Double},
                                  {"dotted", SampleStyle::DecorationStyle::Dotted},
                                  {"dashed", SampleStyle::DecorationStyle::Dashed},
                                  {"wavy", SampleStyle::DecorationStyle::Wavy}}) {
            const char *name = entry.first;
            const SampleStyle::DecorationStyle kind = entry.second;
            const QByteArray infinite = QByteArray("thickness infinite, ") + name;
            row(
                infinite.constData(),
                [inf, kind](S &s) {
                    s.decorationStyle = kind;
                    s.decorationThickness = inf;
                },
                [longest, kind](S &s) {
                    s.decorationStyle = kind;
                    s.decorationThickness = longest;
                });
            // A thickness that is no number counts as unset, so the expected style has the kind
            // alone and takes the font's own thickness.
            const QByteArray none = QByteArray("thickness not a number, ") + name;
            row(
                none.constData(),
                [nan, kind](S &s) {
                    s.decorationStyle = kind;
                    s.decorationThickness = nan;
                },
                [kind](S &s) { s.decorationStyle = kind; });
        }
        // The limits have to hold together too: sizes and spacings add up when the text is
        // measured, even though each figure is within its own limit.
        row(
            "everything at once",
            [inf](S &s) {
                s.pixelSize = inf;
                s.lineHeight = inf;
                s.letterSpacing = -inf;
                s.wordSpacing = inf;
                s.decorationStyle = SampleStyle::DecorationStyle::Wavy;
                s.decorationThickness = inf;
            },
            [longest](S &s) {
                s.pixelSize = 10000;
                s.lineHeight = longest;
                s.letterSpacing = -longest;
                s.wordSpacing = longest;
                s.decorationStyle = SampleStyle::DecorationStyle::Wavy;
                s.decorationThickness = longest;
            });
    }
    void extremeFigures_drawWithinTheBrowsersLimits()
    {
        // The column called drawn hides the helper of that name within this function, so the test
        // paints its image by hand.
        QFETCH(SampleStyle, style);
        QFETCH(SampleStyle, drawn);
        // Nothing too large to draw is attempted: Qt says when an image cannot be made.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const SampleLayout layout(style);
        // The limits are already in place once the layout is made, before anything is measured or
        // painted.
        QCOMPARE(layout.style(), drawn);
        const QSizeF size = layout.size(pangram, 600);
        // Checked first, since an infinite or undefined size could come from adding or multiplying
        // large figures.
        QVERIFY(std::isfinite(size.width()) && std::isfinite(size.height()));
        QVERIFY(size.width() >= 0 && size.width() <= 33554432);
        QVERIFY(size.height() >= 0 && size.height() <= 33554432);
        QImage image(620, 200, QImage::Format_RGB32);
        image.fill(outside);
        QPainter painter(&image);
        layout.paint(painter, QRectF(10, 10, 600, 180), pangram);
        painter.end();
        // The block is drawn: its page at least.
        QCOMPARE(QColor(image.pixel(10, 10)).alpha(), 255);
        // The block's first pixel has lost the grey of the image, so painting did take place.
        QVERIFY(image.pixel(10, 10) != outside.rgb());

        // The view gets the style as given, not the limited one, so it has to arrive at the limits
        // by itself.
        StyleSampleView view;
        view.resize(400, 300);
        view.setText(pangram);
        view.setSampleStyle(style);
        QVERIFY(view.heightForWidth(400) > 0);
        QVERIFY(!view.grab().isNull());
    }

    // A wave under a line that runs far past the block is drawn where the block shows it:
    // a printer gets a wave as long as the block, not as long as the line.
    void wavy_isDrawnOnlyWhereTheBlockShowsIt_data()
    {
        // Ten letters 1e5 pixels apart make a line of about a million pixels, of which the block
        // shows 400. In the second row the wave itself is far higher than the block.
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("thickness");
        QTest::newRow("a thin wave") << qreal(1e5) << qreal(2);
        QTest::newRow("a wave thicker than the block") << qreal(1e6) << qreal(1e5);
    }
    void wavy_isDrawnOnlyWhereTheBlockShowsIt()
    {
        QFETCH(qreal, spacing);
        QFETCH(qreal, thickness);
        S style = sans(20);
        style.letterSpacing = spacing;
        style.decorationLines = SampleStyle::Underline;
        style.decorationStyle = SampleStyle::DecorationStyle::Wavy;
        style.decorationThickness = thickness;
        // The size in bytes of a recorded picture stands for the length of the wave in it: a
        // longer path has more points to record.
        const auto recorded = [](const S &style) {
            QPicture picture;
            QPainter recorder(&picture);
            paintSample(recorder, QRectF(10, 10, 400, 40), style, QString(10, u'H'));
            recorder.end();
            return picture.size();
        };
        S unspaced = style;
        unspaced.letterSpacing = 0;
        // Ten letters unspaced take less than the block: their wave is as long as can show.
        const uint whole = recorded(unspaced);
        // Not equal sizes but less than four times: the unspaced wave ends with its letters, short
        // of the block, while the spaced one may fill it and reach a little beyond. A wave along
        // the whole line would be larger by a factor in the thousands.
        QVERIFY2(recorded(style) < 4 * whole,
                 qPrintable(QStringLiteral("%1 bytes against %2").arg(recorded(style)).arg(whole)));
    }

    // Letters spaced further apart than any screen is wide: the first stands where it
    // stands unspaced, the others beyond the block, whatever the length of the text.
    void letterSpacing_hugeLeavesTheFirstLetterAlone_data()
    {
        // The figure 33554431 lies just within the longest length, so it is used as given. With 40
        // repeats there are 2000 letters, whose spacings add up to about 6.7e10, beyond the range
        // of a 32-bit integer.
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<int>("repeats");
        QTest::newRow("a million pixels") << qreal(1e6) << 1;
        QTest::newRow("the longest length") << qreal(33554431) << 1;
        QTest::newRow("the longest length, a long text") << qreal(33554431) << 40;
        QTest::newRow("the longest length, backwards") << qreal(-33554431) << 1;
    }
    void letterSpacing_hugeLeavesTheFirstLetterAlone()
    {
        QFETCH(qreal, spacing);
        QFETCH(int, repeats);
        // A single letter without spacing shows where the first one has to stand.
        const QRect first = inkBox(drawn(sans(20), QStringLiteral("H")));
        S style = sans(20);
        style.letterSpacing = spacing;
        // No space: one line.
        const QString text = QString(50 * repeats, u'H');
        const QRect spaced = inkBox(drawn(style, text));
        if (spacing > 0) {
            // The whole box has to match, so neither the first letter may move nor a later one
            // wrap round into the block.
            QCOMPARE(spaced, first);
        } else {
            // Backwards, every letter lies before the block's start.
            QVERIFY2(spaced.isEmpty() || spaced == first, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(spaced.x())
                                                                         .arg(spaced.y())
                                                                         .arg(spaced.width())
                                                                         .arg(spaced.height())));
        }
        // Backwards the letters' advances add up to less than nothing; the width reported must
        // still be a finite number of at least 0.
        const QSizeF size = SampleLayout(style).size(text, 700);
        QVERIFY(std::isfinite(size.width()) && size.width() >= 0);
    }

    // The height has to grow with the text and with a narrower view, because more lines are
    // needed. The hint's height is the one for the hint's own width, so asking for either gives
    // the same result.
    void view_heightFollowsTheText()
    {
        StyleSampleView view;
        view.setSampleStyle(sans(16));
        view.setText(QStringLiteral("one"));
        const int one = view.heightForWidth(200);
        view.setText(pangram + u' ' + pangram);
        QVERIFY(view.heightForWidth(200) > one);
        QVERIFY(view.heightForWidth(200) > view.heightForWidth(600));
        QCOMPARE(view.sizeHint().height(), view.heightForWidth(view.sizeHint().width()));
    }
};

// Makes the main function with the application object that fonts and widgets need. The include
// after it brings in the meta-object code, which has to be compiled here because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(StyleSampleTest)
#include "test_stylesample.moc"
