/*
 * Draws a ColorSwatch into an image and judges its pixels: a plain colour, a translucent one over
 * its chequer, the hatching for a colour the page decides, and the frame when disabled. The
 * helpers draw the swatch, find the area inside its frame and compare colours with a small
 * tolerance. The tests then go through the pixels by position or count them by colour. The size 33
 * by 19 is repeated wherever a swatch is drawn and must stay the same in all of them, because
 * insideOf() measures a swatch of its own.
 */
#include "colorswatch.h"

#include <QHash>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

class ColorSwatchTest : public QObject
{
    Q_OBJECT

private:
    // The swatch drawn at the editor's size, holding the colour value.
    static QImage drawn(ColorValue value, bool enabled)
    {
        // grab() renders the widget without showing it. The tests use widget coordinates as pixel
        // coordinates, which holds at a device pixel ratio of 1.
        ColorSwatch swatch;
        swatch.resize(33, 19);
        swatch.setColorValue(value);
        swatch.setEnabled(enabled);
        return swatch.grab().toImage();
    }

    // The colours drawn inside the swatch, with how many pixels each.
    static QHash<QRgb, int> insideColours(const QImage &image)
    {
        QHash<QRgb, int> colours;
        const QRect inside = insideOf();
        // QRect's bottom() and right() are the last row and column inside, hence the <= in both
        // loops.
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++colours[image.pixel(x, y)];
        }
        return colours;
    }

    // Blends each channel by the alpha of the top colour; the bottom counts as opaque. Red at
    // alpha 128 gives (255, 127, 127) over white and (230, 102, 102) over 0xCC grey.
    static QColor over(const QColor &top, const QColor &bottom)
    {
        const double a = top.alphaF();
        const auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
        return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                      mix(top.blue(), bottom.blue()));
    }

    // Asking a swatch for its contents rectangle means that a change of frame width needs no
    // change here.
    static QRect insideOf()
    {
        ColorSwatch swatch;
        swatch.resize(33, 19);
        return swatch.contentsRect();
    }

    // Two steps per channel are allowed for rounding: 200 and 202 are near, 200 and 203 are not.
    // Alpha is not compared.
    static bool near(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    }

    // A plain sum from 0 to 765, not the scale of QColor::lightness().
    static int lightness(const QColor &c) { return c.red() + c.green() + c.blue(); }

