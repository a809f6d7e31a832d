#include "measure.h"

#include "textutil.h"

#include <limits>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A decimal number split into its parts: value = (-1)^negative * digits * 10^exponent,
// with digits free of leading zeros.
struct DecimalNumber
{
    bool negative = false;
    QString digits;
    qint64 exponent = 0;
};

// Reads [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits], nothing more.
bool parseDecimal(QStringView text, DecimalNumber *out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    DecimalNumber number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    qsizetype mantissaDigits = 0;
    qint64 fractionDigits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        if (out)
            number.digits.append(text[i]);
        ++mantissaDigits;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            if (out)
                number.digits.append(text[i]);
            ++mantissaDigits;
            ++fractionDigits;
            ++i;
        }
    }
    if (mantissaDigits == 0)
        return false;
    qint64 exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        qsizetype exponentDigits = 0;
        while (i < n && isAsciiDigit(text[i])) {
            // Saturate: any exponent this large already decides the result.
            if (exponent < 1'000'000'000'000LL)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    if (out) {
        qsizetype firstNonZero = 0;
        while (firstNonZero < number.digits.size() && number.digits[firstNonZero] == u'0')
            ++firstNonZero;
        number.digits.remove(0, firstNonZero);
        number.exponent = exponent - fractionDigits;
        *out = std::move(number);
    }
    return true;
}

// Rounds to the nearest whole number, a half to the even neighbour. False when the
// result lies outside the 32-bit range.
bool roundToInt32(const DecimalNumber &number, qint32 *result)
{
    if (number.digits.isEmpty()) {
        *result = 0;
        return true;
    }
    const qint64 length = number.digits.size();
    // Digits before the decimal point.
    const qint64 integerLength = length + number.exponent;
    if (integerLength > 10)
        return false;
    quint64 magnitude = 0;
    if (integerLength > 0) {
        for (qint64 k = 0; k < integerLength; ++k) {
            const int digit = k < length ? number.digits[k].unicode() - u'0' : 0;
            magnitude = magnitude * 10 + quint64(digit);
        }
    }
    // The dropped fraction compared with one half.
    int firstDropped = 0;
    bool restNonZero = false;
    if (integerLength >= 0) {
        if (integerLength < length) {
            firstDropped = number.digits[integerLength].unicode() - u'0';
            for (qint64 k = integerLength + 1; k < length; ++k) {
                if (number.digits[k] != u'0') {
                    restNonZero = true;
                    break;
                }
            }
        }
    } else {
        // The number is below 0.1 in magnitude (the digits hold no leading zeros).
        firstDropped = 0;
    }
    const bool roundUp =
        firstDropped > 5 || (firstDropped == 5 && (restNonZero || magnitude % 2 == 1));
    if (roundUp)
        ++magnitude;
    const quint64 limit = number.negative ? quint64(std::numeric_limits<qint32>::max()) + 1
                                          : quint64(std::numeric_limits<qint32>::max());
    if (magnitude > limit)
        return false;
    *result = number.negative ? qint32(-qint64(magnitude)) : qint32(magnitude);
    return true;
}

// A whole number written as QString::number writes it, and short enough to lie within
// the 32-bit range: its stored form is itself.
bool isStoredInteger(QStringView text)
{
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    if (digits < 1 || digits > 9 || (text[sign] == u'0' && (digits > 1 || sign)))
        return false;
    for (qsizetype k = sign; k < text.size(); ++k) {
        if (!isAsciiDigit(text[k]))
            return false;
    }
    return true;
}

} // namespace

namespace Measure {

bool isNumeric(QStringView text)
{
    return parseDecimal(text, nullptr);
}

std::optional<QString> normalized(QStringView value)
{
    if (isStoredInteger(value))
        return std::nullopt;
    DecimalNumber number;
    if (!parseDecimal(trimSpaces(value), &number))
        return std::nullopt;
    qint32 whole = 0;
    // Outside the 32-bit range the text is kept as passed.
    if (!roundToInt32(number, &whole))
        return std::nullopt;
    QString stored = QString::number(whole);
    if (stored == value)
        return std::nullopt;
    return stored;
}

} // namespace Measure
