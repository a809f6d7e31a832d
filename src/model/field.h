#pragma once

#include <QtGlobal>

#include <array>

namespace orvanta::model {

// The eleven fields of a rule, in the order the list shows them and the editor passes them.
enum class Field : int {
    FontFamily = 0,
    FontSize,
    FontWeight,
    FontStyle,
    FontDecoration,
    LineHeight,
    LetterSpacing,
    WordSpacing,
    FontColor,
    BGColor,
    Comment,
};

inline constexpr int FieldCount = 11;

// Every field in its order, for a loop over all of them.
inline constexpr std::array<Field, FieldCount> allFields = {
    Field::FontFamily,     Field::FontSize,   Field::FontWeight,    Field::FontStyle,
    Field::FontDecoration, Field::LineHeight, Field::LetterSpacing, Field::WordSpacing,
    Field::FontColor,      Field::BGColor,    Field::Comment,
};

// The position of a field in an array of all eleven.
constexpr int fieldIndex(Field field)
{
    Q_ASSERT(int(field) >= 0 && int(field) < FieldCount);
    return int(field);
}

} // namespace orvanta::model
