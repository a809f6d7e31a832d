/*
 * Works out a CSS math function such as calc() or clamp() to a type and, where it can be known, a
 * number. read() starts a Reader, whose function() splits the arguments at commas and passes each
 * down through sum(), product() and leaf(); leaf() goes back up for nested functions and brackets.
 * Types are checked even where the number is unknown, so a mismatch shows without knowing the font
 * or page. Numbers are held in px, degrees, seconds, hertz and dppx. The first failure ends the
 * reading and leaves its reason in the Reader.
 */
#include "cssmath.h"

#include "layers.h"

#include <QCoreApplication>
#include <QList>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace orvanta::css {

using namespace orvanta::model;

using CssTokens::Token;
using CssTokens::Tokens;

namespace CssMath {

namespace {

// QT_TRANSLATE_NOOP only marks these texts for translation and leaves them in the source language;
// whoever shows one must translate it in the context "RuleCheck".
const char *const missingSpace = QT_TRANSLATE_NOOP(
    "RuleCheck", "In a calculation, + and - need a space on both sides, as in calc(1em + 2px).");
const char *const incomplete = QT_TRANSLATE_NOOP(
    "RuleCheck", "The calculation is incomplete: a value or an operator is missing or extra.");
const char *const mixedKinds =
    QT_TRANSLATE_NOOP("RuleCheck", "The calculation adds or compares values of different kinds, "
                                   "such as a length and a plain number.");
const char *const unknownFunction =
    QT_TRANSLATE_NOOP("RuleCheck", "The calculation holds a function that CSS does not know.");
const char *const unknownUnit =
    QT_TRANSLATE_NOOP("RuleCheck", "The calculation holds a unit that CSS does not know.");
const char *const wrongArguments = QT_TRANSLATE_NOOP(
    "RuleCheck", "A function of the calculation has the wrong number or kind of arguments.");
const char *const notAValue = QT_TRANSLATE_NOOP(
    "RuleCheck", "The calculation holds something that is no number, length or angle.");

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct Unit
{
    QStringView name;
    Type::Base base;
    // The canonical units in one; 0 where the context or the page gives it.
    double factor;
};

// Multiplying by the factor gives the canonical unit: 12pt is 12 * 96 / 72 = 16px, and 0.5turn is
// 180deg. At least one operand of each uneven division must stay floating point, since 96 / 72 in
// integers would be 1.
constexpr Unit units[] = {
    {u"px", Type::Length, 1},
    {u"cm", Type::Length, 96 / 2.54},
    {u"mm", Type::Length, 96 / 25.4},
    {u"q", Type::Length, 96 / 101.6},
    {u"in", Type::Length, 96},
    {u"pt", Type::Length, 96.0 / 72},
    {u"pc", Type::Length, 16},
    {u"deg", Type::Angle, 1},
    {u"grad", Type::Angle, 0.9},
    {u"rad", Type::Angle, 180 / std::numbers::pi},
    {u"turn", Type::Angle, 360},
    {u"s", Type::Time, 1},
    {u"ms", Type::Time, 0.001},
    {u"hz", Type::Frequency, 1},
    {u"khz", Type::Frequency, 1000},
    {u"dppx", Type::Resolution, 1},
    {u"x", Type::Resolution, 1},
    {u"dpi", Type::Resolution, 1 / 96.0},
    {u"dpcm", Type::Resolution, 2.54 / 96},
};

// The lengths that the element or the page gives.
constexpr QStringView relativeLengths[] = {
    u"em",  u"rem",   u"ex",    u"rex", u"cap",   u"rcap",  u"ch",  u"rch",   u"ic",
    u"ric", u"lh",    u"rlh",   u"vw",  u"vh",    u"vi",    u"vb",  u"vmin",  u"vmax",
    u"svw", u"svh",   u"svi",   u"svb", u"svmin", u"svmax", u"lvw", u"lvh",   u"lvi",
    u"lvb", u"lvmin", u"lvmax", u"dvw", u"dvh",   u"dvi",   u"dvb", u"dvmin", u"dvmax",
    u"cqw", u"cqh",   u"cqi",   u"cqb", u"cqmin", u"cqmax",
};

// The type of a plain quantity of one kind: power 1 for that base and none for the others. Type()
// by itself stands for a plain number.
Type single(Type::Base base)
{
    Type t;
    t.powers[base] = 1;
    return t;
}

bool equalsIgnoringCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether white space stands between two tokens of the same text; a comment is none.
bool spaceBetween(const Token &before, const Token &after)
{
    // Both tokens must view the same buffer, because the gap is formed from the end pointer of one
    // and the start pointer of the other.
    const QStringView gap(before.whole.data() + before.whole.size(), after.whole.data());
    for (qsizetype k = 0; k < gap.size(); ++k) {
        if (gap[k] == u'/' && k + 1 < gap.size() && gap[k + 1] == u'*') {
            const qsizetype close = gap.indexOf(u"*/", k + 2);
            k = close < 0 ? gap.size() : close + 1;
            continue;
        }
        if (gap[k].isSpace())
            return true;
    }
    return false;
}

bool isDelim(const Token &t, QChar c)
{
    return t.kind == Token::Kind::Delim && t.text.size() == 1 && t.text[0] == c;
}

// Applies f only when both numbers are known; one unknown operand makes the result unknown.
// Callers compare or combine the types themselves.
std::optional<double> combine(const std::optional<double> &a, const std::optional<double> &b,
                              const std::function<double(double, double)> &f)
{
    if (!a || !b)
        return std::nullopt;
    return f(*a, *b);
}

// Evaluates one calculation by recursive descent. A result of nullopt means the text is invalid,
// whereas a Value without a number means it is valid but depends on something not known here.
// These two must stay apart.
class Reader
{
public:
    Reader(Percentages percentages, const Context &context)
        : m_percentages(percentages), m_context(context)
    {
    }

