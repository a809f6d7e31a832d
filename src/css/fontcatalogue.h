#pragma once
#include "layers.h"
#include "sheetfonts.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

// The measures of a face that the units ex, ch, cap and ic stand for, each as a share of
// the em.
struct FaceMetrics
{
    double xHeight = 0.5;
    // The advance of "0".
    double zeroAdvance = 0.5;
    double capHeight = 1;
    // The advance of the ideograph "水".
    double ideographAdvance = 1;

    bool operator==(const FaceMetrics &) const = default;
};

// The screen fonts of this machine as a browser on it would find them: which families are
// installed, and which face the platform uses for each generic family of CSS.
class FontCatalogue
{
public:
    // What the browser's font manager finds for a family asked for by name.
    struct FaceMatch
    {
        enum class Kind {
            None,      // nothing the browser accepts: it goes on to the next entry
            Named,     // a face that has this name among its names
            LookAlike, // a metric-compatible face that the system puts in its place
            Alias,     // one of the system's own alias names (sans, serif, monospace)
        };
        Kind kind = Kind::None;
        // The face's family, spelled as the face spells it.
        QString face;

        bool operator==(const FaceMatch &) const = default;
    };

    virtual ~FontCatalogue();

    // The platform's spelling of the installed family whose name equals name when letter
    // case is ignored; empty when none is installed.
    virtual QString installedFamily(QStringView name) const = 0;
    // The families of the installed screen fonts, as the platform names them (with the
    // foundry where two foundries give a family).
    virtual QStringList screenFamilies() const = 0;
    // The face the platform uses for a generic family, named by its CSS keyword in lower
    // case ("serif", "monospace", ...); empty when the platform gives none.
    virtual QString genericFace(QStringView generic) const = 0;
    // The measures of an installed face, by the platform's spelling of its family; nothing
    // when they are not known, where CSS takes half an em for ex and ch and an em for cap
    // and ic.
    virtual std::optional<FaceMetrics> faceMetrics(QStringView /*face*/) const
    {
        return std::nullopt;
    }

    // The face the browser's font manager gives a family asked for by name, without the
    // generic families of CSS, which the browser maps to names of its own first. By default
    // an installed family by its name.
    virtual FaceMatch matchFamily(QStringView name) const;
    // The face the system gives a request that names no family: the browser's system-ui and
    // its last resort. By default the face of sans-serif.
    virtual QString systemFace() const;

    // A family that the style sheet brings in its @font-face rules: the face of it that a
    // browser picks for the request, and where that face came from.
    struct SheetFace
    {
        // The family of the loaded face as the platform names it.
        QString face;
        // The font file, "data:" for a face held in the sheet, or "local(NAME)".
        QString source;
        bool syntheticBold = false;
        bool syntheticItalic = false;
        // The weights the face holds (a variable font's range).
        int weightMin = 400;
        int weightMax = 400;

        bool operator==(const SheetFace &) const = default;
    };
    // Nothing where the sheet brings no family of that name; a catalogue of installed fonts
    // only knows none.
    virtual std::optional<SheetFace> sheetFace(QStringView family,
                                               const SheetFonts::Request &request) const;
    // The families the sheet brings, as it names them, in the order of their first rule.
    virtual QStringList sheetFamilies() const;

    // The generic family keywords of CSS, in lower case.
    static const QStringList &genericFamilies();
    // Whether keyword (in any letter case) is one of them.
    static bool isGenericFamily(QStringView keyword);
};

} // namespace orvanta::css
