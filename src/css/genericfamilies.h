#pragma once
#include "layers.h"

#include <QStringView>

namespace orvanta::css {

using namespace orvanta::model;

// What kind of face a generic family asks for, for a platform that must guess one.
enum class GenericKind {
    Serif,
    SansSerif,
    Monospace,
    Cursive,
    Fantasy,
    System,
    Any,
};

// One generic family of CSS.
struct GenericFamily
{
    // The keyword, in lower case.
    QStringView keyword;
    // The family that common font configurations know for it. The ui- families and
    // fangsong have no alias of their own there: they take the nearest family that has
    // one, as browsers on such systems do.
    QStringView alias;
    GenericKind kind;
    // Offered in the font picker beside the installed families.
    bool offered;
};

inline constexpr GenericFamily genericFamilyTable[] = {
    {u"serif", u"serif", GenericKind::Serif, true},
    {u"sans-serif", u"sans-serif", GenericKind::SansSerif, true},
    {u"monospace", u"monospace", GenericKind::Monospace, true},
    {u"cursive", u"cursive", GenericKind::Cursive, true},
    {u"fantasy", u"fantasy", GenericKind::Fantasy, true},
    {u"system-ui", u"system-ui", GenericKind::System, true},
    {u"ui-serif", u"serif", GenericKind::Serif, false},
    {u"ui-sans-serif", u"sans-serif", GenericKind::SansSerif, false},
    {u"ui-monospace", u"monospace", GenericKind::Monospace, false},
    {u"ui-rounded", u"sans-serif", GenericKind::SansSerif, false},
    {u"math", u"math", GenericKind::Serif, false},
    {u"emoji", u"emoji", GenericKind::Any, false},
    {u"fangsong", u"serif", GenericKind::Serif, false},
};

// The generic family whose keyword equals name, letter case aside; nullptr for none.
const GenericFamily *findGenericFamily(QStringView name);

} // namespace orvanta::css
