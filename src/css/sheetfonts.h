#pragma once
#include "layers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

namespace orvanta::css {

using namespace orvanta::model;

// The fonts a style sheet brings itself: its @font-face rules, read as a browser reads them,
// and the faces a browser picks from them for a weight and a style.
namespace SheetFonts {

enum class Slope { Normal, Italic, Oblique };

// One entry of a src list, in the order the rule gives them.
struct Source
{
    enum class Kind { Url, Local };
    Kind kind = Kind::Url;
    // The address as written, escapes undone (a file, a data: address, a remote one), or
    // the full name of an installed face for local().
    QString address;
    // The format() hints in lower case; empty when the entry names none.
    QStringList formats;

    bool operator==(const Source &) const = default;
};

// A range of code points, both ends included.
using CodeRange = std::pair<char32_t, char32_t>;

struct Face
{
    QString family;
    QList<Source> sources;
    // The descriptors' ranges, the ends in order; a single value is a range of one.
    int weightMin = 400;
    int weightMax = 400;
    Slope slope = Slope::Normal;
    double stretchMin = 100;
    double stretchMax = 100;
    // Empty: every character.
    QList<CodeRange> unicodeRange;
    // The 1-based line of "@font-face" in its sheet.
    int line = 0;

    bool operator==(const Face &) const = default;
};

struct Import
{
    QString address;
    int line = 0;

    bool operator==(const Import &) const = default;
};

struct Sheet
{
    QList<Face> faces;
    // The sheets that the sheet imports, in order: only those a browser loads (@import
    // before every other rule).
    QList<Import> imports;
    // The lines of @font-face rules that a browser skips: no family, no src it can read, or
    // a prelude.
    QList<int> skippedLines;
};

// Reads the @font-face rules and @imports of a style sheet through the one lexer, at the
// top level and inside conditional group rules (@media, @supports, @layer, @container).
Sheet read(QStringView css);

// The weight of a font-weight value of a rule's style as a number from 1 to 1000, and
// whether a keyword in the request asks for italic or oblique.
struct Request
{
    int weight = 400;
    Slope slope = Slope::Normal;
    // The character the face is to draw: a browser picks among the faces whose
    // unicode-range holds it. A letter of the sample's Latin text unless told.
    char32_t character = U'a';
};

struct Match
{
    // Index into the faces given; -1 when none was given or none holds the character.
    qsizetype face = -1;
    // What the browser makes up because the face lacks it.
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

// The face of one family that a browser's font matching picks for the request: of the faces
// whose unicode-range holds the character, the closest stretch to normal, then the style,
// then the weight, each narrowing the choice before the next (CSS Fonts 4). Bold is made up for 600
// and more from a face below 600, italic for an italic or oblique request from an upright face.
Match match(const QList<Face> &faces, const Request &request);

// Whether the faces of a sheet name family (ASCII letters in any case, as a browser
// compares family names).
bool sameFamily(QStringView a, QStringView b);

} // namespace SheetFonts

} // namespace orvanta::css
