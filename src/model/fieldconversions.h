#pragma once

#include <QString>
#include <QStringList>

namespace orvanta::model {

// A colour value holds red in the lowest byte, green in the next and blue in the third
// (0x00BBGGRR), as the colour swatches keep it.
using ColorValue = quint32;

struct CssColor
{
    enum class Kind {
        NoColor,    // the empty text
        Value,      // "#" and six hexadecimal digits, or the six digits alone
        Unreadable, // any other text, as a hand-edited file can hold; kept as it is
    };
    Kind kind = Kind::NoColor;
    ColorValue value = 0;

    bool operator==(const CssColor &) const = default;
};

QString ColorToCssHex(ColorValue value);
CssColor CssHexToColor(const QString &text);
QString JoinFontFamily(const QStringList &fonts);
QStringList SplitFontFamily(const QString &text);

} // namespace orvanta::model
