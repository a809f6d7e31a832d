#include "measure.h"

#include "textutil.h"

#include <algorithm>
#include <limits>

namespace orvanta::model {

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

// Reads a text from left to right, a part of a decimal number at a time.
class DecimalReader
{
public:
    explicit DecimalReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }

    // An optional "+" or "-"; true for "-".
    bool sign()
    {
        if (m_pos < m_text.size() && (m_text[m_pos] == u'+' || m_text[m_pos] == u'-'))
            return m_text[m_pos++] == u'-';
        return false;
    }

    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // A run of digits, appended to into when given; their count.
    qsizetype digits(QString *into)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isAsciiDigit(m_text[m_pos]))
            ++m_pos;
        if (into)
            into->append(m_text.sliced(start, m_pos - start));
        return m_pos - start;
    }

    // "e" or "E", a sign and digits, when they follow; false for an "e" without digits.
    bool exponent(qint64 *value)
    {
        *value = 0;
        if (!take(u'e') && !take(u'E'))
            return true;
        const bool negative = sign();
        const qsizetype start = m_pos;
        for (; m_pos < m_text.size() && isAsciiDigit(m_text[m_pos]); ++m_pos) {
            // Saturate: any exponent this large already decides the result.
            if (*value < 1'000'000'000'000LL)
                *value = *value * 10 + (m_text[m_pos].unicode() - u'0');
        }
        if (negative)
            *value = -*value;
        return m_pos > start;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Reads [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits], nothing more.
bool parseDecimal(QStringView text, DecimalNumber *out)
{
    DecimalReader reader(text);
    DecimalNumber number;
    QString *digits = out ? &number.digits : nullptr;
    number.negative = reader.sign();
    qsizetype mantissaDigits = reader.digits(digits);
    qint64 fractionDigits = 0;
    if (reader.take(u'.')) {
        fractionDigits = reader.digits(digits);
        mantissaDigits += fractionDigits;
    }
    qint64 exponent = 0;
    if (mantissaDigits == 0 || !reader.exponent(&exponent) || !reader.atEnd())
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

bool losesFraction(QStringView text)
{
    DecimalNumber number;
    qint32 whole = 0;
    if (!parseDecimal(trimSpaces(text), &number) || !roundToInt32(number, &whole))
        return false;
    // digits * 10^exponent: the digits after the point are the last -exponent ones.
    const qint64 fraction =
        std::min<qint64>(std::max<qint64>(-number.exponent, 0), number.digits.size());
    for (qint64 k = number.digits.size() - fraction; k < number.digits.size(); ++k) {
        if (number.digits[k] != u'0')
            return true;
    }
    return false;
}

} // namespace Measure

} // namespace orvanta::model
