#include "qtfontcatalogue.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

QtFontCatalogue::QtFontCatalogue()
{
    const QStringList families = QFontDatabase::families();
    m_families.reserve(families.size() * 2);
    for (const QString &family : families) {
        m_families.insert(family.toCaseFolded(), family);
        const QString plain = withoutFoundry(family);
        // The name a style sheet writes: the family without its foundry.
        if (plain.size() != family.size())
            m_families.insert(plain.toCaseFolded(), plain);
    }
    for (const GenericFamily &generic : genericFamilyTable) {
        QFont font;
        font.setFamilies({generic.alias.toString()});
        font.setStyleHint(styleHint(generic.kind));
        m_generics.insert(generic.keyword.toString(), withoutFoundry(QFontInfo(font).family()));
    }
}

QString QtFontCatalogue::installedFamily(QStringView name) const
{
    return m_families.value(name.toString().toCaseFolded());
}

QString QtFontCatalogue::genericFace(QStringView generic) const
{
    return m_generics.value(generic.toString().toLower());
}

QFont::StyleHint QtFontCatalogue::styleHint(GenericKind kind)
{
    switch (kind) {
    case GenericKind::Serif:
        return QFont::Serif;
    case GenericKind::SansSerif:
        return QFont::SansSerif;
    case GenericKind::Monospace:
        return QFont::Monospace;
    case GenericKind::Cursive:
        return QFont::Cursive;
    case GenericKind::Fantasy:
        return QFont::Fantasy;
    case GenericKind::System:
        return QFont::System;
    case GenericKind::Any:
        break;
    }
    return QFont::AnyStyle;
}

QString QtFontCatalogue::withoutFoundry(const QString &family)
{
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(QStringView(u" ["));
    return open > 0 ? family.first(open) : family;
}
