#include "colorswatch.h"

#include <QImage>
#include <QTest>

#include <algorithm>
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
        ColorSwatch swatch;
        swatch.resize(33, 19);
        swatch.setColorValue(value);
        swatch.setEnabled(enabled);
        return swatch.grab().toImage();
    }

    static QRect insideOf()
    {
        ColorSwatch swatch;
        swatch.resize(33, 19);
        return swatch.contentsRect();
    }

    static bool near(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    }

    static int lightness(const QColor &c) { return c.red() + c.green() + c.blue(); }

private slots:
    void swatch_showsItsRealColour_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<bool>("enabled");
        for (const bool enabled : {true, false}) {
            const char *state = enabled ? "enabled" : "disabled";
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
        ColorSwatch probe;
        const QColor window = probe.palette().color(QPalette::Window);
        int darkestOn = 3 * 255;
        int darkestOff = 3 * 255;
        bool differs = false;
        QList<QColor> offFrame;
        for (int y = 0; y < on.height(); ++y) {
            for (int x = 0; x < on.width(); ++x) {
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
        QVERIFY2(darkestOff > darkestOn,
                 qPrintable(QStringLiteral("%1 against %2").arg(darkestOff).arg(darkestOn)));
        for (const QColor &c : std::as_const(offFrame)) {
            QVERIFY2(!near(c, window), qPrintable(c.name()));
            QVERIFY2(!near(c, ColorSwatch::toQColor(value)), qPrintable(c.name()));
            QCOMPARE(c, offFrame.first());
        }
    }
};

QTEST_MAIN(ColorSwatchTest)
#include "test_colorswatch.moc"
