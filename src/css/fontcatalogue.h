#pragma once
#include "layers.h"
#include "sheetfonts.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

// The screen fonts of this machine as a browser on it would find them: which families are
// installed, and which face the platform uses for each generic family of CSS.
class FontCatalogue
{
public:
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
