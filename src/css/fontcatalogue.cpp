/*
 * Supplies the default answers of a font catalogue, built on the two lookups a subclass must
 * provide, installedFamily and genericFace. The keyword functions all read one shared table, so
 * they agree on which families are generic.
 */
#include "fontcatalogue.h"

#include "genericfamilies.h"
#include "layers.h"

namespace orvanta::css {

using namespace orvanta::model;

FontCatalogue::~FontCatalogue() = default;

// This default yields only Named or None; a subclass that knows substitutes or aliases has to
// override it.
FontCatalogue::FaceMatch FontCatalogue::matchFamily(QStringView name) const
{
    const QString installed = installedFamily(name);
    if (installed.isEmpty())
        return {};
    return {FaceMatch::Kind::Named, installed};
}

QString FontCatalogue::systemFace() const
{
    return genericFace(u"sans-serif");
}

std::optional<FontCatalogue::SheetFace> FontCatalogue::sheetFace(QStringView,
                                                                 const SheetFonts::Request &) const
{
    return std::nullopt;
}

QStringList FontCatalogue::sheetFamilies() const
{
    return {};
}

// The result points into the table, so the caller must not delete it; nullptr means no keyword
// matches.
const GenericFamily *findGenericFamily(QStringView name)
{
    for (const GenericFamily &generic : genericFamilyTable) {
        if (name.compare(generic.keyword, Qt::CaseInsensitive) == 0)
            return &generic;
    }
    return nullptr;
}

const QStringList &FontCatalogue::genericFamilies()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QStringList names = [] {
        QStringList list;
        for (const GenericFamily &generic : genericFamilyTable)
            list.append(generic.keyword.toString());
        return list;
    }();
    return names;
}

bool FontCatalogue::isGenericFamily(QStringView keyword)
{
    return findGenericFamily(keyword) != nullptr;
}

} // namespace orvanta::css
