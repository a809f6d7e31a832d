/*
 * Checks the CSS colour parser with tables of values, then the colour arithmetic on parsed
 * results. The tables split the outcomes of CssColor4::parse in three: a colour with fixed sRGB
 * channels, a colour known to be valid but dependent on its context, and no colour at all. Many
 * refused values differ from an accepted one in a single detail, so a loosened or tightened
 * grammar shows in one table or the other. The last test passes parsed colours to the luminance,
 * contrast and compositing functions.
 */
#include "csscolor.h"

#include <QTest>

#include <cmath>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using CssColor4::Color;

// The colour syntax of CSS Color 4 and where each colour lies in sRGB.
class CssColorTest : public QObject
{
    Q_OBJECT

private slots:
    // Valid colours with their sRGB channels out of 255 (to within one step) and alpha.
    void valid_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<double>("alpha");
        // The value is also the row's name, so a failure shows it. The values are streamed in the
        // order of the addColumn calls and must have their types, or Qt Test stops the run.
        const auto row = [](const char *value, int r, int g, int b, double a = 1) {
            QTest::newRow(value) << QString::fromUtf8(value) << r << g << b << a;
        };
        row("#000080", 0, 0, 128);
        row("#ABC", 0xaa, 0xbb, 0xcc);
        // A short form doubles each digit, the alpha digit too: d becomes dd, 221 of 255, or about
        // 0.867.
        row("#abcd", 0xaa, 0xbb, 0xcc, 0xdd / 255.0);
        // The alpha byte 0x80 is 128/255, about 0.502, and the narrow alpha tolerance tells it
        // from 0.5.
        row("#11223380", 0x11, 0x22, 0x33, 128 / 255.0);
        row("navy", 0, 0, 128);
        row("RebeccaPurple", 0x66, 0x33, 0x99);
        row("lightgoldenrodyellow", 0xfa, 0xfa, 0xd2);
        row("grey", 128, 128, 128);
        row("transparent", 0, 0, 0, 0);
        row("rgb(255, 0, 0)", 255, 0, 0);
        row("rgba(0, 0, 255, 0.5)", 0, 0, 255, 0.5);
        // Half of 255 is 127.5, which the tolerance of one step lets stand as 128.
        row("rgb(100%, 50%, 0%)", 255, 128, 0);
        row("rgb(0,0,0,50%)", 0, 0, 0, 0.5);
        row("rgb(255 128 0)", 255, 128, 0);
        row("rgb(255 0 0 / 25%)", 255, 0, 0, 0.25);
        // A missing channel, none, counts as 0, and this form without commas may mix numbers and
        // percentages.
        row("rgb(none 100% 0)", 0, 255, 0);
        // Channels out of range are still valid and are cut to it: 300 to 255 and -5 to 0.
        row("rgb(300 -5 0)", 255, 0, 0);
        row("rgba(1e2 0 0)", 100, 0, 0);
        row("RGB(0 0 0)", 0, 0, 0);
        row("hsl(120, 100%, 25%)", 0, 128, 0);
        row("hsla(240, 100%, 50%, 0.3)", 0, 0, 255, 0.3);
        row("hsl(120deg 100% 50%)", 0, 255, 0);
        // Half a turn is 180 degrees, which is cyan. Without commas, saturation and lightness may
        // be plain numbers.
        row("hsl(0.5turn 100 50)", 0, 255, 255);
        row("hsl(none 0% 100%)", 255, 255, 255);
        row("hwb(0 0% 0%)", 255, 0, 0);
        row("hwb(0 50% 50%)", 128, 128, 128);
        // Whiteness and blackness add up to 120%, more than the whole, so the hue drops out and
        // the grey is 80/120 = 0.667, or 170 of 255.
        row("hwb(120 80% 40% / 0.5)", 170, 170, 170, 0.5);
        // Lightness 50 gives the luminance ((50 + 16) / 116)^3 = 0.1842, which the sRGB curve
        // turns into 0.466, or 119 of 255.
        row("lab(50% 0 0)", 119, 119, 119);
        row("lab(100 0 0)", 255, 255, 255);
        row("lch(54.29 106.84 40.85)", 255, 0, 0);
        row("oklab(1 0 0)", 255, 255, 255);
        row("oklab(62.8% 0.2249 0.1258)", 255, 0, 0);
        row("oklch(62.8% 0.2577 29.23)", 255, 0, 0);
        // With no chroma the linear channels are 0.5^3 = 0.125, and the sRGB curve gives 0.389, or
        // 99 of 255.
        row("oklch(0.5 0 0 / 10%)", 99, 99, 99, 0.1);
        row("color(srgb 1 0.5 0)", 255, 128, 0);
        row("color(srgb 100% 50% 0% / 0.5)", 255, 128, 0, 0.5);
        // The channels are linear light: 1.055 * 0.21586^(1/2.4) - 0.055 = 0.502, or 128 of 255.
        row("color(srgb-linear 0.21586 0.21586 0.21586)", 128, 128, 128);
        // This red lies outside sRGB, with red above 1 and green and blue below 0. The expected
        // values are the channels cut to the range.
        row("color(display-p3 1 0 0)", 255, 0, 0);
        // Display P3 has the white point and transfer curve of sRGB, so a grey keeps its numbers.
        row("color(display-p3 0.5 0.5 0.5)", 128, 128, 128);
        row("color(a98-rgb 1 1 1)", 255, 255, 255);
        row("color(prophoto-rgb 1 1 1)", 255, 255, 255);
        row("color(rec2020 0 0 0)", 0, 0, 0);
        row("color(xyz 0.9505 1 1.089)", 255, 255, 255);
        // This is the D50 white, where the row above has the D65 one. Both must come out as sRGB
        // white, which takes an adaptation between the two white points.
        row("color(xyz-d50 0.9642 1 0.8251)", 255, 255, 255);
        row("color(display-p3-linear 1 1 1)", 255, 255, 255);
        row("color(display-p3-linear 0.21586 0.21586 0.21586)", 128, 128, 128);
        row("rgb(calc(255) 0 0)", 255, 0, 0);
        row("rgb(calc(255), 0, 0)", 255, 0, 0);
        row("rgb(calc(50% * 2), 0%, 0%)", 255, 0, 0);
        row("rgba(0, 0, 255, calc(0.25 * 2))", 0, 0, 255, 0.5);
        row("hsl(calc(60deg * 2), 100%, 50%)", 0, 255, 0);
        // The answer is black or white, whichever contrasts more. Red has luminance 0.2126, so
        // black gives 0.2626 / 0.05 = 5.25 and white 1.05 / 0.2626 = 4.0. Navy, at 0.0156, gives
        // about 16 with white and 1.3 with black.
        row("contrast-color(red)", 0, 0, 0);
        row("contrast-color(navy)", 255, 255, 255);
    }
    void valid()
    {
        QFETCH(QString, value);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(double, alpha);
        const std::optional<Color> c = CssColor4::parse(value);
        // A failed QVERIFY leaves the test here, before the empty optional is dereferenced.
        QVERIFY(c);
        QCOMPARE(c->kind, Color::Kind::Rgb);
        const auto near = [](double channel, int expected) {
            return std::abs(channel * 255 - expected) <= 1;
        };
        QVERIFY2(near(c->red, red) && near(c->green, green) && near(c->blue, blue),
                 qPrintable(QStringLiteral("%1 %2 %3")
                                .arg(c->red * 255)
                                .arg(c->green * 255)
                                .arg(c->blue * 255)));
        // Alpha is compared far more closely than the channels, since the rows give it as an exact
        // fraction and not rounded to a step.
        QVERIFY(std::abs(c->alpha - alpha) < 1e-6);
    }

    // Valid colours whose value the browser or the page decides.
    void contextual_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<Color::Kind>("kind");
        // The keyword for the element's own colour has a kind to itself; the other rows share one.
        // Its capital letter shows that case does not matter.
        QTest::newRow("currentcolor")
            << QStringLiteral("currentColor") << Color::Kind::CurrentColor;
        QTest::newRow("system colour") << QStringLiteral("CanvasText") << Color::Kind::Contextual;
        QTest::newRow("deprecated system colour")
            << QStringLiteral("ButtonShadow") << Color::Kind::Contextual;
        // The result of sibling-index() depends on the element's place among its siblings, so the
        // syntax can be checked but no channel computed.
        QTest::newRow("channel the page decides")
            << QStringLiteral("rgb(calc(255 * sibling-index()) 0 0)") << Color::Kind::Contextual;
        QTest::newRow("mix without a space")
            << QStringLiteral("color-mix(red, blue)") << Color::Kind::Contextual;
        // A hue method belongs to a space with a hue, such as oklch. The same words after srgb are
        // among the invalid values.
        QTest::newRow("mix with a hue method")
            << QStringLiteral("color-mix(in oklch longer hue, red 30%, blue)")
            << Color::Kind::Contextual;
        QTest::newRow("light or dark")
            << QStringLiteral("light-dark(red, blue)") << Color::Kind::Contextual;
        // A relative colour may use the channel names of its own function, and alpha. Hence r, g,
        // b here, h, s, l in the next row and x, y, z for the xyz space.
        QTest::newRow("relative colour with its alpha")
            << QStringLiteral("rgb(from red r g b / alpha)") << Color::Kind::Contextual;
        QTest::newRow("relative colour of a calculation")
            << QStringLiteral("hsl(from red calc(h + 10) s l)") << Color::Kind::Contextual;
        QTest::newRow("relative colour in a space")
            << QStringLiteral("color(from red xyz x y z)") << Color::Kind::Contextual;
        QTest::newRow("relative colour")
            << QStringLiteral("rgb(from red r g b)") << Color::Kind::Contextual;
        QTest::newRow("mix") << QStringLiteral("color-mix(in srgb, red, blue)")
                             << Color::Kind::Contextual;
    }
    void contextual()
    {
        QFETCH(QString, value);
        QFETCH(Color::Kind, kind);
        const std::optional<Color> c = CssColor4::parse(value);
        QVERIFY(c);
        QCOMPARE(c->kind, kind);
    }

    void invalid_data()
    {
        // The comma forms are the stricter ones: rgb takes all numbers or all percentages and no
        // none, hsl needs its percent signs, and hwb, lab and lch have no comma form. A
        // calculation must have the type its place asks for, so calc(255px) is refused as a
        // channel. The later rows break color-mix, light-dark and relative colours: too few or too
        // many colours, a percentage outside 0 to 100, or channel names of another space.
        QTest::addColumn<QString>("value");
        for (const char *value : {"",
                                  "000080",
                                  "#12",
                                  "#12345",
                                  "#1234567",
                                  "#ggg",
                                  "#-12",
                                  "blurple",
                                  "red blue",
                                  "rgb(255 0)",
                                  "rgb(255, 0 0)",
                                  "rgb(255, 0%, 0)",
                                  "rgb(none, 0, 0)",
                                  "rgb(255 0 0 0)",
                                  "rgb(255 0 0 /)",
                                  "rgb(255 0 0 / 1 / 1)",
                                  "rgb(10px 0 0)",
                                  "rgb(255,0,0,)",
                                  "rgb(,255,0,0)",
                                  "hsl(120, 100, 50)",
                                  "hsl(120 100% 50% 1)",
                                  "hsl(1px 0% 0%)",
                                  "hwb(0, 0%, 0%)",
                                  "lab(50, 0, 0)",
                                  "lch(50 10 10px)",
                                  "oklch(0.5 none)",
                                  "color(srgb 1 0)",
                                  "color(unknown 1 0 0)",
                                  "color(1 0 0)",
                                  "colour(1 0 0)",
                                  "rgb(255 0 0",
                                  "'red'",
                                  "rgb(calc(255px), 0, 0)",
                                  "rgb(calc(255), 0%, 0%)",
                                  "hsl(calc(1px), 100%, 50%)",
                                  "contrast-color()",
                                  "contrast-color(red max)",
                                  "contrast-color(12px)",
                                  "color-mix(in srgb, red)",
                                  "color-mix(in srgb, red, blue, green)",
                                  "color-mix(in foo, red, blue)",
                                  "color-mix(in srgb longer hue, red, blue)",
                                  "color-mix(in hsl longest hue, red, blue)",
                                  "color-mix(in srgb, red 120%, blue)",
                                  "color-mix(in srgb, red -1%, blue)",
                                  "color-mix(in srgb, red, 12px)",
                                  "color-mix(in srgb red, blue)",
                                  "light-dark(red)",
                                  "light-dark(red, blue, green)",
                                  "light-dark(red, 12px)",
                                  "rgb(from red x g b)",
                                  "rgb(from red r g)",
                                  "rgb(from nothing r g b)",
                                  "hsl(from red r g b)",
                                  "color(from red r g b)",
                                  "color(from red xyz r g b)"}) {
            // The empty string cannot serve as a readable row name, so it gets a word instead.
            QTest::newRow(*value ? value : "empty") << QString::fromUtf8(value);
        }
    }
    void invalid()
    {
        QFETCH(QString, value);
        QVERIFY(!CssColor4::parse(value));
    }

    // Relative luminance and contrast as WCAG 2.2 defines them.
    void luminanceAndContrast()
    {
        const Color white = *CssColor4::parse(u"white");
        const Color black = *CssColor4::parse(u"black");
        QCOMPARE(CssColor4::relativeLuminance(white), 1.0);
        // QCOMPARE lets doubles differ by a tiny relative amount, which is nothing at 0, so black
        // must give exactly 0.
        QCOMPARE(CssColor4::relativeLuminance(black), 0.0);
        // The ratio is (lighter + 0.05) / (darker + 0.05), here 1.05 / 0.05 = 21. The next line
        // swaps the colours, as the order of the arguments must not matter.
        QCOMPARE(CssColor4::contrastRatio(black, white), 21.0);
        QCOMPARE(CssColor4::contrastRatio(white, black), 21.0);
        QCOMPARE(CssColor4::contrastRatio(white, white), 1.0);
        // #767676: 118/255 = 0.462745; ((0.462745 + 0.055) / 1.055)^2.4 = 0.181164 for each
        // channel, so L = 0.181164 and the ratio with white is 1.05 / 0.231164 = 4.5422.
        const Color gray = *CssColor4::parse(u"#767676");
        QVERIFY(std::abs(CssColor4::relativeLuminance(gray) - 0.181164) < 1e-6);
        QVERIFY(std::abs(CssColor4::contrastRatio(gray, white) - 4.5422) < 1e-4);
        // Half-transparent black over white is the grey halfway.
        const Color half = CssColor4::composite(*CssColor4::parse(u"rgb(0 0 0 / 0.5)"), white);
        // Each channel is 0 * 0.5 + 1 * (1 - 0.5) = 0.5, mixed as encoded sRGB; mixing in linear
        // light would give about 0.735. Over an opaque backdrop the result is opaque as well.
        QCOMPARE(half.red, 0.5);
        QCOMPARE(half.alpha, 1.0);
    }
};

QTEST_GUILESS_MAIN(CssColorTest)

#include "test_csscolor.moc"
