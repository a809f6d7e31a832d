#include "fontcatalogue.h"

FontCatalogue::~FontCatalogue() = default;

const QStringList &FontCatalogue::genericFamilies()
{
    static const QStringList names{
        QStringLiteral("serif"),        QStringLiteral("sans-serif"),
        QStringLiteral("monospace"),    QStringLiteral("cursive"),
        QStringLiteral("fantasy"),      QStringLiteral("system-ui"),
        QStringLiteral("ui-serif"),     QStringLiteral("ui-sans-serif"),
        QStringLiteral("ui-monospace"), QStringLiteral("ui-rounded"),
        QStringLiteral("math"),         QStringLiteral("emoji"),
        QStringLiteral("fangsong"),
    };
    return names;
}

bool FontCatalogue::isGenericFamily(QStringView keyword)
{
    for (const QString &name : genericFamilies()) {
        if (keyword.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
