// The math functions: which a browser keeps for a property, and what they compute.
#include "computedstyle.h"
#include "cssdeclaration.h"
#include "cssmath.h"
#include "csstokens.h"
#include "cssvalues.h"
#include "scriptedfontcatalogue.h"

#include <QTest>

#include <cmath>

#include "layers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The value of a math function written alone, against em 20 px and 100% = 50 px; NaN
// when it is dropped, infinity for no figure.
double evaluate(const QString &text, CssMath::Percentages percentages, CssMath::Type *type)
{
    // A true result from tokenize() counts as failure here. A function with its arguments nested
    // inside is one top-level token, so empty text or a second value beside the function ends as
    // NaN too.
    CssTokens::Tokens t;
    if (CssTokens::tokenize(text, t) || t.size() != 1)
        return std::nan("");
    // Both bases are fixed and differ, so a row can tell them apart: 1em + 10% is 20 + 5 = 25, and
    // 80% is 40.
    CssMath::Context context;
    context.em = 20;
    context.percent = 50;
    // The type is written only when this gives a value. A caller must test the result for NaN
    // before it reads *type, which stays untouched for dropped input.
    const std::optional<CssMath::Value> v = CssMath::read(t[0], percentages, context);
    if (!v)
        return std::nan("");
    *type = v->type;
    // A kept calculation can lack a value, as when the page decides it. It then looks the same as
    // a true infinity such as 1px / 0, so the rows cannot tell those two apart.
    return v->value.value_or(std::numeric_limits<double>::infinity());
}

// A catalogue whose one face has measures unlike the defaults.
class MeasuredCatalogue : public ScriptedFontCatalogue
{
public:
    // The serif entry matters as much as the installed face: the size rows name no family, and
    // their measured figures show that the default then leads to Wide.
    MeasuredCatalogue()
    {
        installed = {u"Wide"_s};
        generics = {{u"serif"_s, u"Wide"_s}};
    }
    std::optional<FaceMetrics> faceMetrics(QStringView face) const override
    {
        if (face != u"Wide"_s)
            return std::nullopt;
        // In order ex, ch, cap and ic as shares of the font size. The four differ from one another
        // and from the fallbacks 0.5, 0.5, 1 and 1, so a swapped or ignored measure changes a row:
        // 2ex at 16 px is 8 here and 16 without.
        return FaceMetrics{0.25, 0.75, 0.625, 0.875};
    }
};

} // namespace

