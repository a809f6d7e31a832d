#include "fieldconversions.h"

#include "textutil.h"

namespace orvanta::model {

namespace {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString ColorToCssHex(ColorValue value)
{
    const int red = int(value & 0xFF);
    const int green = int((value >> 8) & 0xFF);
    const int blue = int((value >> 16) & 0xFF);
    static const char16_t digits[] = u"0123456789abcdef";
    QString text(7, u'#');
    int k = 1;
    for (int byte : {red, green, blue}) {
        text[k++] = QChar(digits[byte >> 4]);
        text[k++] = QChar(digits[byte & 0xF]);
    }
    return text;
}

CssColor CssHexToColor(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A colour value is "#" and six hexadecimal digits, or the six digits alone. Anything
    // else ("#ff000080", "1px #abcdef", "  #00ff00") is not read as a colour, so that
    // the editor hands it back unchanged instead of a colour made of its last digits.
    QStringView digits(text);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    if (digits.size() != 6)
        return {CssColor::Kind::Unreadable, 0};
    int nibbles[6];
    for (int k = 0; k < 6; ++k) {
        nibbles[k] = hexDigitValue(digits[k]);
        if (nibbles[k] < 0)
            return {CssColor::Kind::Unreadable, 0};
    }
    const ColorValue red = ColorValue(nibbles[0] << 4 | nibbles[1]);
    const ColorValue green = ColorValue(nibbles[2] << 4 | nibbles[3]);
    const ColorValue blue = ColorValue(nibbles[4] << 4 | nibbles[5]);
    return {CssColor::Kind::Value, red | green << 8 | blue << 16};
}

QString JoinFontFamily(const QStringList &fonts)
{
    return fonts.join(u',');
}

QStringList SplitFontFamily(const QString &text)
{
    if (isBlank(text))
        return {};
    return text.split(u',', Qt::KeepEmptyParts);
}

} // namespace orvanta::model
