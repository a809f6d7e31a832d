#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// Pieces of CSS syntax that the program reads: escapes, and the addresses a style sheet
// names in url(...) and in the string of an @import.
namespace CssText {

// Reads the escape whose backslash stands at k, appending the character it stands for to
// out; returns the index after it, or -1 when no escape stands there (a backslash before a
// line break or at the end).
qsizetype readEscape(QStringView text, qsizetype k, QString &out);
// A character that may stand in a name (an identifier) after its first.
bool isNameChar(QChar c);

// Whether an address is resolved against the style sheet's own address: not empty, not a
// reference into the page (#name), not from the root of the site (/x, //host/x), and
// without a scheme (http:, data:, file:...).
bool isRelativeAddress(QStringView address);

// The text with every relative address of a url(...) or an @import string resolved against
// base, the address of the folder the style sheet stands in (ending in "/"), and written as
// an absolute address in a quoted string; everything else stays as it is, character for
// character: comments, other strings, absolute addresses, and url(...) that a browser would
// not read as an address.
QString withAbsoluteAddresses(QStringView css, const QUrl &base);

} // namespace CssText
