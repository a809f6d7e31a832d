#pragma once

#include "cssvalues.h"
#include "fontcatalogue.h"
#include "layers.h"

#include <QList>
#include <QString>

namespace orvanta::css {

using namespace orvanta::model;

// One entry of a font list as a browser on this machine takes it.
struct DrawnEntry
{
    enum class How {
        Installed, // a face of that name (by any of its names)
        LookAlike, // a metric-compatible face stands in for the family
        Alias,     // the system's alias of that name gives the face
        Generic,   // a generic family, and the face the browser maps it to
        NoFace,    // a generic family the browser has no face for: it goes on
        Missing,
    };
    // As the list names it; a generic family in lower case.
    QString name;
    How how = How::Missing;
    // The face drawn; empty when the entry gives none.
    QString face;
};

struct DrawnFaces
{
    QList<DrawnEntry> entries;
    // The face the text is drawn in: the first entry's that has one, else the browser's
    // default face.
    QString face;
    // Whether an entry of the list gives the face, rather than the default.
    bool fromList = false;
};

// The entries of a kept font-family value; none for a CSS-wide keyword, which asks for the
// default, and for a value with a variable, which only the page fills in.
QList<CssValues::FamilyEntry> familyEntries(QStringView value);

// The faces a browser on this machine draws a font list with, asking the catalogue as
// Chromium on Linux asks the system: the generic families by the names Chromium maps them
// to, a family it cannot find under one common name by its usual other name, and the
// default where nothing of the list has a face. An empty list gives the default.
DrawnFaces drawnFaces(const QList<CssValues::FamilyEntry> &entries, const FontCatalogue &fonts);

} // namespace orvanta::css
