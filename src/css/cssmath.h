#pragma once
#include "csstokens.h"
#include "layers.h"

#include <array>
#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

// The math functions of CSS (calc(), min(), clamp(), round(), sin(), pow(), progress() ...)
// as a browser reads them: each is checked by the type of what it computes, and evaluated
// where the page does not decide its value.
namespace CssMath {

// The sizes that the relative units of an element stand for, in pixels.
struct Context
{
    double em = 16;
    double rem = 16;
    // What 100% is, for the properties whose percentages are lengths.
    double percent = 16;
    double ex = 8;
    double ch = 8;
    double cap = 16;
    double ic = 16;
};

// What a property makes of a percentage inside a math function.
enum class Percentages {
    None,   // refused
    Length, // a share of Context::percent
};

// The type of a calculation: the power of each base unit (a length over a length is a
// number, a length times a length an area).
struct Type
{
    enum Base { Length, Angle, Time, Frequency, Resolution, Percent, Bases };
    std::array<int, Bases> powers{};

    bool isNumber() const;
    // Exactly one base to the power 1.
    bool is(Base base) const;
    bool operator==(const Type &) const = default;
};

struct Value
{
    Type type;
    // In px, deg, s, Hz or dppx; nothing where the page decides it (a viewport unit, a
    // variable, the element's place among its siblings).
    std::optional<double> value;
};

// Reads the math function t (the whole token): its type and value, or nothing when a
// browser drops it; then *why says what is wrong, as a text of the context "RuleCheck".
std::optional<Value> read(const CssTokens::Token &t, Percentages percentages,
                          const Context &context = {}, const char **why = nullptr);

// Whether t is one of the math functions.
bool isMathFunction(const CssTokens::Token &t);

// A length unit in pixels for the context; nothing for a unit the page decides (vw, lh,
// cqi ...) and for a unit that is no length.
std::optional<double> lengthUnitPx(QStringView unit, const Context &context);
// Whether unit names a length.
bool isLengthUnit(QStringView unit);

} // namespace CssMath

} // namespace orvanta::css
