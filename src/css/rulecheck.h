#pragma once

#include "computedstyle.h"
#include "cssdeclaration.h"
#include "fontcatalogue.h"
#include "layers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace orvanta::model {
class StyleRule;
}

namespace orvanta::css {

using namespace orvanta::model;

// What a browser makes of one rule as Save writes it: which declarations it drops, the
// size of its text, how its text colour contrasts with its background, and which of its
// fonts this machine has.
namespace RuleCheck {

// One entry of the font list.
struct FontEntry
{
    enum class Status {
        Installed, // by one of its names
        Missing,
        Generic,   // a generic family with the face the browser maps it to
        LookAlike, // a metric-compatible face (face) stands in for the family
        Alias,     // the system's alias of that name gives face
        NoFace,    // a generic family the browser has no face for here: it goes on
        Sheet,     // a family of the sheet's own @font-face rules, which a browser takes
                   // before an installed one of that name
    };
    // As the rule names it (a generic family in lower case).
    QString name;
    Status status = Status::Missing;
    // The face the browser draws for the entry; empty when it gives none.
    QString face;
    // For a family of the sheet: the file its face came from ("data:" for one the sheet
    // holds, "local(NAME)" for an installed one). Both empty for a family of the sheet
    // whose faces hold none of the text's letters (an icon font).
    QString source = {};

    bool operator==(const FontEntry &) const = default;
};

// The contrast of WCAG 2.2 between the text colour and the background colour.
struct Contrast
{
    // The ratio cut to two decimals, never rounded up: the figure the verdicts use.
    double ratio = 1;
    // 24 px and above, or 18.66 px and above with a weight of 700 or more.
    bool large = false;
    bool aa = false;
    bool aaa = false;
    // The properties the rule leaves unset and whose browser default the ratio uses:
    // "color" (black) and "background-color" (white).
    QStringList assumed;

    bool operator==(const Contrast &) const = default;
};

// Something the user should hear of: a declaration a browser drops, a font list that ends
// on no font of this machine, or a contrast below AA.
struct Finding
{
    QString property;
    // The value as written; for a contrast finding, the text colour as written (empty when
    // it is the default).
    QString value;
    QString message;

    bool operator==(const Finding &) const = default;
};

struct Result
{
    QList<FontEntry> fonts;
    // The face a browser on this machine draws with: that of the first entry that has one;
    // the browser's default face when none has, or the list is dropped.
    QString used;
    // Nothing when the page decides it (a viewport unit, a variable, a calculation), and
    // when it is too large to compute, which is a finding.
    std::optional<double> fontSizePx;
    // Nothing when the rule sets neither colour or one of them is not known.
    std::optional<Contrast> contrast;
    QList<Finding> findings;
};

// The thresholds of WCAG 2.2.
inline constexpr double largeTextPx = 24;
inline constexpr double largeBoldTextPx = 18.66;
inline constexpr double boldWeight = 700;

// The rule whose declarations are given in file order, as Save writes them, for the element
// of that name (the tag of the rule's selector).
Result check(QStringView element, const QList<CssDeclaration> &declarations,
             const FontCatalogue &fonts);
// The same for an element with no defaults of its own, a div.
Result check(const QList<CssDeclaration> &declarations, const FontCatalogue &fonts);
// The same for a rule of the table: its declarations as Save writes them, for its tag.
Result check(const orvanta::model::StyleRule &rule, const FontCatalogue &fonts);

// The contrast of the computed text colour with the computed background colour, either of
// them possibly unset, for text of the computed size and weight; nothing when both are
// unset or one is not known. A colour with alpha is drawn over what lies beneath it: the background
// over the white page, the text over the background, both in 8 bits as the browser paints.
std::optional<Contrast> contrast(const ComputedStyle &style);
// What a browser's page shows where top is drawn over bottom, bottom over its white: each
// colour kept in 8 bits a channel and alpha, as Chromium keeps them, and the result too.
CssColor4::Color paintedOver(const CssColor4::Color &top, const CssColor4::Color &bottom);
// A ratio cut to two decimals.
double truncatedRatio(double ratio);

} // namespace RuleCheck

} // namespace orvanta::css
