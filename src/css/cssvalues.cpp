#include "cssvalues.h"

#include "csscolor.h"
#include "csstokens.h"
#include "fontcatalogue.h"
#include "layers.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace orvanta::css {

using namespace orvanta::model;

using CssTokens::isCssWideKeyword;
using CssTokens::isMathFunction;
using CssTokens::Token;
using CssTokens::Tokens;

namespace CssValues {

namespace {

const char *const emptyValue = QT_TRANSLATE_NOOP("RuleCheck", "The value is empty.");
const char *const unitless =
    QT_TRANSLATE_NOOP("RuleCheck", "A number other than 0 needs a unit, such as 12pt or 16px.");
const char *const negativeSize = QT_TRANSLATE_NOOP("RuleCheck", "The value cannot be negative.");
const char *const badSize =
    QT_TRANSLATE_NOOP("RuleCheck", "A font size is a keyword such as medium or larger, a length "
                                   "such as 12pt, or a percentage.");
const char *const badWeight = QT_TRANSLATE_NOOP(
    "RuleCheck", "A font weight is normal, bold, bolder, lighter or a number from 1 to 1000.");
const char *const badStyle =
    QT_TRANSLATE_NOOP("RuleCheck", "A font style is normal, italic, or oblique with an optional "
                                   "angle from -90deg to 90deg.");
const char *const badDecoration = QT_TRANSLATE_NOOP(
    "RuleCheck", "A text decoration takes at most one each of a line (none, underline, overline, "
                 "line-through), a style (solid, double, dotted, dashed, wavy), a colour and a "
                 "thickness.");
const char *const badLineHeight =
    QT_TRANSLATE_NOOP("RuleCheck", "A line height is normal, a number, a length or a percentage.");
const char *const badSpacing =
    QT_TRANSLATE_NOOP("RuleCheck", "A spacing is normal, a length such as 1px or a percentage; "
                                   "negative values are allowed.");
const char *const spaceBeforeUnit = QT_TRANSLATE_NOOP(
    "RuleCheck", "A space stands between the number and its unit: write 12px, not 12 px.");
const char *const decimalComma =
    QT_TRANSLATE_NOOP("RuleCheck", "A decimal is written with a point: 1.5, not 1,5.");
const char *const unknownUnit = QT_TRANSLATE_NOOP(
    "RuleCheck", "The unit is not one CSS knows; a length takes a unit such as px, pt, em or rem.");
const char *const notALength = QT_TRANSLATE_NOOP(
    "RuleCheck", "The calculation does not give a length, as calc(1em + 2px) does.");
const char *const notANumber = QT_TRANSLATE_NOOP(
    "RuleCheck", "The calculation does not give a plain number, as calc(400 + 100) does.");
const char *const notAnAngle = QT_TRANSLATE_NOOP(
    "RuleCheck", "The calculation does not give an angle, as calc(10deg * 2) does.");
const char *const notALineHeight = QT_TRANSLATE_NOOP(
    "RuleCheck", "The calculation gives neither a number nor a length, as calc(1.2 * 1.5) or "
                 "calc(1em + 4px) do.");
const char *const badVariable = QT_TRANSLATE_NOOP(
    "RuleCheck", "var() takes the name of a custom property, which starts with two hyphens, as "
                 "in var(--size).");
const char *const badColor =
    QT_TRANSLATE_NOOP("RuleCheck", "Not a CSS colour: use a colour name, #rgb, #rrggbb or a "
                                   "function such as rgb(), hsl() or oklch().");
const char *const emptyFamily = QT_TRANSLATE_NOOP("RuleCheck", "The font list has an empty entry.");
const char *const unquotedName = QT_TRANSLATE_NOOP(
    "RuleCheck", "An unquoted font name must be made of CSS identifiers (no digit at the start "
                 "of a word, no punctuation but \"-\" and \"_\"); put the name in quotes.");
const char *const reservedName = QT_TRANSLATE_NOOP(
    "RuleCheck", "A word such as inherit, initial or default cannot name a font unquoted; put "
                 "the name in quotes.");
const char *const genericNotAlone = QT_TRANSLATE_NOOP(
    "RuleCheck", "A generic family such as serif stands alone between commas; put a font name "
                 "that starts with it in quotes.");

// The px in one unit, for the units whose size does not depend on the page; 0 for other
// length units; -1 for a unit that is no length.
double pxPerUnit(QStringView unit)
{
    struct Unit
    {
        QStringView name;
        double px;
    };
    static constexpr Unit units[] = {
        {u"px", 1},    {u"cm", 96 / 2.54}, {u"mm", 96 / 25.4}, {u"q", 96 / 101.6},
        {u"in", 96},   {u"pt", 96.0 / 72}, {u"pc", 16},        {u"em", 16},
        {u"rem", 16},  {u"ex", 0},         {u"rex", 0},        {u"cap", 0},
        {u"rcap", 0},  {u"ch", 0},         {u"rch", 0},        {u"ic", 0},
        {u"ric", 0},   {u"lh", 0},         {u"rlh", 0},        {u"vw", 0},
        {u"vh", 0},    {u"vi", 0},         {u"vb", 0},         {u"vmin", 0},
        {u"vmax", 0},  {u"svw", 0},        {u"svh", 0},        {u"svi", 0},
        {u"svb", 0},   {u"svmin", 0},      {u"svmax", 0},      {u"lvw", 0},
        {u"lvh", 0},   {u"lvi", 0},        {u"lvb", 0},        {u"lvmin", 0},
        {u"lvmax", 0}, {u"dvw", 0},        {u"dvh", 0},        {u"dvi", 0},
        {u"dvb", 0},   {u"dvmin", 0},      {u"dvmax", 0},      {u"cqw", 0},
        {u"cqh", 0},   {u"cqi", 0},        {u"cqb", 0},        {u"cqmin", 0},
        {u"cqmax", 0},
    };
    for (const Unit &u : units) {
        if (unit.compare(u.name, Qt::CaseInsensitive) == 0)
            return u.px;
    }
    return -1;
}

bool isLength(const Token &t)
{
    return (t.kind == Token::Kind::Dimension && pxPerUnit(t.text) >= 0) ||
           (t.kind == Token::Kind::Number && t.number == 0);
}

// Why a single length-like token is refused: for lengths, percentages when allowed, and a
// sign when negative values are not.
// Why the math function t does not give a value of the type that is_ accepts.
template <typename Accepts>
const char *checkMath(const Token &t, CssMath::Percentages percentages, Accepts is_,
                      const char *otherwise)
{
    const char *why = nullptr;
    const std::optional<CssMath::Value> value = CssMath::read(t, percentages, {}, &why);
    if (!value)
        return why;
    return is_(value->type) ? nullptr : otherwise;
}

const char *checkLengthMath(const Token &t, bool percentage)
{
    return checkMath(
        t, percentage ? CssMath::Percentages::Length : CssMath::Percentages::None,
        [](const CssMath::Type &type) { return type.is(CssMath::Type::Length); }, notALength);
}

const char *checkLength(const Token &t, bool percentage, bool negative, const char *otherwise)
{
    // A calculation out of range is clamped, not dropped.
    if (isMathFunction(t))
        return checkLengthMath(t, percentage);
    if (t.kind == Token::Kind::Number && t.number != 0)
        return unitless;
    const bool fits = isLength(t) || (percentage && t.kind == Token::Kind::Percentage);
    if (!fits)
        return t.kind == Token::Kind::Dimension && pxPerUnit(t.text) < 0 ? unknownUnit : otherwise;
    if (!negative && t.number < 0)
        return negativeSize;
    return nullptr;
}

constexpr QStringView absoluteSizes[] = {u"xx-small", u"x-small", u"small",    u"medium",
                                         u"large",    u"x-large", u"xx-large", u"xxx-large"};
constexpr double absoluteSizePx[] = {9, 10, 13, 16, 18, 24, 32, 48};

// The mistakes of a length that are easy to name: a space before the unit, a decimal comma.
const char *plainMistake(const Tokens &t)
{
    if (t.size() == 2 && t[0].kind == Token::Kind::Number && t[1].kind == Token::Kind::Ident &&
        pxPerUnit(t[1].name) >= 0)
        return spaceBeforeUnit;
    if (t.size() == 2 && t[0].kind == Token::Kind::Number && t[1].kind == Token::Kind::Delim &&
        t[1].text == u"%")
        return spaceBeforeUnit;
    if (t.size() == 3 && t[0].kind == Token::Kind::Number && t[0].integer &&
        t[1].kind == Token::Kind::Comma &&
        (t[2].kind == Token::Kind::Number || t[2].kind == Token::Kind::Dimension ||
         t[2].kind == Token::Kind::Percentage) &&
        t[2].number >= 0 && !t[2].whole.startsWith(u'+'))
        return decimalComma;
    return nullptr;
}

const char *checkFontSize(const Tokens &t)
{
    if (const char *why = plainMistake(t))
        return why;
    if (t.size() != 1)
        return badSize;
    for (const QStringView keyword : absoluteSizes) {
        if (t[0].isIdent(keyword))
            return nullptr;
    }
    if (t[0].isIdent(u"larger") || t[0].isIdent(u"smaller") || t[0].isIdent(u"math"))
        return nullptr;
    return checkLength(t[0], true, false, badSize);
}

const char *checkFontWeight(const Tokens &t)
{
    if (t.size() != 1)
        return badWeight;
    const Token &w = t[0];
    if (w.isIdent(u"normal") || w.isIdent(u"bold") || w.isIdent(u"bolder") || w.isIdent(u"lighter"))
        return nullptr;
    if (isMathFunction(w))
        return checkMath(
            w, CssMath::Percentages::None,
            [](const CssMath::Type &type) { return type.isNumber(); }, notANumber);
    if (w.kind == Token::Kind::Number && w.number >= 1 && w.number <= 1000)
        return nullptr;
    return badWeight;
}

// An angle in degrees, or nothing when the token is no angle.
std::optional<double> angleDegrees(const Token &t)
{
    if (t.kind != Token::Kind::Dimension)
        return std::nullopt;
    if (t.text.compare(u"deg", Qt::CaseInsensitive) == 0)
        return t.number;
    if (t.text.compare(u"grad", Qt::CaseInsensitive) == 0)
        return t.number * 0.9;
    if (t.text.compare(u"rad", Qt::CaseInsensitive) == 0)
        return t.number * 180 / M_PI;
    if (t.text.compare(u"turn", Qt::CaseInsensitive) == 0)
        return t.number * 360;
    return std::nullopt;
}

const char *checkFontStyle(const Tokens &t)
{
    if (t.size() == 1 &&
        (t[0].isIdent(u"normal") || t[0].isIdent(u"italic") || t[0].isIdent(u"oblique")))
        return nullptr;
    if (t.size() == 2 && t[0].isIdent(u"oblique")) {
        if (isMathFunction(t[1]))
            return checkMath(
                t[1], CssMath::Percentages::None,
                [](const CssMath::Type &type) { return type.is(CssMath::Type::Angle); },
                notAnAngle);
        const std::optional<double> angle = angleDegrees(t[1]);
        if (angle && *angle >= -90 && *angle <= 90)
            return nullptr;
    }
    return badStyle;
}

bool isDecorationLine(const Token &t)
{
    return t.isIdent(u"underline") || t.isIdent(u"overline") || t.isIdent(u"line-through") ||
           t.isIdent(u"blink");
}

bool isDecorationStyle(const Token &t)
{
    return t.isIdent(u"solid") || t.isIdent(u"double") || t.isIdent(u"dotted") ||
           t.isIdent(u"dashed") || t.isIdent(u"wavy");
}

// The text-decoration shorthand: a line (none, or any of underline, overline,
// line-through and blink, each once), a style, a colour and a thickness, each at most
// once, in any order.
const char *checkDecoration(const Tokens &t)
{
    bool none = false;
    bool line = false;
    bool style = false;
    bool color = false;
    bool thickness = false;
    QStringList lines;
    for (qsizetype k = 0; k < t.size(); ++k) {
        const Token &token = t[k];
        // none and the error lines stand for the whole line value, alone.
        if (token.isIdent(u"none") || token.isIdent(u"spelling-error") ||
            token.isIdent(u"grammar-error")) {
            if (none || line)
                return badDecoration;
            none = true;
        } else if (isDecorationLine(token)) {
            const QString name = token.name.toLower();
            // The line values stand together, each once.
            if (none || lines.contains(name) || (line && !isDecorationLine(t[k - 1])))
                return badDecoration;
            lines.append(name);
            line = true;
        } else if (isDecorationStyle(token)) {
            if (style)
                return badDecoration;
            style = true;
        } else if (token.isIdent(u"auto") || token.isIdent(u"from-font") || isLength(token) ||
                   token.kind == Token::Kind::Percentage || isMathFunction(token)) {
            if (thickness)
                return badDecoration;
            if (isMathFunction(token)) {
                if (const char *why = checkLengthMath(token, true))
                    return why;
            }
            thickness = true;
        } else if (CssColor4::parse(token.whole)) {
            if (color)
                return badDecoration;
            color = true;
        } else if (token.kind == Token::Kind::Number) {
            return unitless;
        } else {
            return badDecoration;
        }
    }
    return t.isEmpty() ? badDecoration : nullptr;
}

const char *checkLineHeight(const Tokens &t)
{
    if (const char *why = plainMistake(t))
        return why;
    if (t.size() != 1)
        return badLineHeight;
    if (t[0].isIdent(u"normal"))
        return nullptr;
    if (isMathFunction(t[0]))
        return checkMath(
            t[0], CssMath::Percentages::Length,
            [](const CssMath::Type &type) {
                return type.isNumber() || type.is(CssMath::Type::Length);
            },
            notALineHeight);
    if (t[0].kind == Token::Kind::Number)
        return t[0].number < 0 ? negativeSize : nullptr;
    return checkLength(t[0], true, false, badLineHeight);
}

const char *checkSpacing(const Tokens &t)
{
    if (const char *why = plainMistake(t))
        return why;
    if (t.size() != 1)
        return badSpacing;
    if (t[0].isIdent(u"normal"))
        return nullptr;
    return checkLength(t[0], true, true, badSpacing);
}

const char *checkColor(QStringView value)
{
    return CssColor4::parse(value) ? nullptr : badColor;
}

// A font-family list: entries separated by commas, each a quoted name, a generic family
// keyword alone, or a sequence of identifiers.
const char *checkFontFamily(const Tokens &t)
{
    qsizetype k = 0;
    for (;;) {
        if (k >= t.size() || t[k].kind == Token::Kind::Comma)
            return emptyFamily;
        if (t[k].kind == Token::Kind::String) {
            ++k;
        } else if (t[k].kind == Token::Kind::Ident) {
            const bool generic = FontCatalogue::isGenericFamily(t[k].name);
            const qsizetype start = k;
            for (; k < t.size() && t[k].kind == Token::Kind::Ident; ++k) {
                if (isCssWideKeyword(t[k]) || t[k].isIdent(u"default"))
                    return reservedName;
            }
            if (generic && k - start > 1)
                return genericNotAlone;
        } else {
            return unquotedName;
        }
        if (k == t.size())
            return nullptr;
        if (t[k].kind != Token::Kind::Comma)
            return unquotedName;
        ++k;
    }
}

// Looks through t and the functions and brackets in it for var(), env() and attr(): *found
// says whether one stands there; the result is why a var() in it is wrong.
const char *checkSubstitutions(const Tokens &t, bool *found)
{
    for (const Token &token : t) {
        QStringView inside;
        if (token.kind == Token::Kind::Function)
            inside = token.arguments;
        else if (token.kind == Token::Kind::Delim && token.whole.size() >= 2 &&
                 (token.text == u"(" || token.text == u"[" || token.text == u"{"))
            inside = token.whole.sliced(1, token.whole.size() - 2);
        else
            continue;
        Tokens arguments;
        if (CssTokens::tokenize(inside, arguments))
            continue;
        if (token.isFunction(u"var")) {
            *found = true;
            if (arguments.isEmpty() || arguments[0].kind != Token::Kind::Ident ||
                !arguments[0].name.startsWith(u"--") ||
                (arguments.size() > 1 && arguments[1].kind != Token::Kind::Comma))
                return badVariable;
        } else if (token.isFunction(u"env") || token.isFunction(u"attr")) {
            *found = true;
        }
        if (const char *why = checkSubstitutions(arguments, found))
            return why;
    }
    return nullptr;
}

// Whether the text ends on a ";" that stands outside every bracket and string.
bool endsOnSemicolon(const QString &text)
{
    using Kind = CssTokens::SheetToken::Kind;
    CssTokens::SheetTokenizer tokens(text);
    CssTokens::OpenBrackets open;
    CssTokens::SheetToken last;
    while (!tokens.atEnd()) {
        const CssTokens::SheetToken t = tokens.next();
        open.take(t.kind);
        if (t.kind != Kind::Whitespace && t.kind != Kind::Comment)
            last = t;
    }
    return open.isEmpty() && last.kind == Kind::Semicolon && last.end == text.size();
}

} // namespace

Loss lossAfter(QStringView value)
{
    if (endsOnSemicolon(value + u";"))
        return Loss::Nothing;
    if (endsOnSemicolon(value + u";a:b;"))
        return Loss::NextDeclaration;
    return Loss::Rest;
}

bool holdsSubstitution(QStringView value)
{
    Tokens t;
    bool found = false;
    if (CssTokens::tokenize(withoutImportant(value), t))
        return false;
    checkSubstitutions(t, &found);
    return found;
}

QStringView withoutImportant(QStringView value)
{
    QStringView v = value.trimmed();
    if (!v.endsWith(u"important", Qt::CaseInsensitive))
        return value;
    QStringView rest = v.chopped(9).trimmed();
    if (!rest.endsWith(u'!'))
        return value;
    return rest.chopped(1);
}

bool revertsToElement(QStringView value)
{
    // Most values cannot begin with the keyword (or a comment or an escape before it): they
    // are spared a second reading.
    const QStringView v = value.trimmed();
    if (v.isEmpty() || !QStringView(u"rR/\\").contains(v[0]))
        return false;
    CssTokens::Tokens t;
    return !CssTokens::tokenize(withoutImportant(value), t) && t.size() == 1 &&
           (t[0].isIdent(u"revert") || t[0].isIdent(u"revert-layer"));
}

const char *whyDropped(QStringView property, QStringView value)
{
    const QStringView v = withoutImportant(value);
    Tokens t;
    if (const char *why = CssTokens::tokenize(v, t))
        return why;
    if (t.isEmpty())
        return emptyValue;
    if (lossAfter(v) == Loss::NextDeclaration)
        return QT_TRANSLATE_NOOP("RuleCheck", "The backslash at the end escapes the \";\" that "
                                              "ends the declaration.");
    if (t.size() == 1 && isCssWideKeyword(t[0]))
        return nullptr;
    // A variable is put in place when the page is drawn: the browser keeps what holds one.
    bool substituted = false;
    if (const char *why = checkSubstitutions(t, &substituted))
        return why;
    if (substituted)
        return nullptr;
    // A ";" in a value ends the declaration in the file, whatever the rest is.
    for (const Token &token : t) {
        if (token.kind == Token::Kind::Delim && token.text == u";")
            return QT_TRANSLATE_NOOP("RuleCheck",
                                     "The value holds a \";\", which ends the declaration.");
    }
    if (property == u"font-family")
        return checkFontFamily(t);
    if (property == u"font-size")
        return checkFontSize(t);
    if (property == u"font-weight")
        return checkFontWeight(t);
    if (property == u"font-style")
        return checkFontStyle(t);
    if (property == u"text-decoration")
        return checkDecoration(t);
    if (property == u"line-height")
        return checkLineHeight(t);
    if (property == u"letter-spacing" || property == u"word-spacing")
        return checkSpacing(t);
    if (property == u"color" || property == u"background-color")
        return checkColor(v);
    return nullptr;
}

std::optional<double> fontSizePx(QStringView value)
{
    return fontSizePx(value, CssMath::Context());
}

std::optional<double> fontSizePx(QStringView value, const CssMath::Context &parent)
{
    Tokens t;
    if (CssTokens::tokenize(withoutImportant(value), t) || t.size() != 1)
        return std::nullopt;
    const Token &s = t[0];
    for (size_t k = 0; k < std::size(absoluteSizes); ++k) {
        if (s.isIdent(absoluteSizes[k]))
            return absoluteSizePx[k];
    }
    if (s.isIdent(u"larger"))
        return parent.em * 1.2;
    if (s.isIdent(u"smaller"))
        return parent.em / 1.2;
    // Inherited from the parent; so is math outside formulas.
    if (isCssWideKeyword(s) || s.isIdent(u"math"))
        return parent.em;
    // A size relative to the browser's default is never drawn below Chromium's smallest
    // such size, 6 px; one of 0 stays 0, and a calculation of lengths is not raised.
    const auto raised = [](double px) { return px > 0 && px < 6 ? 6.0 : px; };
    if (s.kind == Token::Kind::Percentage)
        return raised(parent.em * s.number / 100);
    if (s.kind == Token::Kind::Number && s.number == 0)
        return 0;
    if (s.kind == Token::Kind::Dimension) {
        if (const std::optional<double> px = CssMath::lengthUnitPx(s.text, parent)) {
            bool relative = false;
            for (const QStringView unit : {u"em", u"ex", u"ch", u"cap", u"ic"})
                relative = relative || s.text.compare(unit, Qt::CaseInsensitive) == 0;
            return relative ? raised(s.number * *px) : s.number * *px;
        }
    }
    if (isMathFunction(s)) {
        // A calculation of percentages alone is one percentage to the browser.
        const std::optional<CssMath::Value> share = CssMath::read(s, CssMath::Percentages::None);
        if (share && share->value && share->type.is(CssMath::Type::Percent))
            return raised(std::max(0.0, parent.em * *share->value / 100));
    }
    if (isMathFunction(s)) {
        CssMath::Context context = parent;
        context.percent = parent.em;
        const std::optional<CssMath::Value> size =
            CssMath::read(s, CssMath::Percentages::Length, context);
        if (!size || !size->value || !size->type.is(CssMath::Type::Length))
            return std::nullopt;
        // A calculation below 0 is clamped to it.
        return std::max(0.0, *size->value);
    }
    return std::nullopt;
}

double fontWeight(QStringView value)
{
    Tokens t;
    if (CssTokens::tokenize(withoutImportant(value), t) || t.size() != 1)
        return 400;
    const Token &w = t[0];
    if (w.isIdent(u"bold") || w.isIdent(u"bolder"))
        return 700;
    if (w.isIdent(u"lighter"))
        return 100;
    // Chromium holds a weight in quarters, cut down to one.
    const auto quarters = [](double weight) { return std::floor(weight * 4) / 4; };
    if (w.kind == Token::Kind::Number && w.number >= 1 && w.number <= 1000)
        return quarters(w.number);
    if (isMathFunction(w)) {
        const std::optional<CssMath::Value> weight = CssMath::read(w, CssMath::Percentages::None);
        if (weight && weight->value && weight->type.isNumber())
            return quarters(std::clamp(*weight->value, 1.0, 1000.0));
    }
    return 400;
}

QList<FamilyEntry> fontFamilyEntries(QStringView value)
{
    QList<FamilyEntry> entries;
    Tokens t;
    if (!CssTokens::tokenize(withoutImportant(value), t)) {
        FamilyEntry entry;
        qsizetype idents = 0;
        bool quoted = false;
        const auto finish = [&] {
            if (!entry.name.isEmpty() || quoted) {
                entry.generic =
                    !quoted && idents == 1 && FontCatalogue::isGenericFamily(entry.name);
                if (entry.generic)
                    entry.name = entry.name.toLower();
                entries.append(entry);
            }
            entry = FamilyEntry();
            idents = 0;
            quoted = false;
        };
        for (const Token &token : t) {
            if (token.kind == Token::Kind::Comma) {
                finish();
                continue;
            }
            if (!entry.name.isEmpty())
                entry.name += u' ';
            if (token.kind == Token::Kind::String) {
                quoted = true;
                entry.name += token.name;
            } else if (token.kind == Token::Kind::Ident) {
                ++idents;
                entry.name += token.name;
            } else {
                // Read leniently: a name that is no identifier, as written.
                quoted = true;
                entry.name += token.whole;
            }
        }
        finish();
        return entries;
    }
    // An unclosed quote: the entries as the commas split them.
    for (const QStringView part : value.split(u',')) {
        QString name = part.trimmed().toString();
        name.remove(u'"');
        name.remove(u'\'');
        if (!name.isEmpty())
            entries.append(FamilyEntry{name, false});
    }
    return entries;
}

} // namespace CssValues

} // namespace orvanta::css
