#pragma once
#include "layers.h"

#include <QString>
#include <QStringView>
#include <QUrl>

namespace orvanta::css {

using namespace orvanta::model;

// Pieces of CSS syntax that the program reads: escapes, and the addresses a style sheet
// names.
namespace CssText {

// Whether a browser resolves an address against the style sheet's own address: not empty,
// not a reference into the page (#name), not from the root of the site (/x, //host/x, \x),
// and without a scheme (http:, data:, file:...), once the spaces and controls around it and
// the tabs and line breaks in it are gone.
bool isRelativeAddress(QStringView address);

// The text with every relative address that a browser reads resolved against sheet, the
// address of the style sheet itself: url(...) however its name is escaped, the string of an
// @import and the image strings of image-set() and -webkit-image-set(). Each is written as an
// absolute address in a quoted string from which a browser reads the same resource;
// everything else stays as it is, character for character: comments, other strings,
// absolute addresses, the name of an @namespace, and what a browser does not read as an
// address.
QString withAbsoluteAddresses(QStringView css, const QUrl &sheet);

} // namespace CssText

} // namespace orvanta::css
