#include "qtfontcatalogue.h"
#include "layers.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

void QtFontCatalogue::readFamilies() const
{
    if (m_familiesRead)
        return;
    m_familiesRead = true;
    m_screenFamilies = QFontDatabase::families();
    m_families.reserve(m_screenFamilies.size() * 2);
    for (const QString &family : std::as_const(m_screenFamilies)) {
        m_families.insert(family.toCaseFolded(), family);
        const QString plain = withoutFoundry(family);
        // The name a style sheet writes: the family without its foundry.
        if (plain.size() != family.size())
            m_families.insert(plain.toCaseFolded(), plain);
    }
}

QString QtFontCatalogue::installedFamily(QStringView name) const
{
    readFamilies();
    return m_families.value(name.toString().toCaseFolded());
}

QStringList QtFontCatalogue::screenFamilies() const
{
    readFamilies();
    return m_screenFamilies;
}

QString QtFontCatalogue::genericFace(QStringView generic) const
{
    const QString keyword = generic.toString().toLower();
    if (const auto known = m_generics.constFind(keyword); known != m_generics.constEnd())
        return *known;
    const GenericFamily *family = findGenericFamily(keyword);
    QString face;
    if (family) {
        QFont font;
        font.setFamilies({family->alias.toString()});
        font.setStyleHint(styleHint(family->kind));
        face = withoutFoundry(QFontInfo(font).family());
    }
    m_generics.insert(keyword, face);
    return face;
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

} // namespace orvanta::platform