private slots:
    void swatch_showsItsRealColour_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<bool>("enabled");
        for (const bool enabled : {true, false}) {
            const char *state = enabled ? "enabled" : "disabled";
            // Values hold red in the lowest byte and blue in the highest, so orange is 0x0080FF
            // and dark blue 0x800000.
            QTest::addRow("%s, black", state) << 0x000000u << enabled;
            QTest::addRow("%s, white", state) << 0xFFFFFFu << enabled;
            QTest::addRow("%s, orange", state) << 0x0080FFu << enabled;
            QTest::addRow("%s, dark blue", state) << 0x800000u << enabled;
        }
    }
    void swatch_showsItsRealColour()
    {
        QFETCH(uint, value);
        QFETCH(bool, enabled);
        const QImage image = drawn(value, enabled);
        const QRect inside = insideOf();
        QVERIFY(!inside.isEmpty());
        // The expected colour does not depend on enabled: a disabled swatch must not grey its
        // colour.
        const QColor expected = ColorSwatch::toQColor(value);
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor shown = image.pixelColor(x, y);
                QVERIFY2(
                    near(shown, expected),
                    qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(shown.name())));
            }
        }
    }

    // A translucent colour shows over a chequer of a light and a dark square, as it would
    // over whatever stands behind it.
    void translucentColour_isDrawnOverAChequer_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("alpha");
        QTest::newRow("half red") << 0x0000FFu << 128;
        QTest::newRow("a quarter of black") << 0x000000u << 64;
        // At alpha 0 only the chequer itself is left to see.
        QTest::newRow("transparent") << 0x000000u << 0;
    }
    void translucentColour_isDrawnOverAChequer()
    {
        QFETCH(uint, value);
        QFETCH(int, alpha);
        ColorSwatch swatch;
        swatch.resize(33, 19);
        swatch.setColorValue(value, alpha);
        const QHash<QRgb, int> shown = insideColours(swatch.grab().toImage());
        const QColor colour = ColorSwatch::toQColor(value, alpha);
        const QColor onLight = over(colour, Qt::white);
        const QColor onDark = over(colour, QColor(0xCC, 0xCC, 0xCC));
        // Were the two blends this close, every pixel would match both and be counted as light. An
        // opaque colour would stop here.
        QVERIFY(!near(onLight, onDark));
        int light = 0;
        int dark = 0;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            // fromRgb() ignores the alpha of the pixel.
            const QColor c = QColor::fromRgb(it.key());
            QVERIFY2(near(c, onLight) || near(c, onDark), qPrintable(c.name()));
            (near(c, onLight) ? light : dark) += it.value();
        }
        // Squares of both, about as many pixels of each.
        QVERIFY(light > 0 && dark > 0);
        // The difference must stay under a quarter of the total: 300 against 200 passes, 320
        // against 180 does not.
        QVERIFY2(std::abs(light - dark) * 4 < light + dark,
                 qPrintable(QStringLiteral("%1 against %2").arg(light).arg(dark)));
    }

    // A colour the page decides is hatched, never drawn as the value the swatch holds.
    void colourThePageDecides_isHatched_data()
    {
        QTest::addColumn<int>("kind");
        // The kind travels as an int, so the enum needs no registering as a metatype.
        QTest::newRow("currentcolor") << int(CssColor4::Color::Kind::CurrentColor);
        QTest::newRow("contextual") << int(CssColor4::Color::Kind::Contextual);
    }
    void colourThePageDecides_isHatched()
    {
        QFETCH(int, kind);
        ColorSwatch swatch;
        swatch.resize(33, 19);
        // Red is set first, so the test can show that the swatch keeps this value and yet does not
        // draw it.
        swatch.setColorValue(0x0000FF);
        swatch.setCssColor(CssColor4::Color{CssColor4::Color::Kind(kind)});
        QVERIFY(swatch.pageDecides());
        QVERIFY(!swatch.toolTip().isEmpty());
        QCOMPARE(swatch.colorValue(), 0x0000FFu);
        const QHash<QRgb, int> shown = insideColours(swatch.grab().toImage());
        const QColor base = swatch.palette().color(QPalette::Base);
        const QColor lines = swatch.palette().color(QPalette::Text);
        int basePixels = 0;
        int linePixels = 0;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const QColor c = QColor::fromRgb(it.key());
            QVERIFY2(!near(c, Qt::red), qPrintable(c.name()));
            // Pixels near neither colour, such as blends at the edge of a line, are left out of
            // both counts.
            if (near(c, base))
                basePixels += it.value();
            else if (near(c, lines))
                linePixels += it.value();
        }
        // Thin lines over the base.
        QVERIFY(linePixels > 0);
        QVERIFY(basePixels > linePixels);

        // A value of its own draws as itself again.
        swatch.setColorValue(0x00FF00);
        // Setting a value must also clear the page's colour and its tool tip.
        QVERIFY(!swatch.pageDecides());
        QVERIFY(swatch.toolTip().isEmpty());
        // One key means one colour in the whole inside, compared exactly.
        QCOMPARE(insideColours(swatch.grab().toImage()).keys(), QList<QRgb>{qRgb(0, 255, 0)});
    }

    // The frame tells a disabled swatch: flat and paler than the sunken frame of an
    // enabled one, yet still seen against the window and against the colour.
    void disabledSwatch_isDimmedInItsFrame_data()
    {
        QTest::addColumn<uint>("value");
        QTest::newRow("black") << 0x000000u;
        QTest::newRow("white") << 0xFFFFFFu;
    }
    void disabledSwatch_isDimmedInItsFrame()
    {
        QFETCH(uint, value);
        const QImage on = drawn(value, true);
        const QImage off = drawn(value, false);
        const QRect inside = insideOf();
        // Never drawn, only asked for its palette.
        ColorSwatch probe;
        const QColor window = probe.palette().color(QPalette::Window);
        // The lightness of white, the highest there is, so that any pixel can lower it.
        int darkestOn = 3 * 255;
        int darkestOff = 3 * 255;
        bool differs = false;
        QList<QColor> offFrame;
        for (int y = 0; y < on.height(); ++y) {
            for (int x = 0; x < on.width(); ++x) {
                // What is left outside the contents rectangle is the frame.
                if (inside.contains(x, y))
                    continue;
                darkestOn = std::min(darkestOn, lightness(on.pixelColor(x, y)));
                darkestOff = std::min(darkestOff, lightness(off.pixelColor(x, y)));
                differs |= on.pixelColor(x, y) != off.pixelColor(x, y);
                offFrame.append(off.pixelColor(x, y));
            }
        }
        QVERIFY(!offFrame.isEmpty());
        QVERIFY(differs);
        // The darkest pixel stands for the whole frame: a sunken frame has a dark side, which the
        // disabled one must not reach.
        QVERIFY2(darkestOff > darkestOn,
                 qPrintable(QStringLiteral("%1 against %2").arg(darkestOff).arg(darkestOn)));
        for (const QColor &c : std::as_const(offFrame)) {
            QVERIFY2(!near(c, window), qPrintable(c.name()));
            // With white as the value, this keeps the paler frame from fading into the colour.
            QVERIFY2(!near(c, ColorSwatch::toQColor(value)), qPrintable(c.name()));
            // Flat means one exact colour all round, with no tolerance.
            QCOMPARE(c, offFrame.first());
        }
    }
};

// Widgets and palettes need a QApplication, which this main creates.
QTEST_MAIN(ColorSwatchTest)
#include "test_colorswatch.moc"
