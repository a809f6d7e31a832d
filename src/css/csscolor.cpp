/*
 * Turns the text of a CSS colour value into a Color: either clipped sRGB channels with an alpha,
 * or a marker for currentcolor or for a valid colour that only the page can settle. parse() takes
 * exactly one token and sends it to the hash, keyword or function reader; the function reader
 * calls parse() again for colours nested inside mixes, relative colours and the like. A plain
 * colour function goes through readArguments(), then accepts() for the kinds each channel allows,
 * then scaling, then one of the from...() converters. The converters chain towards fromEncoded(),
 * which does the clipping, so out-of-range channels survive until that last step. An empty
 * optional means that the text is no valid colour, which callers must keep apart from a valid
 * colour without known channels. The luminance, blending and contrast functions at the end work on
 * the resulting channels.
 */
#include "csscolor.h"

#include "cssmath.h"
#include "csstokens.h"
#include "layers.h"

#include <QList>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvanta::css {

using namespace orvanta::model;

using CssTokens::isCssWideKeyword;
using CssTokens::isMathFunction;
using CssTokens::Token;
using CssTokens::Tokens;

namespace CssColor4 {

namespace {

// An entry of the keyword table. parseKeyword() finds entries by binary search, so the table has
// to stay sorted by name, and a name inserted out of order could make itself or its neighbours
// unfindable.
struct NamedColor
{
    // Lower case, since the search key is lowered before the comparison.
    QStringView name;
    // Packed as 0xRRGGBB without an alpha; fromRgbValue() unpacks it and supplies an alpha of 1.
    quint32 rgb;
};

// The named colours of CSS Color 4, in the order of their names.
constexpr NamedColor namedColors[] = {
    {u"aliceblue", 0xf0f8ff},
    {u"antiquewhite", 0xfaebd7},
    {u"aqua", 0x00ffff},
    {u"aquamarine", 0x7fffd4},
    {u"azure", 0xf0ffff},
    {u"beige", 0xf5f5dc},
    {u"bisque", 0xffe4c4},
    {u"black", 0x000000},
    {u"blanchedalmond", 0xffebcd},
    {u"blue", 0x0000ff},
    {u"blueviolet", 0x8a2be2},
    {u"brown", 0xa52a2a},
    {u"burlywood", 0xdeb887},
    {u"cadetblue", 0x5f9ea0},
    {u"chartreuse", 0x7fff00},
    {u"chocolate", 0xd2691e},
    {u"coral", 0xff7f50},
    {u"cornflowerblue", 0x6495ed},
    {u"cornsilk", 0xfff8dc},
    {u"crimson", 0xdc143c},
    {u"cyan", 0x00ffff},
    {u"darkblue", 0x00008b},
    {u"darkcyan", 0x008b8b},
    {u"darkgoldenrod", 0xb8860b},
    {u"darkgray", 0xa9a9a9},
    {u"darkgreen", 0x006400},
    {u"darkgrey", 0xa9a9a9},
    {u"darkkhaki", 0xbdb76b},
    {u"darkmagenta", 0x8b008b},
    {u"darkolivegreen", 0x556b2f},
    {u"darkorange", 0xff8c00},
    {u"darkorchid", 0x9932cc},
    {u"darkred", 0x8b0000},
    {u"darksalmon", 0xe9967a},
    {u"darkseagreen", 0x8fbc8f},
    {u"darkslateblue", 0x483d8b},
    {u"darkslategray", 0x2f4f4f},
    {u"darkslategrey", 0x2f4f4f},
    {u"darkturquoise", 0x00ced1},
    {u"darkviolet", 0x9400d3},
    {u"deeppink", 0xff1493},
    {u"deepskyblue", 0x00bfff},
    {u"dimgray", 0x696969},
    {u"dimgrey", 0x696969},
    {u"dodgerblue", 0x1e90ff},
    {u"firebrick", 0xb22222},
    {u"floralwhite", 0xfffaf0},
    {u"forestgreen", 0x228b22},
    {u"fuchsia", 0xff00ff},
    {u"gainsboro", 0xdcdcdc},
    {u"ghostwhite", 0xf8f8ff},
    {u"gold", 0xffd700},
    {u"goldenrod", 0xdaa520},
    {u"gray", 0x808080},
    {u"green", 0x008000},
    {u"greenyellow", 0xadff2f},
    {u"grey", 0x808080},
    {u"honeydew", 0xf0fff0},
    {u"hotpink", 0xff69b4},
    {u"indianred", 0xcd5c5c},
    {u"indigo", 0x4b0082},
    {u"ivory", 0xfffff0},
    {u"khaki", 0xf0e68c},
    {u"lavender", 0xe6e6fa},
    {u"lavenderblush", 0xfff0f5},
    {u"lawngreen", 0x7cfc00},
    {u"lemonchiffon", 0xfffacd},
    {u"lightblue", 0xadd8e6},
    {u"lightcoral", 0xf08080},
    {u"lightcyan", 0xe0ffff},
    {u"lightgoldenrodyellow", 0xfafad2},
    {u"lightgray", 0xd3d3d3},
    {u"lightgreen", 0x90ee90},
    {u"lightgrey", 0xd3d3d3},
    {u"lightpink", 0xffb6c1},
    {u"lightsalmon", 0xffa07a},
    {u"lightseagreen", 0x20b2aa},
    {u"lightskyblue", 0x87cefa},
    {u"lightslategray", 0x778899},
    {u"lightslategrey", 0x778899},
    {u"lightsteelblue", 0xb0c4de},
    {u"lightyellow", 0xffffe0},
    {u"lime", 0x00ff00},
    {u"limegreen", 0x32cd32},
    {u"linen", 0xfaf0e6},
    {u"magenta", 0xff00ff},
    {u"maroon", 0x800000},
    {u"mediumaquamarine", 0x66cdaa},
    {u"mediumblue", 0x0000cd},
    {u"mediumorchid", 0xba55d3},
    {u"mediumpurple", 0x9370db},
    {u"mediumseagreen", 0x3cb371},
    {u"mediumslateblue", 0x7b68ee},
    {u"mediumspringgreen", 0x00fa9a},
    {u"mediumturquoise", 0x48d1cc},
    {u"mediumvioletred", 0xc71585},
    {u"midnightblue", 0x191970},
    {u"mintcream", 0xf5fffa},
    {u"mistyrose", 0xffe4e1},
    {u"moccasin", 0xffe4b5},
    {u"navajowhite", 0xffdead},
    {u"navy", 0x000080},
    {u"oldlace", 0xfdf5e6},
    {u"olive", 0x808000},
    {u"olivedrab", 0x6b8e23},
    {u"orange", 0xffa500},
    {u"orangered", 0xff4500},
    {u"orchid", 0xda70d6},
    {u"palegoldenrod", 0xeee8aa},
    {u"palegreen", 0x98fb98},
    {u"paleturquoise", 0xafeeee},
    {u"palevioletred", 0xdb7093},
    {u"papayawhip", 0xffefd5},
    {u"peachpuff", 0xffdab9},
    {u"peru", 0xcd853f},
    {u"pink", 0xffc0cb},
    {u"plum", 0xdda0dd},
    {u"powderblue", 0xb0e0e6},
    {u"purple", 0x800080},
    {u"rebeccapurple", 0x663399},
    {u"red", 0xff0000},
    {u"rosybrown", 0xbc8f8f},
    {u"royalblue", 0x4169e1},
    {u"saddlebrown", 0x8b4513},
    {u"salmon", 0xfa8072},
    {u"sandybrown", 0xf4a460},
    {u"seagreen", 0x2e8b57},
    {u"seashell", 0xfff5ee},
    {u"sienna", 0xa0522d},
    {u"silver", 0xc0c0c0},
    {u"skyblue", 0x87ceeb},
    {u"slateblue", 0x6a5acd},
    {u"slategray", 0x708090},
    {u"slategrey", 0x708090},
    {u"snow", 0xfffafa},
    {u"springgreen", 0x00ff7f},
    {u"steelblue", 0x4682b4},
    {u"tan", 0xd2b48c},
    {u"teal", 0x008080},
    {u"thistle", 0xd8bfd8},
    {u"tomato", 0xff6347},
    {u"turquoise", 0x40e0d0},
    {u"violet", 0xee82ee},
    {u"wheat", 0xf5deb3},
    {u"white", 0xffffff},
    {u"whitesmoke", 0xf5f5f5},
    {u"yellow", 0xffff00},
    {u"yellowgreen", 0x9acd32},
};

// The system colours of CSS Color 4, the deprecated ones included: valid everywhere, with
// values that the browser and the desktop choose.
constexpr QStringView systemColors[] = {
    u"accentcolor",
    u"accentcolortext",
    u"activetext",
    u"buttonborder",
    u"buttonface",
    u"buttontext",
    u"canvas",
    u"canvastext",
    u"field",
    u"fieldtext",
    u"graytext",
    u"highlight",
    u"highlighttext",
    u"linktext",
    u"mark",
    u"marktext",
    u"selecteditem",
    u"selecteditemtext",
    u"visitedtext",
    u"activeborder",
    u"activecaption",
    u"appworkspace",
    u"background",
    u"buttonhighlight",
    u"buttonshadow",
    u"captiontext",
    u"inactiveborder",
    u"inactivecaption",
    u"inactivecaptiontext",
    u"infobackground",
    u"infotext",
    u"menu",
    u"menutext",
    u"scrollbar",
    u"threeddarkshadow",
    u"threedface",
    u"threedhighlight",
    u"threedlightshadow",
    u"threedshadow",
    u"window",
    u"windowframe",
    u"windowtext",
};

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// Matrix times column vector: each row of the matrix gives one component of the result. In nested
// calls the innermost matrix is therefore applied first.
Vector times(const Matrix &m, const Vector &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Adapts XYZ values relative to the D50 white to the D65 white that xyzToLinearSrgb expects. Lab,
// ProPhoto and xyz-d50 colours need this step; leaving it out would tint their whites.
constexpr Matrix d50ToD65{{{0.9554734527042182, -0.023098536874261423, 0.0632593086610217},
                           {-0.028369706963208136, 1.0099954580058226, 0.021041398966943008},
                           {0.012314001688319899, -0.020507696433477912, 1.3303659366080753}}};
// Takes D65 XYZ to linear-light sRGB, so its result still needs srgbEncode(). Colours outside the
// sRGB gamut come out below 0 or above 1 here.
constexpr Matrix xyzToLinearSrgb{{{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
                                  {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
                                  {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}}};
// This matrix and the three after it expect linear-light channels, so the encoded forms of these
// spaces are decoded before the multiplication.
constexpr Matrix p3ToXyz{{{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
                          {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
                          {0.0, 0.04511338185890264, 1.043944368900976}}};
constexpr Matrix a98ToXyz{{{0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
                           {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
                           {0.02703136138641234, 0.07068885253582723, 0.9913375368376388}}};
// Unlike its neighbours this one gives XYZ relative to D50, so d50ToD65 has to follow it.
constexpr Matrix prophotoToXyzD50{{{0.7977604896723027, 0.13518583717574031, 0.0313493495815248},
                                   {0.2880711282292934, 0.7118432178101014, 0.00008565396060525902},
                                   {0.0, 0.0, 0.8251046025104601}}};
constexpr Matrix rec2020ToXyz{{{0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
                               {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
                               {0.0, 0.028072693049087428, 1.060985057710791}}};
// Gives the cube roots of the cone responses, not the responses themselves; fromOklab() cubes them
// before the next matrix.
constexpr Matrix oklabToLms{{{1.0, 0.3963377774, 0.2158037573},
                             {1.0, -0.1055613458, -0.0638541728},
                             {1.0, -0.0894841775, -1.2914855480}}};
// Goes straight to linear sRGB, so Oklab colours skip the XYZ step.
constexpr Matrix lmsToLinearSrgb{{{4.0767416621, -3.3077115913, 0.2309699292},
                                  {-1.2684380046, 2.6097574011, -0.3413193965},
                                  {-0.0041960863, -0.7034186147, 1.7076147010}}};

// Encoded sRGB channel to linear light. The curve is applied to the magnitude and the sign put
// back, because std::pow of a negative base with a fractional exponent is NaN, and color() accepts
// channels below 0.
double srgbDecode(double v)
{
    const double a = std::abs(v);
    const double linear = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(linear, v);
}

// The inverse of srgbDecode(), with the same handling of the sign: the gamut matrices can give
// negative channels, which stay negative here and are cut to 0 only by clip().
double srgbEncode(double v)
{
    const double a = std::abs(v);
    const double encoded = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(encoded, v);
}

// Limits a channel or an alpha to 0 to 1, so (1.2, 0.5, -0.1) becomes (1, 0.5, 0). NaN is tested
// first because std::clamp would hand it back unchanged.
double clip(double v)
{
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

// The common end of the conversions: takes gamma-encoded sRGB channels and clips them together
// with the alpha. Callers may pass values outside 0 to 1.
Color fromEncoded(double r, double g, double b, double alpha)
{
    return Color{Color::Kind::Rgb, clip(r), clip(g), clip(b), clip(alpha)};
}

// For linear-light sRGB. Encoding comes before the clipping in fromEncoded(), and the alpha is not
// encoded, as it is a share and not a light value.
Color fromLinear(const Vector &rgb, double alpha)
{
    return fromEncoded(srgbEncode(rgb[0]), srgbEncode(rgb[1]), srgbEncode(rgb[2]), alpha);
}

// The route for colour spaces defined through XYZ. Values relative to D50 must be adapted with
// d50ToD65 before they are passed in.
Color fromXyzD65(const Vector &xyz, double alpha)
{
    return fromLinear(times(xyzToLinearSrgb, xyz), alpha);
}

// Splits 0xRRGGBB into channels of 0 to 1: 0xffa500 gives 255, 165 and 0, so 1, about 0.647 and 0.
// Bits above the lowest 24 are masked away.
Color fromRgbValue(quint32 rgb, double alpha = 1)
{
    return fromEncoded(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                       (rgb & 0xff) / 255.0, alpha);
}

// CIE Lab, with l from 0 to 100, to sRGB. The inverse of the Lab curve gives XYZ as shares of the
// white point, which are then scaled by the D50 white, adapted to D65 and encoded.
Color fromLab(double l, double a, double b, double alpha)
{
    // kappa is the slope of the straight part near black and epsilon the share of white where the
    // cube takes over. Their product is 8, the lightness at which both formulas for y give the
    // same value.
    constexpr double kappa = 24389.0 / 27;
    constexpr double epsilon = 216.0 / 24389;
    const double fy = (l + 16) / 116;
    const double fx = fy + a / 500;
    const double fz = fy - b / 200;
    // x and z are tested on the cube itself, as there is no lightness of their own to compare; y
    // can use l directly.
    const double x = fx * fx * fx > epsilon ? fx * fx * fx : (116 * fx - 16) / kappa;
    const double y = l > kappa * epsilon ? fy * fy * fy : l / kappa;
    const double z = fz * fz * fz > epsilon ? fz * fz * fz : (116 * fz - 16) / kappa;
    // Scales the shares by the D50 white, written from its chromaticity 0.3457, 0.3585 with Y as
    // 1. For l of 100 and a and b of 0 the three shares are 1, so the result is the white itself.
    const Vector d50{x * 0.3457 / 0.3585, y, z * (1 - 0.3457 - 0.3585) / 0.3585};
    return fromXyzD65(times(d50ToD65, d50), alpha);
}

// Oklab, with l from 0 to 1, to sRGB: one matrix, a cube per component, a second matrix. Lightness
// 1 with a and b of 0 gives 1 in all three cone responses and so white.
Color fromOklab(double l, double a, double b, double alpha)
{
    Vector lms = times(oklabToLms, {l, a, b});
    // Plain multiplication keeps the sign of a negative response, which strong chroma can produce.
    for (double &v : lms)
        v = v * v * v;
    return fromLinear(times(lmsToLinearSrgb, lms), alpha);
}

// Hue in degrees, of any size or sign; saturation and lightness as shares from 0 to 1.
Color fromHsl(double hue, double saturation, double lightness, double alpha)
{
    // std::fmod keeps the sign of its first argument, so -90 stays -90 and needs the 360 added to
    // become 270. Without this k below could be negative and fall on the wrong part of the curve.
    hue = std::fmod(hue, 360);
    if (hue < 0)
        hue += 360;
    // One curve gives all three channels, shifted by n twelfths of the circle. For hue 120,
    // saturation 1 and lightness 0.5, a is 0.5: f(0) has k 4 and gives 0, f(8) has k 0 and gives
    // 1, f(4) has k 8 and gives 0, which is pure green.
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12);
        const double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return fromEncoded(f(0), f(8), f(4), alpha);
}

// Whiteness and blackness are shares, where 1 is 100%. The hue is ignored once they fill the whole
// colour.
Color fromHwb(double hue, double white, double black, double alpha)
{
    // With no room left for the hue the two shares are normalised to a grey: 60% white and 60%
    // black give 0.6 / 1.2, so 0.5. The test also ensures that the divisor is at least 1.
    if (white + black >= 1) {
        const double gray = white / (white + black);
        return fromEncoded(gray, gray, gray, alpha);
    }
    // The fully saturated colour of the hue, whose channels are then squeezed into the range
    // between white and 1 - black: with 20% of each, a channel of 1 becomes 0.8 and a channel of 0
    // becomes 0.2.
    Color pure = fromHsl(hue, 1, 0.5, alpha);
    for (double *c : {&pure.red, &pure.green, &pure.blue})
        *c = *c * (1 - white - black) + white;
    return pure;
}

// One component of a colour function: its number, or how a percentage or "none" counts.
struct Component
{
    // Unknown is a calculation of an acceptable type whose result cannot be computed here; its
    // value of 0 must not be used as a number.
    enum class Kind { Number, Percentage, Angle, None, Unknown };
    Kind kind = Kind::Number;
    // A percentage is kept as written, 50 for 50%, and an angle in degrees. None holds 0, so the
    // conversions can use it without a case of its own.
    double value = 0;
};

// Reads one token as a component, or nothing when the token can be none, such as a slash or a
// length. Whether the kind fits its place is decided later by accepts(), and ranges are left to
// the callers.
std::optional<Component> component(const Token &t)
{
    switch (t.kind) {
    case Token::Kind::Number:
        return Component{Component::Kind::Number, t.number};
    case Token::Kind::Percentage:
        return Component{Component::Kind::Percentage, t.number};
    case Token::Kind::Dimension: {
        // Angles are brought to degrees here, so 100grad and 0.25turn both become 90. Any other
        // unit makes the colour invalid.
        double degrees = 0;
        if (t.text.compare(u"deg", Qt::CaseInsensitive) == 0)
            degrees = t.number;
        else if (t.text.compare(u"grad", Qt::CaseInsensitive) == 0)
            degrees = t.number * 0.9;
        else if (t.text.compare(u"rad", Qt::CaseInsensitive) == 0)
            degrees = qRadiansToDegrees(t.number);
        else if (t.text.compare(u"turn", Qt::CaseInsensitive) == 0)
            degrees = t.number * 360;
        else
            return std::nullopt;
        return Component{Component::Kind::Angle, degrees};
    }
    case Token::Kind::Ident:
        if (t.isIdent(u"none"))
            return Component{Component::Kind::None, 0};
        return std::nullopt;
    case Token::Kind::Function: {
        if (!isMathFunction(t))
            return std::nullopt;
        // A calculation stands for the number, percentage or angle it computes.
        const std::optional<CssMath::Value> v = CssMath::read(t, CssMath::Percentages::None);
        if (!v)
            return std::nullopt;
        // The type is checked even when there is no value, so a calculation that gives a length is
        // refused instead of passing as unknown.
        Component c{Component::Kind::Number, v->value.value_or(0)};
        if (v->type.is(CssMath::Type::Percent))
            c.kind = Component::Kind::Percentage;
        else if (v->type.is(CssMath::Type::Angle))
            c.kind = Component::Kind::Angle;
        else if (!v->type.isNumber())
            return std::nullopt;
        // Replaces the kind set from the type, so from here on nothing tells whether the unknown
        // result is a number, a percentage or an angle.
        if (!v->value)
            c.kind = Component::Kind::Unknown;
        return c;
    }
    default:
        return std::nullopt;
    }
}

// The arguments of a function split at its commas, each as the text between them.
QList<QStringView> commaSeparated(const Tokens &tokens)
{
    // Each part is a view over the original text from the start of its first token to the end of
    // its last, spaces between them included. The tokens must therefore come from one tokenized
    // text, and that text has to outlive the parts.
    QList<QStringView> parts;
    qsizetype start = 0;
    // Runs one step past the last token so that the end closes the last part as a comma would. An
    // empty list thus gives one empty part, not none.
    for (qsizetype k = 0; k <= tokens.size(); ++k) {
        if (k < tokens.size() && tokens[k].kind != Token::Kind::Comma)
            continue;
        // Two commas in a row, or one at either end, leave an empty part. It is kept so that the
        // callers count it and refuse it, as no colour can be read from it.
        if (k == start) {
            parts.append(QStringView());
        } else {
            const QStringView first = tokens[start].whole;
            const QStringView last = tokens[k - 1].whole;
            parts.append(QStringView(first.data(), last.data() + last.size()));
        }
        start = k + 1;
    }
    return parts;
}

// color-mix([in <space> [<hue> hue]?,]? <colour> <percentage>?, <colour> <percentage>?),
// with a percentage from 0% to 100% before or after its colour.
bool validMix(const Tokens &tokens)
{
    // Splitting first lets the optional method be recognised by its leading "in"; what remains
    // must be exactly the two colours.
    QList<QStringView> parts = commaSeparated(tokens);
    Tokens method;
    if (!parts.isEmpty() && !CssTokens::tokenize(parts[0], method) && !method.isEmpty() &&
        method[0].isIdent(u"in")) {
        parts.removeFirst();
    } else {
        // Without a space, colours mix in oklab.
        method.clear();
        CssTokens::tokenize(u"in oklab", method);
    }
    if (parts.size() != 2 || method.size() < 2)
        return false;
    static constexpr QStringView rectangular[] = {
        u"srgb",    u"srgb-linear",  u"display-p3", u"display-p3-linear",
        u"a98-rgb", u"prophoto-rgb", u"rec2020",    u"lab",
        u"oklab",   u"xyz",          u"xyz-d50",    u"xyz-d65"};
    static constexpr QStringView polar[] = {u"hsl", u"hwb", u"lch", u"oklch"};
    const auto among = [](const Token &t, auto &names) {
        return std::any_of(std::begin(names), std::end(names),
                           [&t](QStringView n) { return t.isIdent(n); });
    };
    // Two tokens are "in" and a space of either sort. The longer form needs all four, as in "in
    // hsl longer hue", and only a polar space has a hue to take the long or short way round.
    if (method.size() == 2) {
        if (!among(method[1], rectangular) && !among(method[1], polar))
            return false;
    } else {
        static constexpr QStringView hues[] = {u"shorter", u"longer", u"increasing", u"decreasing"};
        if (method.size() != 4 || !among(method[1], polar) || !among(method[2], hues) ||
            !method[3].isIdent(u"hue"))
            return false;
    }
    for (const QStringView part : std::as_const(parts)) {
        Tokens t;
        if (CssTokens::tokenize(part, t) || t.isEmpty() || t.size() > 2)
            return false;
        qsizetype colour = 0;
        if (t.size() == 2) {
            // The percentage may stand on either side, so its index is found first and the colour
            // is the other one: for "red 30%" share is 1 and colour 0.
            const qsizetype share = t[0].kind == Token::Kind::Percentage ? 0 : 1;
            colour = 1 - share;
            const std::optional<Component> c = component(t[share]);
            // A share that cannot be computed passes, as its range cannot be checked; a known one
            // may be 0 and 100 themselves.
            if (!c ||
                (c->kind != Component::Kind::Percentage && c->kind != Component::Kind::Unknown) ||
                (c->kind == Component::Kind::Percentage && (c->value < 0 || c->value > 100)))
                return false;
        }
        // Calls back into the public entry, so a colour of a mix may itself be a mix or another
        // function.
        if (!parse(t[colour].whole))
            return false;
    }
    return true;
}

// The channel keywords of a relative colour of each function.
QStringView channelNames(const QString &function, const Tokens &tokens)
{
    // An empty result means that the function has no relative form, or that color() lacks its
    // space, and makes validRelative() refuse it. The names are separated by single spaces because
    // the caller splits them there.
    if (function == u"rgb" || function == u"rgba")
        return u"r g b";
    if (function == u"hsl" || function == u"hsla")
        return u"h s l";
    if (function == u"hwb")
        return u"h w b";
    if (function == u"lab" || function == u"oklab")
        return u"l a b";
    if (function == u"lch" || function == u"oklch")
        return u"l c h";
    // color(from <colour> <space> ...): the space follows the colour.
    if (function == u"color" && tokens.size() > 2)
        return tokens[2].isIdent(u"xyz") || tokens[2].isIdent(u"xyz-d50") ||
                       tokens[2].isIdent(u"xyz-d65")
                   ? u"x y z"
                   : u"r g b";
    return {};
}

// rgb(from <colour> r g b / alpha) and the like: an origin colour, then channels that are
// the origin's channel keywords, numbers, percentages, angles, none or calculations.
bool validRelative(const QString &function, const Tokens &tokens)
{
    // The caller has already matched tokens[0] as "from", so the origin colour is at index 1.
    if (tokens.size() < 2 || !parse(tokens[1].whole))
        return false;
    const QStringView names = channelNames(function, tokens);
    if (names.isEmpty())
        return false;
    // Index of the first channel: after "from" and the origin, and in color() after the space as
    // well.
    qsizetype first = 2;
    if (function == u"color") {
        static constexpr QStringView spaces[] = {
            u"srgb",         u"srgb-linear", u"display-p3", u"display-p3-linear", u"a98-rgb",
            u"prophoto-rgb", u"rec2020",     u"xyz",        u"xyz-d50",           u"xyz-d65"};
        if (tokens.size() < 3 || std::none_of(std::begin(spaces), std::end(spaces),
                                              [&](QStringView n) { return tokens[2].isIdent(n); }))
            return false;
        first = 3;
    }
    // Three channels, or five tokens with a slash and an alpha. For rgb(from red r g b / alpha)
    // there are seven tokens, first is 2, count is 5 and the slash stands at index 5.
    const qsizetype count = tokens.size() - first;
    if (count != 3 && !(count == 5 && tokens[first + 3].kind == Token::Kind::Slash))
        return false;
    for (qsizetype k = first; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        // The slash, whose place was checked above; with three channels the loop ends before this
        // index.
        if (k == first + 3)
            continue;
        if (t.kind == Token::Kind::Ident) {
            // Channel keywords may appear in any order and more than once, as in "b g r", and also
            // as the alpha.
            const bool channel =
                !t.isIdent(u"alpha") && names.split(u' ').contains(t.name.toLower());
            if (!channel && !t.isIdent(u"alpha") && !t.isIdent(u"none"))
                return false;
            continue;
        }
        // A calculation may name the channels, which only the origin gives.
        if (isMathFunction(t))
            continue;
        if (!component(t))
            return false;
    }
    return true;
}

// What a component may be, and what 100% of it is.
enum Accepts { Num = 1, Pct = 2, Angle = 4, None = 8 };

// allowed is a combination of Accepts bits, so each caller states per channel which kinds it
// takes.
bool accepts(const Component &c, int allowed)
{
    switch (c.kind) {
    case Component::Kind::Number:
        return allowed & Num;
    case Component::Kind::Percentage:
        return allowed & Pct;
    case Component::Kind::Angle:
        return allowed & Angle;
    case Component::Kind::None:
        return allowed & None;
    case Component::Kind::Unknown:
        // Nothing can be held against a calculation without a result. The callers look at
        // Arguments::unknown after these checks and give a contextual colour instead of reading
        // its value.
        return true;
    }
    return false;
}

// A component scaled: a percentage as a share of full, a number as it is.
double scaled(const Component &c, double full)
{
    // With a full of 255, 50% gives 127.5 while the number 50 stays 50. Nothing is clamped here.
    return c.kind == Component::Kind::Percentage ? c.value / 100 * full : c.value;
}

// The split arguments of one colour function, before any check of what its channels may be; only
// the alpha has been checked by then.
struct Arguments
{
    std::array<Component, 3> channels;
    // Stays at 1, opaque, when the function names no alpha.
    Component alpha{Component::Kind::Number, 1};
    // Set when the arguments are separated by commas; the callers apply the stricter rules of that
    // syntax to it.
    bool legacy = false;
    // Set when at least one component, the alpha included, is a calculation without a result. The
    // channels must then not be converted.
    bool unknown = false;
};

// The arguments of a colour function: three channels and an optional alpha, separated by
// spaces and "/", or (where legacy is allowed) by commas.
std::optional<Arguments> readArguments(const Tokens &tokens, qsizetype first, bool legacyAllowed)
{
    Arguments args;
    // Looks only at the function's own commas: a nested calculation is a single token with its
    // arguments inside, so the comma in max(1, 2) does not select the legacy syntax.
    const bool commas = std::any_of(tokens.begin() + first, tokens.end(),
                                    [](const Token &t) { return t.kind == Token::Kind::Comma; });
    QVarLengthArray<const Token *, 4> values;
    if (commas) {
        if (!legacyAllowed)
            return std::nullopt;
        args.legacy = true;
        // Values stand at every second place with commas between them. Leading, doubled and
        // trailing commas are refused, and so is a slash: in "255, 0, 0 / 0.5" the token after the
        // third value is not a comma.
        for (qsizetype k = first; k < tokens.size(); k += 2) {
            if (tokens[k].kind == Token::Kind::Comma)
                return std::nullopt;
            values.append(&tokens[k]);
            if (k + 1 < tokens.size() &&
                (tokens[k + 1].kind != Token::Kind::Comma || k + 2 >= tokens.size()))
                return std::nullopt;
        }
        if (values.size() != 3 && values.size() != 4)
            return std::nullopt;
    } else {
        const qsizetype count = tokens.size() - first;
        if (count == 3) {
            for (qsizetype k = first; k < tokens.size(); ++k)
                values.append(&tokens[k]);
        } else if (count == 5 && tokens[first + 3].kind == Token::Kind::Slash) {
            for (qsizetype k : {first, first + 1, first + 2, first + 4})
                values.append(&tokens[k]);
        } else {
            return std::nullopt;
        }
    }
    for (qsizetype k = 0; k < values.size(); ++k) {
        const std::optional<Component> c = component(*values[k]);
        // The comma syntax does not take "none".
        if (!c || (args.legacy && c->kind == Component::Kind::None))
            return std::nullopt;
        if (c->kind == Component::Kind::Unknown)
            args.unknown = true;
        if (k < 3)
            args.channels[size_t(k)] = *c;
        else
            args.alpha = *c;
    }
    // Leaves out angles, so an alpha of 90deg makes the colour invalid.
    if (!accepts(args.alpha, Num | Pct | None))
        return std::nullopt;
    return args;
}

// "none" counts as 0 and so as transparent, while a percentage is a share of 1. Values outside 0
// to 1 pass through, as fromEncoded() clips them.
double alphaOf(const Arguments &args)
{
    return args.alpha.kind == Component::Kind::None ? 0 : scaled(args.alpha, 1);
}

// No conversion is needed: component() has turned angles into degrees, a plain number already
// means degrees, and "none" holds 0. Percentages must have been refused by accepts() before this.
double hueOf(const Component &c)
{
    return c.value;
}

// The answer for a colour that is valid but whose channels cannot be known here. Its channels
// carry no meaning, so callers have to test the kind before using them.
std::optional<Color> contextual()
{
    return Color{Color::Kind::Contextual};
}

// Handles the forms with arguments of their own first, as readArguments() would refuse them, and
// then the functions with three channels. In those, the kinds are checked before unknown is looked
// at, so an invalid colour is not reported as contextual.
std::optional<Color> parseFunction(const Token &function)
{
    Tokens tokens;
    if (CssTokens::tokenize(function.arguments, tokens))
        return std::nullopt;
    const QString name = function.text.toString().toLower();
    // Relative colours and mixes are valid, with a value that the page decides.
    if (name == u"color-mix")
        return validMix(tokens) ? contextual() : std::nullopt;
    if (name == u"light-dark") {
        const QList<QStringView> parts = commaSeparated(tokens);
        // An empty part has no token, so parse() refuses it and light-dark(red,) is invalid.
        if (parts.size() != 2 || !parse(parts[0]) || !parse(parts[1]))
            return std::nullopt;
        return contextual();
    }
    if (!tokens.isEmpty() && tokens[0].isIdent(u"from"))
        return validRelative(name, tokens) ? contextual() : std::nullopt;
    // Black or white, whichever contrasts more with the colour.
    if (name == u"contrast-color") {
        if (tokens.size() != 1)
            return std::nullopt;
        const std::optional<Color> c = parse(tokens[0].whole);
        // Tells a valid colour without channels, such as currentcolor, from text that is no colour
        // at all.
        if (!c || c->kind != Color::Kind::Rgb)
            return c ? contextual() : std::nullopt;
        // contrastRatio() ignores the alpha, so a translucent colour is first laid over white.
        const Color opaque = composite(*c, Color{Color::Kind::Rgb, 1, 1, 1, 1});
        const Color white{Color::Kind::Rgb, 1, 1, 1, 1};
        const Color black{Color::Kind::Rgb, 0, 0, 0, 1};
        // A tie goes to black. For yellow, with a luminance of about 0.93, white gives a ratio
        // near 1.07 and black one near 19.6, so the answer is black.
        return contrastRatio(opaque, white) > contrastRatio(opaque, black) ? white : black;
    }

    const int channel = Num | Pct | None;
    const int hue = Num | Angle | None;
    if (name == u"rgb" || name == u"rgba") {
        const std::optional<Arguments> a = readArguments(tokens, 0, true);
        if (!a)
            return std::nullopt;
        for (const Component &c : a->channels) {
            if (!accepts(c, channel))
                return std::nullopt;
            // The legacy syntax takes three numbers or three percentages.
            if (a->legacy && c.kind != a->channels[0].kind)
                return std::nullopt;
        }
        if (a->unknown)
            return contextual();
        // Numbers count from 0 to 255 and percentages of 255, so 128 becomes about 0.502 and 50%
        // exactly 0.5.
        return fromEncoded(scaled(a->channels[0], 255) / 255, scaled(a->channels[1], 255) / 255,
                           scaled(a->channels[2], 255) / 255, alphaOf(*a));
    }
    if (name == u"hsl" || name == u"hsla" || name == u"hwb") {
        const bool hwb = name == u"hwb";
        const std::optional<Arguments> a = readArguments(tokens, 0, !hwb);
        if (!a || !accepts(a->channels[0], hue))
            return std::nullopt;
        // The legacy syntax takes percentages for saturation and lightness.
        const int part = a->legacy ? Pct : channel;
        if (!accepts(a->channels[1], part) || !accepts(a->channels[2], part))
            return std::nullopt;
        if (a->unknown)
            return contextual();
        // Saturation in hsl, whiteness in hwb. A percentage and a plain number mean the same here:
        // 50% and 50 both give 0.5.
        const double first = std::max(0.0, scaled(a->channels[1], 100)) / 100;
        const double second = scaled(a->channels[2], 100) / 100;
        // The upper limits apply to hsl alone. For hwb a sum above 1 is meaningful, as fromHwb()
        // scales it back into a grey.
        return hwb ? fromHwb(hueOf(a->channels[0]), first, second, alphaOf(*a))
                   : fromHsl(hueOf(a->channels[0]), std::min(first, 1.0),
                             std::clamp(second, 0.0, 1.0), alphaOf(*a));
    }
    if (name == u"lab" || name == u"lch" || name == u"oklab" || name == u"oklch") {
        const std::optional<Arguments> a = readArguments(tokens, 0, false);
        if (!a)
            return std::nullopt;
        // True for lch and oklch, where the second channel is a chroma and the third a hue instead
        // of the a and b axes.
        const bool polar = name.endsWith(u'h');
        if (!accepts(a->channels[0], channel) || !accepts(a->channels[1], channel) ||
            !accepts(a->channels[2], polar ? hue : channel))
            return std::nullopt;
        if (a->unknown)
            return contextual();
        const bool ok = name.startsWith(u"ok");
        // Lightness runs to 1 in the ok spaces and to 100 in the others, so 50% is 0.5 or 50. It
        // is clamped because values beyond black and white have no meaning.
        const double l = std::clamp(scaled(a->channels[0], ok ? 1 : 100), 0.0, ok ? 1.0 : 100.0);
        // What 100% stands for differs: 0.4 for chroma and axes in the ok spaces, 150 for the
        // chroma of lch and 125 for the axes of lab.
        double x = scaled(a->channels[1], polar ? (ok ? 0.4 : 150) : (ok ? 0.4 : 125));
        double y = polar ? 0 : scaled(a->channels[2], ok ? 0.4 : 125);
        if (polar) {
            // Turns chroma and hue into the two axes. oklch(0.7 50% 90) has a chroma of 0.2 and so
            // gives x near 0 and y 0.2. A negative chroma becomes 0, as it would otherwise point
            // to the opposite hue.
            const double chroma = std::max(0.0, x);
            const double h = qDegreesToRadians(hueOf(a->channels[2]));
            x = chroma * std::cos(h);
            y = chroma * std::sin(h);
        }
        return ok ? fromOklab(l, x, y, alphaOf(*a)) : fromLab(l, x, y, alphaOf(*a));
    }
    if (name == u"color") {
        if (tokens.isEmpty() || tokens[0].kind != Token::Kind::Ident)
            return std::nullopt;
        const QString space = tokens[0].name.toLower();
        // Starts at 1 to step over the name of the space.
        const std::optional<Arguments> a = readArguments(tokens, 1, false);
        if (!a)
            return std::nullopt;
        for (const Component &c : a->channels) {
            if (!accepts(c, channel))
                return std::nullopt;
        }
        // In each of these spaces 100% is 1, the xyz ones included. The values are not clamped, as
        // a colour may lie outside its own space and is clipped only after conversion to sRGB.
        const Vector v{scaled(a->channels[0], 1), scaled(a->channels[1], 1),
                       scaled(a->channels[2], 1)};
        const double alpha = alphaOf(*a);
        // Applies a space's decoding curve to each channel; the forms that are already linear skip
        // it.
        const auto decoded = [&v](auto transfer) {
            return Vector{transfer(v[0]), transfer(v[1]), transfer(v[2])};
        };
        std::optional<Color> result;
        if (space == u"srgb") {
            result = fromEncoded(v[0], v[1], v[2], alpha);
        } else if (space == u"srgb-linear") {
            result = fromLinear(v, alpha);
        } else if (space == u"display-p3") {
            // Display P3 shares the sRGB curve and differs in its primaries, so only the matrix is
            // its own.
            result = fromXyzD65(times(p3ToXyz, decoded(srgbDecode)), alpha);
        } else if (space == u"display-p3-linear") {
            result = fromXyzD65(times(p3ToXyz, v), alpha);
        } else if (space == u"a98-rgb") {
            result =
                fromXyzD65(times(a98ToXyz, decoded([](double c) {
                                     // A plain power of about 2.2 without a straight part near 0;
                                     // the sign is handled as in srgbDecode().
                                     return std::copysign(std::pow(std::abs(c), 563.0 / 256), c);
                                 })),
                           alpha);
        } else if (space == u"prophoto-rgb") {
            const Vector linear = decoded([](double c) {
                const double a = std::abs(c);
                // The straight part and the power meet at 16/512, where both give 1/512.
                return std::copysign(a <= 16.0 / 512 ? a / 16 : std::pow(a, 1.8), c);
            });
            result = fromXyzD65(times(d50ToD65, times(prophotoToXyzD50, linear)), alpha);
        } else if (space == u"rec2020") {
            const Vector linear = decoded([](double c) {
                constexpr double alpha2020 = 1.09929682680944;
                constexpr double beta = 0.018053968510807;
                const double a = std::abs(c);
                // The curve is straight up to beta * 4.5, about 0.081, where both forms give beta.
                return std::copysign(
                    a < beta * 4.5 ? a / 4.5 : std::pow((a + alpha2020 - 1) / alpha2020, 1 / 0.45),
                    c);
            });
            result = fromXyzD65(times(rec2020ToXyz, linear), alpha);
        } else if (space == u"xyz" || space == u"xyz-d65") {
            // Plain xyz means the D65 white, so no adaptation is needed.
            result = fromXyzD65(v, alpha);
        } else if (space == u"xyz-d50") {
            result = fromXyzD65(times(d50ToD65, v), alpha);
        } else {
            return std::nullopt;
        }
        // Comes after the choice of the space, so an unlisted space is refused even when a
        // component is unknown. The result computed from placeholder values is dropped here.
        if (a->unknown)
            return contextual();
        return result;
    }
    return std::nullopt;
}

// Takes the digits without the "#". Empty text and a number too large for 32 bits fail in
// toUInt(), which would also take a sign, hence the separate test for it.
std::optional<Color> parseHash(QStringView hex)
{
    bool ok = false;
    const quint32 n = hex.toUInt(&ok, 16);
    if (!ok || hex.startsWith(u'+') || hex.startsWith(u'-'))
        return std::nullopt;
    // Digit k counted from the right, doubled: multiplying by 17 turns 0xf into 0xff and 0x8 into
    // 0x88, so #f80 becomes 0xff8800.
    const auto nibble = [n](int k) { return ((n >> (4 * k)) & 0xf) * 17; };
    switch (hex.size()) {
    case 3:
        return fromRgbValue(nibble(2) << 16 | nibble(1) << 8 | nibble(0));
    case 4:
        // The last digit is the alpha, so the colour digits sit one place higher than in the short
        // form without it.
        return fromRgbValue(nibble(3) << 16 | nibble(2) << 8 | nibble(1), nibble(0) / 255.0);
    case 6:
        return fromRgbValue(n);
    case 8:
        // The lowest byte is the alpha: #ff000080 is red with 128/255, about 0.502.
        return fromRgbValue(n >> 8, (n & 0xff) / 255.0);
    default:
        return std::nullopt;
    }
}

// Case does not matter. The two keywords tested first are not in the table: transparent is black
// with an alpha of 0, and currentcolor has a kind of its own because it depends on the element.
std::optional<Color> parseKeyword(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == u"transparent")
        return Color{Color::Kind::Rgb, 0, 0, 0, 0};
    if (lower == u"currentcolor")
        return Color{Color::Kind::CurrentColor};
    const auto named = std::lower_bound(
        std::begin(namedColors), std::end(namedColors), lower,
        [](const NamedColor &c, const QString &key) { return c.name < QStringView(key); });
    // lower_bound gives the first name that is not less than the key, which for an unlisted word
    // is some other colour, so equality has to be checked.
    if (named != std::end(namedColors) && named->name == lower)
        return fromRgbValue(named->rgb);
    // Searched from front to back, so this list needs no order. These names are valid but get no
    // channels, as the desktop picks them.
    if (std::find(std::begin(systemColors), std::end(systemColors), lower) !=
        std::end(systemColors))
        return contextual();
    return std::nullopt;
}

} // namespace

// A true result of tokenize() means that the text could not be read. Requiring a single token
// refuses empty text and anything trailing, such as "red blue", while a whole function with its
// arguments counts as one token.
std::optional<Color> parse(QStringView value)
{
    Tokens tokens;
    if (CssTokens::tokenize(value, tokens) || tokens.size() != 1)
        return std::nullopt;
    const Token &t = tokens[0];
    switch (t.kind) {
    case Token::Kind::Hash:
        // A hash token can hold any name, such as #main, so the digits are checked before the
        // conversion.
        for (const QChar c : t.name) {
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                return std::nullopt;
        }
        return parseHash(t.name);
    case Token::Kind::Ident:
        return parseKeyword(t.name);
    case Token::Kind::Function:
        return parseFunction(t);
    default:
        return std::nullopt;
    }
}

// Weighted sum of the linear-light channels, from 0 for black to 1 for white. The alpha is
// ignored, and a colour without known channels gives no meaningful result.
double relativeLuminance(const Color &c)
{
    return 0.2126 * srgbDecode(c.red) + 0.7152 * srgbDecode(c.green) + 0.0722 * srgbDecode(c.blue);
}

// Lays top over bottom, mixing the encoded channels as they stand: black with an alpha of 0.5 over
// white gives 0.5 in each. The bottom is taken as opaque, its own alpha is not read, and so the
// result has an alpha of 1.
Color composite(const Color &top, const Color &bottom)
{
    const double a = top.alpha;
    return Color{Color::Kind::Rgb, top.red * a + bottom.red * (1 - a),
                 top.green * a + bottom.green * (1 - a), top.blue * a + bottom.blue * (1 - a), 1};
}

// The order of the two colours does not matter, as the lighter one is put on top. The ratio runs
// from 1 for equal luminances to 1.05 / 0.05, so 21, for black and white. Translucent colours
// should go through composite() first.
double contrastRatio(const Color &a, const Color &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace CssColor4

} // namespace orvanta::css
