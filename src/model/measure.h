#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace orvanta::model {

// The four measure fields (size, line height, letter and word spacing) hold numbers or
// other texts; a number is stored rounded to a whole number.
namespace Measure {

// True when the text is a decimal number: [sign] (digits [. [digits]] | . digits)
// [(e|E) [sign] digits], and nothing more.
bool isNumeric(QStringView text);
// The stored form of a numeric text, trimmed, rounded to a whole number (a half to the
// even neighbour) with exact decimal arithmetic; empty when the text is stored as it
// stands (not a number, already in its stored form, or outside the 32-bit range).
std::optional<QString> normalized(QStringView text);
// True when the stored form of the text is another number than the text: a numeric text
// whose fraction the rounding drops (12.5, 1e-1), within the 32-bit range.
bool losesFraction(QStringView text);

} // namespace Measure

} // namespace orvanta::model
