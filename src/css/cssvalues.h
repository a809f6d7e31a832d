#pragma once
#include "cssmath.h"
#include "layers.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

// The grammars of the font properties that a style rule writes, as browsers apply them.
namespace CssValues {

// Why a browser drops the declaration property:value, as a translatable text of the
// context "RuleCheck"; nullptr when it keeps it. A property the program does not write
// is kept.
const char *whyDropped(QStringView property, QStringView value);

// The largest font size a browser draws text at, in pixels: Chromium draws a larger one
// at this size.
inline constexpr double largestFontSizePx = 10000;
// The largest length a browser lays out, in pixels (Chromium's layout unit: 1/64 pixel in
// 32 bits); a longer line height, spacing or line thickness is laid out at this length.
inline constexpr double largestLengthPx = 2147483647.0 / 64;

// The font size in pixels that a kept font-size value gives, with the browser default of
// 16 px as the parent's size; nothing when the page decides it (a viewport unit, a
// variable, a calculation). Infinite for a number beyond a double's range (1e999px) and for
// a size whose pixels overflow one.
std::optional<double> fontSizePx(QStringView value);
// The same against a parent whose font size and face give the units: em, %, ex, ch, cap and
// ic are the parent's.
std::optional<double> fontSizePx(QStringView value, const CssMath::Context &parent);
// Whether the value holds a function that the page fills in when it is drawn (var(), env(),
// attr()): a browser keeps such a value when it reads it.
bool holdsSubstitution(QStringView value);
// The weight, 1 to 1000, that a kept font-weight value gives against the default 400.
double fontWeight(QStringView value);

struct FamilyEntry
{
    // Quoted names as they stand between the quotes; unquoted ones with their spaces
    // joined to one.
    QString name;
    // An unquoted generic family keyword, in lower case in name.
    bool generic = false;
};

// The entries of a font-family value, read as leniently as can be (also when a browser
// would drop it).
QList<FamilyEntry> fontFamilyEntries(QStringView value);

// What a browser loses after a value that Save writes into a rule line, "value;": a
// trailing backslash escapes the ";", so that the next declaration joins the value; an
// unclosed bracket or quote takes in the rest of the rule and every rule line after it.
enum class Loss { Nothing, NextDeclaration, Rest };
Loss lossAfter(QStringView value);

// The value without a trailing "!important".
QStringView withoutImportant(QStringView value);

// Whether the value is revert or revert-layer, which give the element back its own default:
// the sheet's rules stand in no layer of their own.
bool revertsToElement(QStringView value);

} // namespace CssValues

} // namespace orvanta::css
