#pragma once

#include "csscolor.h"
#include "cssdeclaration.h"
#include "fontcatalogue.h"
#include "layers.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace orvanta::css {
class KeptDeclarations;
}

namespace orvanta::css {

using namespace orvanta::model;

// What a browser computes for the element of a rule from the rule's declarations, the
// last kept declaration of a property winning; a property the rule leaves unset, or sets
// to a value that only the page can give (a variable), is the element's own default
// (elementDefaults()), and revert gives that too. Every view of a rule reads this: the
// preview, the specimen, the PDF, the list's marks and the check.
struct ComputedStyle
{
    enum class FontStyle { Normal, Italic, Oblique };
    enum DecorationLine { NoLine = 0x0, Underline = 0x1, Overline = 0x2, LineThrough = 0x4 };
    enum class DecorationStyle { Solid, Double, Dotted, Dashed, Wavy };
    enum class VerticalAlign { Baseline, Sub, Super, Middle };

    // A colour as the rule gives it.
    struct Paint
    {
        enum class Source {
            Unset,   // the browser's default
            Value,   // color holds it (an sRGB colour or currentcolor)
            Unknown, // only the page can give it: a variable, a system colour, a mix
        };
        Source source = Source::Unset;
        CssColor4::Color color;

        bool operator==(const Paint &) const = default;
    };

    // The faces a browser on this machine draws the font list with, in the list's order, the
    // face the text is drawn in first; the browser's default face when none of the list has
    // one. A face named like a generic keyword is quoted.
    QStringList families;
    // The font size in pixels; nothing where the page decides it (a viewport unit, a
    // variable, a calculation) or where it is too large to compute.
    std::optional<double> fontSizePx = 16;
    // A size that a browser keeps but no figure can say (1e999px): drawn at its largest.
    bool fontSizeTooLarge = false;
    int weight = 400;
    FontStyle fontStyle = FontStyle::Normal;
    int decorationLines = NoLine;
    DecorationStyle decorationStyle = DecorationStyle::Solid;
    std::optional<CssColor4::Color> decorationColor; // unset: the text's colour
    std::optional<double> decorationThickness;       // unset: the font's own
    std::optional<double> lineHeight;                // unset: normal
    double letterSpacing = 0;
    double wordSpacing = 0;
    Paint color;
    Paint backgroundColor;
    // The element's own; no rule sets it.
    VerticalAlign verticalAlign = VerticalAlign::Baseline;

    // The size the text is drawn at: the computed one, or the default where the page
    // decides it, never above the largest a browser draws.
    double drawnPixelSize() const;

    bool operator==(const ComputedStyle &) const = default;
};

// Whether the font list is looked up in the catalogue: the check resolves every entry of
// it itself, missing ones too, and leaves it out here.
enum class FontList { Resolve, Skip };

// For the element of that name (the tag of the rule's selector, as the specimen page's
// sample is that element): its defaults under what the rule sets.
// What the sheet's own faces are asked for to draw the element's text: its weight and slope.
SheetFonts::Request sheetFontRequest(const ComputedStyle &style);

ComputedStyle computeStyle(QStringView element, const KeptDeclarations &declarations,
                           const FontCatalogue &fonts, FontList fontList = FontList::Resolve);
ComputedStyle computeStyle(QStringView element, const QList<CssDeclaration> &declarations,
                           const FontCatalogue &fonts, FontList fontList = FontList::Resolve);
// For an element with no defaults of its own, a div.
ComputedStyle computeStyle(const KeptDeclarations &declarations, const FontCatalogue &fonts,
                           FontList fontList = FontList::Resolve);
ComputedStyle computeStyle(const QList<CssDeclaration> &declarations, const FontCatalogue &fonts,
                           FontList fontList = FontList::Resolve);

} // namespace orvanta::css