// Qt Test runs a slot ending in _data first and then the slot of the same name once for every row
// it added. The tests climb through the layers: CssMath::read() alone, then CssValues on a
// property's text, then computeStyle() on whole rules.
class CssMathTest : public QObject
{
    Q_OBJECT

private slots:
    void lengths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("px"); // NaN: dropped
        const double dropped = std::nan("");
        QTest::newRow("sum") << u"calc(10px + 2px)"_s << 12.0;
        // The sign sticks to the number behind it: this reads as 10px followed by +2px, two values
        // with no operator between them. The row below fails likewise, as -2px is one value.
        QTest::newRow("no spaces around +") << u"calc(10px+2px)"_s << dropped;
        QTest::newRow("space before - only") << u"calc(10px -2px)"_s << dropped;
        QTest::newRow("minus a negative") << u"calc(10px - -2px)"_s << 12.0;
        QTest::newRow("tabs are spaces") << u"calc(10px\t+\t2px)"_s << 12.0;
        QTest::newRow("comments are no spaces") << u"calc(10px/**/+/**/2px)"_s << dropped;
        QTest::newRow("em and percent") << u"calc(1em + 10%)"_s << 25.0;
        QTest::newRow("number over number times em") << u"calc(12 / 16 * 1em)"_s << 15.0;
        QTest::newRow("a number alone") << u"calc(12)"_s << 0.0;
        QTest::newRow("length plus number") << u"calc(1px + 2)"_s << dropped;
        QTest::newRow("brackets") << u"calc((1px + 2px) * 4)"_s << 12.0;
        QTest::newRow("nested calc") << u"calc(2px * calc(3))"_s << 6.0;
        QTest::newRow("typed division") << u"calc(24px / 2px * 1px)"_s << 12.0;
        QTest::newRow("area over length") << u"calc(1px * 12px / 1px)"_s << 12.0;
        QTest::newRow("area") << u"calc(2px * 2px)"_s << 0.0;
        QTest::newRow("min") << u"min(1em, 12px)"_s << 12.0;
        QTest::newRow("max of three") << u"max(1px, 30px, 5px)"_s << 30.0;
        QTest::newRow("min of nothing") << u"min()"_s << dropped;
        QTest::newRow("min of mixed kinds") << u"min(1px, 1)"_s << dropped;
        QTest::newRow("clamp") << u"clamp(1px, 50px, 12px)"_s << 12.0;
        // The upper bound is applied first and the lower one last: min(5, 12) is 5, then max(20,
        // 5) is 20.
        QTest::newRow("clamp: the lower bound wins") << u"clamp(20px, 5px, 12px)"_s << 20.0;
        QTest::newRow("clamp without bounds") << u"clamp(none, 7px, none)"_s << 7.0;
        QTest::newRow("clamp of two") << u"clamp(1px, 2px)"_s << dropped;
        QTest::newRow("round a length without step") << u"round(12.4px)"_s << dropped;
        QTest::newRow("round nearest, half up") << u"round(12.5px, 1px)"_s << 13.0;
        // The multiples of 5 around 12.4 are 10 and 15; up takes 15 and down 10. For -12.4 they
        // are -15 and -10, and to-zero takes -10.
        QTest::newRow("round up") << u"round(up, 12.4px, 5px)"_s << 15.0;
        QTest::newRow("round down") << u"round(down, 12.4px, 5px)"_s << 10.0;
        QTest::newRow("round to zero") << u"round(to-zero, -12.4px, 5px)"_s << -10.0;
        // The quotient -3.4 is floored to -4 for mod, giving -17 + 20 = 3, and cut to -3 for rem,
        // giving -17 + 15 = -2.
        QTest::newRow("mod takes the sign of the step") << u"mod(-17px, 5px)"_s << 3.0;
        QTest::newRow("rem takes the sign of the value") << u"rem(-17px, 5px)"_s << -2.0;
        QTest::newRow("hypot") << u"hypot(3px, 4px)"_s << 5.0;
        QTest::newRow("hypot with a percentage") << u"hypot(30px, 80%)"_s << 50.0;
        QTest::newRow("sqrt of a length") << u"sqrt(144px)"_s << dropped;
        QTest::newRow("sqrt") << u"calc(sqrt(144) * 1px)"_s << 12.0;
        QTest::newRow("pow") << u"calc(pow(2, 3) * 1px)"_s << 8.0;
        QTest::newRow("exp of a length") << u"calc(exp(1px))"_s << dropped;
        QTest::newRow("log with a base") << u"calc(log(100, 10) * 1px)"_s << 2.0;
        QTest::newRow("abs") << u"abs(-12px)"_s << 12.0;
        QTest::newRow("sign") << u"calc(sign(-3px) * 2px)"_s << -2.0;
        QTest::newRow("sin of degrees") << u"calc(sin(90deg) * 12px)"_s << 12.0;
        QTest::newRow("cos of radians") << u"calc(cos(pi) * 12px)"_s << -12.0;
        QTest::newRow("sin of a length") << u"calc(sin(1px) * 1px)"_s << dropped;
        // acos() and atan2() give angles. Dividing by 1deg leaves a number, 90 or 45, that can be
        // turned into a length for the check.
        QTest::newRow("acos in degrees") << u"calc(acos(0) / 1deg * 1px)"_s << 90.0;
        QTest::newRow("atan2 of lengths") << u"calc(atan2(1px, 1px) / 1deg * 1px)"_s << 45.0;
        QTest::newRow("atan2 of mixed kinds")
            << u"calc(atan2(1px, 1deg) / 1deg * 1px)"_s << dropped;
        QTest::newRow("progress") << u"calc(progress(5px, 0px, 10px) * 20px)"_s << 10.0;
        QTest::newRow("e") << u"calc(e * 1px)"_s << std::numbers::e;
        QTest::newRow("constants in any case") << u"calc(PI * 1px)"_s << std::numbers::pi;
        // -pi is one identifier of its own and not a minus before pi, so it names no known
        // constant.
        QTest::newRow("no negative constant but infinity") << u"calc(-pi * 1px)"_s << dropped;
        QTest::newRow("NaN is 0") << u"calc(NaN * 1px)"_s << 0.0;
        QTest::newRow("division by 0")
            << u"calc(1px / 0)"_s << std::numeric_limits<double>::infinity();
        QTest::newRow("an angle") << u"calc(1deg)"_s << 0.0;
        QTest::newRow("unknown unit") << u"calc(1furlong)"_s << dropped;
        QTest::newRow("unknown function") << u"calc(foo(1px))"_s << dropped;
        QTest::newRow("prefixed calc") << u"-webkit-calc(1px)"_s << dropped;
        QTest::newRow("operator at the end") << u"calc(1px +)"_s << dropped;
        QTest::newRow("two values") << u"calc(1px 2px)"_s << dropped;
        QTest::newRow("square brackets") << u"calc([1px])"_s << dropped;
        QTest::newRow("empty") << u"calc()"_s << dropped;
        QTest::newRow("two arguments") << u"calc(1px, 2px)"_s << dropped;
        // vw depends on the viewport, which evaluate() does not supply. The type is settled as a
        // length while the figure stays open.
        QTest::newRow("page decides")
            << u"calc(10vw + 1px)"_s << std::numeric_limits<double>::infinity();
        QTest::newRow("sibling count")
            << u"calc(sibling-count() * 2px)"_s << std::numeric_limits<double>::infinity();
    }
    // A length, or 0 for a calculation of another type; NaN for one that is dropped.
    void lengths()
    {
        QFETCH(QString, text);
        QFETCH(double, px);
        CssMath::Type type;
        const double value = evaluate(text, CssMath::Percentages::Length, &type);
        if (std::isnan(px)) {
            QVERIFY2(std::isnan(value), qPrintable(QString::number(value)));
            return;
        }
        QVERIFY2(!std::isnan(value), "dropped");
        // An expected 0 also marks a calculation that is kept but is no length, so the type
        // decides: calc(12) ends here, while calc(NaN * 1px) is a length of 0 and goes on to the
        // comparison.
        if (px == 0 && !type.is(CssMath::Type::Length))
            return;
        QVERIFY(type.is(CssMath::Type::Length));
        // Infinity minus infinity is NaN, which would fail the tolerance below, so infinite
        // figures are compared directly. The tolerance takes up the rounding of functions such as
        // sin(90deg) and constants such as pi.
        if (std::isinf(px))
            QCOMPARE(value, px);
        else
            QVERIFY2(std::abs(value - px) < 1e-9, qPrintable(QString::number(value)));
    }

    void percentagesOutsideLengths()
    {
        CssMath::Type type;
        // With Percentages::None a percentage keeps a type of its own and the 50 px base is not
        // used: 50% / 2 is 25 percent, where a length would have come to 12.5.
        const double share = evaluate(u"calc(50% / 2)"_s, CssMath::Percentages::None, &type);
        QVERIFY(type.is(CssMath::Type::Percent));
        QCOMPARE(share, 25.0);
        evaluate(u"calc(50% + 1px)"_s, CssMath::Percentages::None, &type);
        QVERIFY(std::isnan(evaluate(u"calc(50% + 1px)"_s, CssMath::Percentages::None, &type)));
    }

    void whyDropped_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        // True where whyDropped() has no complaint. A value out of range counts as kept when a
        // calculation gives it, since it is clamped instead of refused; a wrong type does not.
        QTest::addColumn<bool>("kept");
        QTest::newRow("size of a number") << u"font-size"_s << u"calc(12)"_s << false;
        QTest::newRow("size without spaces") << u"font-size"_s << u"calc(10px+2px)"_s << false;
        QTest::newRow("negative size clamped") << u"font-size"_s << u"calc(-2px)"_s << true;
        QTest::newRow("size of an angle") << u"font-size"_s << u"calc(1deg)"_s << false;
        QTest::newRow("weight beyond 1000 clamped") << u"font-weight"_s << u"calc(2000)"_s << true;
        QTest::newRow("weight of a length") << u"font-weight"_s << u"calc(100 + 1px)"_s << false;
        QTest::newRow("weight of a percentage") << u"font-weight"_s << u"calc(100%)"_s << false;
        QTest::newRow("weight of pow") << u"font-weight"_s << u"pow(2, 3)"_s << true;
        QTest::newRow("oblique beyond 90deg clamped")
            << u"font-style"_s << u"oblique calc(100deg)"_s << true;
        QTest::newRow("oblique of a length") << u"font-style"_s << u"oblique calc(1px)"_s << false;
        QTest::newRow("line height number") << u"line-height"_s << u"calc(1.5)"_s << true;
        QTest::newRow("line height mixed") << u"line-height"_s << u"calc(1 + 1px)"_s << false;
        QTest::newRow("spacing percentage") << u"letter-spacing"_s << u"calc(1px + 10%)"_s << true;
        QTest::newRow("spacing number") << u"word-spacing"_s << u"calc(2)"_s << false;
        QTest::newRow("thickness") << u"text-decoration"_s << u"underline calc(1em / 4)"_s << true;
        QTest::newRow("thickness of a number")
            << u"text-decoration"_s << u"underline calc(2)"_s << false;
        // The value behind var() is unknown here, so just its form is judged: the name needs its
        // two hyphens, and a comma must stand before a fallback.
        QTest::newRow("variable") << u"font-size"_s << u"var(--size)"_s << true;
        QTest::newRow("variable with fallback") << u"font-size"_s << u"var(--size, 12px)"_s << true;
        QTest::newRow("variable without --") << u"font-size"_s << u"var(size)"_s << false;
        QTest::newRow("variable in a calculation without --")
            << u"font-size"_s << u"calc(var(x) * 1px)"_s << false;
        QTest::newRow("variable name and value without comma")
            << u"font-size"_s << u"var(--a 1px)"_s << false;
        QTest::newRow("attr") << u"font-size"_s << u"attr(data-size)"_s << true;
        QTest::newRow("attr in a calculation")
            << u"font-weight"_s << u"calc(attr(w) * 1)"_s << true;
    }
    void whyDropped()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        const char *why = CssValues::whyDropped(property, value);
        QVERIFY2((why == nullptr) == kept, why ? why : "kept");
    }

    // Findings point at the mistake.
    void plainWords_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("says");
        QTest::newRow("space before the unit") << u"font-size"_s << u"12 px"_s << u"12 px"_s;
        // The text found is a fixed example in the message and not the value itself, so 120 % is
        // also answered with 12 px.
        QTest::newRow("space before %") << u"line-height"_s << u"120 %"_s << u"12 px"_s;
        QTest::newRow("decimal comma") << u"letter-spacing"_s << u"1,5px"_s << u"1,5"_s;
        QTest::newRow("unknown unit") << u"font-size"_s << u"12pz"_s << u"unit"_s;
        QTest::newRow("spaces around +")
            << u"font-size"_s << u"calc(1px+2px)"_s << u"space on both sides"_s;
        QTest::newRow("wrong kind")
            << u"font-size"_s << u"calc(12)"_s << u"does not give a length"_s;
        QTest::newRow("variable name") << u"color"_s << u"var(x)"_s << u"two hyphens"_s;
    }
    void plainWords()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QString, says);
        const char *why = CssValues::whyDropped(property, value);
        QVERIFY(why);
        QVERIFY2(QString::fromUtf8(why).contains(says), why);
    }

    // The sizes a kept value gives, against the default 16 px, with the face's own measures
    // for ex, ch, cap and ic where the catalogue knows them.
    void sizes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("measured");
        QTest::addColumn<double>("unmeasured");
        QTest::newRow("calc of em") << u"calc(12 / 16 * 1em)"_s << 12.0 << 12.0;
        QTest::newRow("min") << u"min(1em, 12px)"_s << 12.0 << 12.0;
        QTest::newRow("em plus px") << u"calc(1em + 2px)"_s << 18.0 << 18.0;
        QTest::newRow("ex") << u"2ex"_s << 8.0 << 16.0;
        QTest::newRow("ch") << u"1ch"_s << 12.0 << 8.0;
        QTest::newRow("cap") << u"2cap"_s << 20.0 << 32.0;
        QTest::newRow("ic") << u"1ic"_s << 14.0 << 16.0;
        QTest::newRow("ex in a calculation") << u"calc(1ex + 1px)"_s << 5.0 << 9.0;
        QTest::newRow("negative calculation is 0") << u"calc(1px - 2em)"_s << 0.0 << 0.0;
        // 10% of 16 is 1.6, which is raised to a minimum of 6. The minimum touches sizes relative
        // to the parent: rem is exempt, calc() of an em is too, but calc() of a percentage is not.
        QTest::newRow("small percentage raised") << u"10%"_s << 6.0 << 6.0;
        QTest::newRow("small em raised") << u"0.25em"_s << 6.0 << 6.0;
        QTest::newRow("small rem kept") << u"0.25rem"_s << 4.0 << 4.0;
        QTest::newRow("small calculation of a percentage raised")
            << u"calc(50% / 2)"_s << 6.0 << 6.0;
        QTest::newRow("small calculation of em kept") << u"calc(0.25em)"_s << 4.0 << 4.0;
        QTest::newRow("0em stays 0") << u"0em"_s << 0.0 << 0.0;
    }
    void sizes()
    {
        QFETCH(QString, value);
        QFETCH(double, measured);
        QFETCH(double, unmeasured);
        const QList<CssDeclaration> rule{{u"font-size"_s, value}};
        QCOMPARE(computeStyle(rule, MeasuredCatalogue()).fontSizePx, std::optional(measured));
        QCOMPARE(computeStyle(rule, ScriptedFontCatalogue()).fontSizePx, std::optional(unmeasured));
    }

    // A weight as chromium holds it: in quarters, cut down, from 1 to 1000.
    void weights_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("weight");
        QTest::newRow("whole") << u"550"_s << 550.0;
        // 100.3 x 4 is 401.2, cut to 401, and 401 / 4 is 100.25. In the next row 271.828 becomes
        // 1087 quarters, 271.75.
        QTest::newRow("cut to a quarter") << u"100.3"_s << 100.25;
        QTest::newRow("calculated") << u"calc(100 * e)"_s << 271.75;
        QTest::newRow("clamped above") << u"calc(2000)"_s << 1000.0;
        QTest::newRow("clamped below") << u"calc(-5)"_s << 1.0;
        QTest::newRow("NaN is 0, clamped") << u"calc(nan)"_s << 1.0;
        // The index of the element is unknown without a page, so the normal weight 400 is given.
        QTest::newRow("page decides") << u"calc(sibling-index() * 100)"_s << 400.0;
    }
    void weights()
    {
        QFETCH(QString, value);
        QFETCH(double, weight);
        QCOMPARE(CssValues::fontWeight(value), weight);
    }

    // The other lengths take the measures of the rule's own face and its own size.
    void ownFaceLengths()
    {
        // The lengths build on the rule's font size: with an em of 20 px, 2ex is 10 and 10% is 2,
        // so the line height is 12; 1ch is 15; 10% word spacing is 2; 1cap / 5 is 12.5 / 5 = 2.5.
        // The default 16 px or the fallback measures would give other figures.
        const QList<CssDeclaration> rule{{u"font-family"_s, u"Wide"_s},
                                         {u"font-size"_s, u"20px"_s},
                                         {u"line-height"_s, u"calc(2ex + 10%)"_s},
                                         {u"letter-spacing"_s, u"1ch"_s},
                                         {u"word-spacing"_s, u"10%"_s},
                                         {u"text-decoration"_s, u"underline calc(1cap / 5)"_s}};
        const ComputedStyle style = computeStyle(rule, MeasuredCatalogue());
        QCOMPARE(style.lineHeight, std::optional(12.0));
        QCOMPARE(style.letterSpacing, 15.0);
        QCOMPARE(style.wordSpacing, 2.0);
        QCOMPARE(style.decorationThickness, std::optional(2.5));
        QCOMPARE(computeStyle({{u"font-weight"_s, u"calc(2000)"_s}}, MeasuredCatalogue()).weight,
                 1000);
        QCOMPARE(computeStyle({{u"font-weight"_s, u"calc(nan)"_s}}, MeasuredCatalogue()).weight, 1);
        QCOMPARE(computeStyle({{u"line-height"_s, u"calc(-1)"_s}}, MeasuredCatalogue()).lineHeight,
                 std::optional(0.0));
    }
};

// No application object is created, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(CssMathTest)

#include "test_cssmath.moc"