    // The reason for the first failure; it is not reset, so a Reader serves one calculation.
    const char *why = nullptr;

    std::optional<Value> function(const Token &f)
    {
        if (f.isFunction(u"sibling-index") || f.isFunction(u"sibling-count")) {
            if (!f.arguments.trimmed().isEmpty())
                return fail(wrongArguments);
            // The result is a plain number that depends on the element's place among its siblings,
            // so only its type can be given.
            return Value{Type(), std::nullopt};
        }
        if (!CssMath::isMathFunction(f))
            return fail(unknownFunction);
        Tokens t;
        if (const char *bad = CssTokens::tokenize(f.arguments, t))
            return fail(bad);
        // The arguments between commas, each a calculation of its own.
        QList<std::pair<qsizetype, qsizetype>> ranges;
        qsizetype start = 0;
        // The extra step at t.size() closes the last argument. The tokens of "1px, 2px" give the
        // ranges {0, 1} and {2, 3}, ends excluded. Commas of a nested function are inside its
        // single token and do not split here.
        for (qsizetype k = 0; k <= t.size(); ++k) {
            if (k == t.size() || t[k].kind == Token::Kind::Comma) {
                ranges.append({start, k});
                start = k + 1;
            }
        }
        // Without tokens the loop still yields one empty range; clearing it lets the count checks
        // report wrong arguments. An empty range beside a comma stays and fails in sum() as
        // incomplete.
        if (t.isEmpty())
            ranges.clear();
        const auto argument = [&](qsizetype n) {
            return sum(t, ranges[n].first, ranges[n].second);
        };
        // True for an argument that is the single word none. It has to be asked before argument(),
        // because leaf() rejects that word.
        const auto isNone = [&](qsizetype n) {
            return ranges[n].second - ranges[n].first == 1 && t[ranges[n].first].isIdent(u"none");
        };
        const qsizetype count = ranges.size();

        if (f.isFunction(u"calc") || f.isFunction(u"abs") || f.isFunction(u"sign") ||
            f.isFunction(u"sqrt") || f.isFunction(u"exp") || f.isFunction(u"sin") ||
            f.isFunction(u"cos") || f.isFunction(u"tan") || f.isFunction(u"asin") ||
            f.isFunction(u"acos") || f.isFunction(u"atan")) {
            if (count != 1)
                return fail(wrongArguments);
            const std::optional<Value> a = argument(0);
            if (!a)
                return std::nullopt;
            if (f.isFunction(u"calc"))
                return a;
            if (f.isFunction(u"abs"))
                return map(*a, a->type, [](double x) { return std::abs(x); });
            // Zero and NaN come back as they are, which keeps the sign of a negative zero.
            if (f.isFunction(u"sign"))
                return map(*a, Type(), [](double x) {
                    return std::isnan(x) ? x : x > 0 ? 1.0 : x < 0 ? -1.0 : x;
                });
            if (f.isFunction(u"sin") || f.isFunction(u"cos") || f.isFunction(u"tan")) {
                if (!a->type.isNumber() && !a->type.is(Type::Angle))
                    return fail(wrongArguments);
                // A plain number is already in radians, while an angle is held in degrees:
                // sin(30deg) becomes sin(0.5236), which is 0.5.
                const double toRadians = a->type.isNumber() ? 1 : std::numbers::pi / 180;
                double (*g)(double) =
                    f.isFunction(u"sin")   ? static_cast<double (*)(double)>(std::sin)
                    : f.isFunction(u"cos") ? static_cast<double (*)(double)>(std::cos)
                                           : static_cast<double (*)(double)>(std::tan);
                return map(*a, Type(), [g, toRadians](double x) { return g(x * toRadians); });
            }
            // From here on only plain numbers are accepted; calc, abs, sign and the three
            // functions that also take angles have returned above.
            if (!a->type.isNumber())
                return fail(wrongArguments);
            if (f.isFunction(u"sqrt"))
                return map(*a, Type(), [](double x) { return std::sqrt(x); });
            if (f.isFunction(u"exp"))
                return map(*a, Type(), [](double x) { return std::exp(x); });
            double (*g)(double) = f.isFunction(u"asin") ? static_cast<double (*)(double)>(std::asin)
                                  : f.isFunction(u"acos")
                                      ? static_cast<double (*)(double)>(std::acos)
                                      : static_cast<double (*)(double)>(std::atan);
            // The inverse functions turn a number into an angle, converted to the degrees used for
            // angles here: asin(1) gives 90deg.
            return map(*a, single(Type::Angle),
                       [g](double x) { return g(x) * 180 / std::numbers::pi; });
        }

        if (f.isFunction(u"min") || f.isFunction(u"max") || f.isFunction(u"hypot")) {
            if (count < 1)
                return fail(wrongArguments);
            // The first argument sets the type, and each later one must match it. An unknown
            // number does not stop the loop, so the remaining arguments are still checked.
            std::optional<Value> result;
            for (qsizetype n = 0; n < count; ++n) {
                const std::optional<Value> a = argument(n);
                if (!a)
                    return std::nullopt;
                if (!result) {
                    result = *a;
                    // With a single argument std::hypot is not called, so the sign has to be
                    // removed here: hypot(-3px) is 3px.
                    if (f.isFunction(u"hypot"))
                        result->value =
                            result->value ? std::optional(std::abs(*result->value)) : std::nullopt;
                    continue;
                }
                if (!(a->type == result->type))
                    return fail(mixedKinds);
                result->value = combine(result->value, a->value, [&f](double x, double y) {
                    // NaN must be passed on by hand: std::min and std::max would return their
                    // first argument whenever one side is NaN, and std::hypot gives infinity for
                    // infinity and NaN.
                    if (std::isnan(x) || std::isnan(y))
                        return nan;
                    if (f.isFunction(u"min"))
                        return std::min(x, y);
                    if (f.isFunction(u"max"))
                        return std::max(x, y);
                    return std::hypot(x, y);
                });
            }
            return result;
        }

        if (f.isFunction(u"clamp")) {
            if (count != 3)
                return fail(wrongArguments);
            // The middle argument is read first because both bounds are compared with its type. It
            // cannot be none.
            const std::optional<Value> v = argument(1);
            if (!v)
                return std::nullopt;
            Value result = *v;
            // A bound given as none keeps its infinite default and so limits nothing: clamp(none,
            // 5px, 3px) is 3px.
            double low = -infinity;
            double high = infinity;
            bool known = bool(v->value);
            for (const qsizetype n : {qsizetype(0), qsizetype(2)}) {
                if (isNone(n))
                    continue;
                const std::optional<Value> bound = argument(n);
                if (!bound)
                    return std::nullopt;
                if (!(bound->type == v->type))
                    return fail(mixedKinds);
                // Reading goes on after an unknown bound so that the other one is still checked
                // for errors.
                if (!bound->value)
                    known = false;
                else
                    (n == 0 ? low : high) = *bound->value;
            }
            if (!known) {
                result.value.reset();
                return result;
            }
            // The lower bound wins over the upper one.
            result.value = std::max(low, std::min(*v->value, high));
            // Comparisons with NaN are false, so the limits above could hide it; this test puts it
            // back. For ordinary numbers the limits stand: clamp(10px, 5px, 2px) takes min(5, 2) =
            // 2, then max(10, 2) = 10.
            if (std::isnan(*v->value) || std::isnan(low) || std::isnan(high))
                result.value = nan;
            return result;
        }

        if (f.isFunction(u"round")) {
            qsizetype first = 0;
            QStringView strategy = u"nearest";
            // A lone word counts as a strategy only if it is one of the four. Another word, such
            // as pi in round(pi, 2), stays the first value and is judged by leaf().
            if (count >= 1 && ranges[0].second - ranges[0].first == 1 &&
                t[ranges[0].first].kind == Token::Kind::Ident) {
                const Token &s = t[ranges[0].first];
                if (s.isIdent(u"nearest") || s.isIdent(u"up") || s.isIdent(u"down") ||
                    s.isIdent(u"to-zero")) {
                    strategy = s.name;
                    first = 1;
                }
            }
            if (count - first < 1 || count - first > 2)
                return fail(wrongArguments);
            const std::optional<Value> a = argument(first);
            if (!a)
                return std::nullopt;
            // The default step borrows the type of the value, but it survives only for a plain
            // number; a length without a step is refused below.
            Value b{a->type, 1.0};
            if (count - first == 2) {
                const std::optional<Value> step = argument(first + 1);
                if (!step)
                    return std::nullopt;
                if (!(step->type == a->type))
                    return fail(mixedKinds);
                b = *step;
            } else if (!a->type.isNumber()) {
                // Only a number has a step of its own, 1.
                return fail(wrongArguments);
            }
            const QString how = strategy.toString().toLower();
            Value result = *a;
            // Divides by the step, rounds the quotient and multiplies back: round(up, 13px, 5px)
            // has q = 2.6, then 3, then 15px. The sign of the step does not matter, and a step of
            // zero gives NaN.
            result.value = combine(a->value, b.value, [how](double x, double step) {
                step = std::abs(step);
                if (step == 0 || std::isnan(x) || std::isnan(step))
                    return nan;
                // Handled apart because x / infinity is 0 and 0 * infinity is NaN. The only
                // multiples are then zero and the infinities: up takes a positive value to
                // infinity, down takes a negative one to minus infinity, and the rest become a
                // zero with the sign of x.
                if (std::isinf(step))
                    return std::isinf(x)             ? nan
                           : how == u"up" && x > 0   ? infinity
                           : how == u"down" && x < 0 ? -infinity
                                                     : std::copysign(0.0, x);
                const double q = x / step;
                double r = 0;
                // Up and down mean towards plus and minus infinity, so -2.6 becomes -2 and -3.
                // Nearest sends ties upwards: 2.5 becomes 3 and -2.5 becomes -2, unlike
                // std::round, which gives -3.
                if (how == u"up")
                    r = std::ceil(q);
                else if (how == u"down")
                    r = std::floor(q);
                else if (how == u"to-zero")
                    r = std::trunc(q);
                else
                    r = std::floor(q + 0.5);
                return r * step;
            });
            return result;
        }

        if (f.isFunction(u"mod") || f.isFunction(u"rem") || f.isFunction(u"atan2") ||
            f.isFunction(u"pow") || f.isFunction(u"log")) {
            const bool log = f.isFunction(u"log");
            if (count != 2 && !(log && count == 1))
                return fail(wrongArguments);
            const std::optional<Value> a = argument(0);
            if (!a)
                return std::nullopt;
            // The default e is used only by log with one argument. Giving it the type of the first
            // argument lets the kind check pass, so log(10px) is reported as a wrong argument.
            Value b{a->type, std::numbers::e};
            if (count == 2) {
                const std::optional<Value> second = argument(1);
                if (!second)
                    return std::nullopt;
                b = *second;
            }
            if (!(a->type == b.type))
                return fail(mixedKinds);
            if ((f.isFunction(u"pow") || log) && !a->type.isNumber())
                return fail(wrongArguments);
            Value result = *a;
            if (f.isFunction(u"atan2")) {
                result.type = single(Type::Angle);
                // The arguments may be of any one kind, since only their ratio and signs matter:
                // atan2(1px, 1px) is 45deg.
                result.value = combine(a->value, b.value, [](double y, double x) {
                    return std::atan2(y, x) * 180 / std::numbers::pi;
                });
            } else if (f.isFunction(u"pow")) {
                result.value =
                    combine(a->value, b.value, [](double x, double y) { return std::pow(x, y); });
            } else if (log) {
                // Changes the base by dividing natural logarithms: log(8, 2) is 2.079 / 0.693,
                // about 3.
                result.value = combine(a->value, b.value, [](double x, double base) {
                    return std::log(x) / std::log(base);
                });
            } else if (f.isFunction(u"rem")) {
                // The remainder takes the sign of the dividend, as std::fmod gives it: rem(-7, 3)
                // is -1.
                result.value = combine(a->value, b.value, [](double x, double y) {
                    return std::isinf(y) && std::isfinite(x) ? x : std::fmod(x, y);
                });
            } else {
                result.value = combine(a->value, b.value, [](double x, double y) {
                    // An infinite divisor needs its own answer, because adding it to the remainder
                    // below would give an infinity. The value is kept if it is zero or has the
                    // divisor's sign; otherwise the result is NaN.
                    if (std::isinf(y) && std::isfinite(x))
                        return x == 0 || (x > 0) == (y > 0) ? x : nan;
                    const double r = std::fmod(x, y);
                    // The result takes the sign of the divisor: mod(-7, 3) starts from -1, whose
                    // sign differs, and -1 + 3 is 2. A zero remainder is left alone.
                    return r != 0 && (r < 0) != (y < 0) ? r + y : r;
                });
            }
            return result;
        }

        if (f.isFunction(u"progress")) {
            if (count != 3)
                return fail(wrongArguments);
            std::optional<Value> v[3];
            for (qsizetype n = 0; n < 3; ++n) {
                v[n] = argument(n);
                if (!v[n])
                    return std::nullopt;
                if (!(v[n]->type == v[0]->type))
                    return fail(mixedKinds);
            }
            Value result{Type(), std::nullopt};
            // How far the first value lies from the second to the third: progress(15px, 10px,
            // 20px) is 5 / 10 = 0.5. The result is not limited to 0 to 1, and equal ends divide by
            // zero, giving an infinity or NaN.
            if (v[0]->value && v[1]->value && v[2]->value)
                result.value = (*v[0]->value - *v[1]->value) / (*v[2]->value - *v[1]->value);
            return result;
        }
        // Reached when isMathFunction() accepts a name that has no branch above.
        return fail(unknownFunction);
    }

private:
    Percentages m_percentages;
    // Held by reference, so the context must outlive the Reader.
    const Context &m_context;

    // Keeps the earliest reason, so an outer level cannot replace the more exact one found deeper
    // down. The returned nullopt converts to whichever optional the caller gives back.
    std::nullopt_t fail(const char *reason)
    {
        if (!why)
            why = reason;
        return std::nullopt;
    }

    // Applies f to the number if it is known and sets the given type either way; the caller has
    // checked the argument's type.
    template <typename F> static Value map(const Value &a, Type type, F f)
    {
        return Value{type, a.value ? std::optional<double>(f(*a.value)) : std::nullopt};
    }

    // The sum of products from begin to end; + and - stand between spaces.
    std::optional<Value> sum(const Tokens &t, qsizetype begin, qsizetype end)
    {
        if (begin >= end)
            return fail(incomplete);
        std::optional<Value> total;
        bool negate = false;
        qsizetype start = begin;
        // Each sign, and finally k == end, closes the term that began at start. For "5px - 2px +
        // 1px" the first sign stores 5, the second subtracts 2 and the end adds 1, giving 4px.
        for (qsizetype k = begin; k <= end; ++k) {
            const bool sign = k < end && (isDelim(t[k], u'+') || isDelim(t[k], u'-'));
            if (k < end && !sign)
                continue;
            // A sign needs an operand on both sides; this also keeps t[k - 1] and t[k + 1] below
            // within the range.
            if (sign && (k == begin || k + 1 >= end))
                return fail(incomplete);
            if (sign && (!spaceBetween(t[k - 1], t[k]) || !spaceBetween(t[k], t[k + 1])))
                return fail(missingSpace);
            const std::optional<Value> term = product(t, start, k);
            if (!term)
                return std::nullopt;
            if (!total) {
                total = term;
            } else {
                if (!(term->type == total->type))
                    return fail(mixedKinds);
                total->value = combine(total->value, term->value, [negate](double a, double b) {
                    return negate ? a - b : a + b;
                });
            }
            // Set after the term before the sign has been added, because the sign applies to the
            // term that follows.
            if (sign)
                negate = isDelim(t[k], u'-');
            start = k + 1;
        }
        return total;
    }

    // Multiplies and divides from left to right, so 12 / 2 * 3 is 18. Operands and operators
    // alternate, which is why the loop moves two tokens at a time.
    std::optional<Value> product(const Tokens &t, qsizetype begin, qsizetype end)
    {
        if (begin >= end)
            return fail(incomplete);
        std::optional<Value> result = leaf(t[begin]);
        if (!result)
            return std::nullopt;
        for (qsizetype k = begin + 1; k < end; k += 2) {
            const bool times = isDelim(t[k], u'*');
            // "1px +2px" reads as two values: the sign belongs to the number.
            if (!times && t[k].kind != Token::Kind::Slash)
                return fail(t[k].whole.startsWith(u'+') || t[k].whole.startsWith(u'-')
                                ? missingSpace
                                : incomplete);
            if (k + 1 >= end)
                return fail(incomplete);
            const std::optional<Value> factor = leaf(t[k + 1]);
            if (!factor)
                return std::nullopt;
            // Multiplying adds the powers and dividing subtracts them: 10px / 2px has length power
            // 0 and is the plain number 5, while 2px * 3px has power 2 and is not a length.
            for (int b = 0; b < Type::Bases; ++b)
                result->type.powers[b] += times ? factor->type.powers[b] : -factor->type.powers[b];
            result->value = combine(result->value, factor->value,
                                    [times](double a, double b) { return times ? a * b : a / b; });
        }
        return result;
    }

    // Turns one token into a value in canonical units, going back into function() or sum() when
    // the token holds a calculation of its own.
    std::optional<Value> leaf(const Token &t)
    {
        switch (t.kind) {
        case Token::Kind::Number:
            return Value{Type(), t.number};
        case Token::Kind::Percentage:
            // Where percentages stand for lengths they become px at once and can be added to
            // lengths: 50% of a percent base of 200 is 100px. Otherwise they are a kind of their
            // own, and adding a length to one fails as mixed kinds.
            if (m_percentages == Percentages::Length)
                return Value{single(Type::Length), t.number / 100 * m_context.percent};
            return Value{single(Type::Percent), t.number};
        case Token::Kind::Dimension: {
            for (const Unit &u : units) {
                if (equalsIgnoringCase(t.text, u.name))
                    return Value{single(u.base), t.number * u.factor};
            }
            // The known-length test comes first because lengthUnitPx() also returns nothing for a
            // valid unit whose size is unknown. 10vw is therefore a length without a number, not
            // an error.
            if (isLengthUnit(t.text)) {
                const std::optional<double> px = lengthUnitPx(t.text, m_context);
                return Value{single(Type::Length),
                             px ? std::optional<double>(t.number * *px) : std::nullopt};
            }
            return fail(unknownUnit);
        }
        case Token::Kind::Ident:
            if (t.isIdent(u"e"))
                return Value{Type(), std::numbers::e};
            if (t.isIdent(u"pi"))
                return Value{Type(), std::numbers::pi};
            if (t.isIdent(u"infinity"))
                return Value{Type(), infinity};
            if (t.isIdent(u"-infinity"))
                return Value{Type(), -infinity};
            if (t.isIdent(u"nan"))
                return Value{Type(), nan};
            return fail(notAValue);
        case Token::Kind::Function:
            return function(t);
        case Token::Kind::Delim:
            // A bracketed calculation.
            if (t.text == u"(" && t.whole.size() >= 2) {
                // The token spans the whole bracket, so its text is read again without the first
                // and last character. The inner tokens are compared only with each other, as
                // spaceBetween() requires.
                Tokens inner;
                if (const char *bad =
                        CssTokens::tokenize(t.whole.sliced(1, t.whole.size() - 2), inner))
                    return fail(bad);
                return sum(inner, 0, inner.size());
            }
            return fail(notAValue);
        default:
            return fail(notAValue);
        }
    }
};

} // namespace

bool Type::isNumber() const
{
    return std::all_of(powers.begin(), powers.end(), [](int p) { return p == 0; });
}

// The power must be exactly 1 for this base and 0 for the others, so neither an area nor a length
// per second passes as a length.
bool Type::is(Base base) const
{
    for (int b = 0; b < Bases; ++b) {
        if (powers[b] != (b == base ? 1 : 0))
            return false;
    }
    return true;
}

bool isMathFunction(const Token &t)
{
    return CssTokens::isMathFunction(t);
}

bool isLengthUnit(QStringView unit)
{
    for (const Unit &u : units) {
        if (u.base == Type::Length && equalsIgnoringCase(unit, u.name))
            return true;
    }
    for (const QStringView name : relativeLengths) {
        if (equalsIgnoringCase(unit, name))
            return true;
    }
    return false;
}

// The px in one of the unit: from the table for fixed units, from the context for six
// font-relative ones. Nothing is returned both for other relative lengths, such as vw, and for
// names that are no length, so ask isLengthUnit() to tell them apart.
std::optional<double> lengthUnitPx(QStringView unit, const Context &context)
{
    for (const Unit &u : units) {
        if (u.base == Type::Length && equalsIgnoringCase(unit, u.name))
            return u.factor;
    }
    const std::pair<QStringView, double> own[] = {
        {u"em", context.em}, {u"rem", context.rem}, {u"ex", context.ex},
        {u"ch", context.ch}, {u"cap", context.cap}, {u"ic", context.ic},
    };
    for (const auto &[name, px] : own) {
        if (equalsIgnoringCase(unit, name))
            return px;
    }
    return std::nullopt;
}

// Evaluates the function token t. The pointer why may be null; otherwise it receives the reason on
// failure and nullptr on success. NaN becomes 0 only here, after the whole calculation, so an
// inner NaN still spreads: max(1, 0 / 0) ends as 0, not 1. Infinities are returned unchanged.
std::optional<Value> read(const Token &t, Percentages percentages, const Context &context,
                          const char **why)
{
    Reader reader(percentages, context);
    std::optional<Value> value = reader.function(t);
    if (why)
        *why = value ? nullptr : reader.why;
    // A calculation that is not a number, NaN, counts as 0 where a property takes it.
    if (value && value->value && std::isnan(*value->value))
        value->value = 0;
    return value;
}

} // namespace CssMath

} // namespace orvanta::css
