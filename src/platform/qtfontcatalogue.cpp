#include "qtfontcatalogue.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace {

struct GenericMatch
{
    QStringView keyword;
    // The family that the platform's font configuration knows for it, and the hint for a
    // platform that knows none.
    QStringView family;
    QFont::StyleHint hint;
};

// The ui- families and fangsong have no alias of their own in common font configurations:
// they take the nearest family that has one, as browsers on such systems do.
constexpr GenericMatch genericMatches[] = {
    {u"serif", u"serif", QFont::Serif},
    {u"sans-serif", u"sans-serif", QFont::SansSerif},
    {u"monospace", u"monospace", QFont::Monospace},
    {u"cursive", u"cursive", QFont::Cursive},
    {u"fantasy", u"fantasy", QFont::Fantasy},
    {u"system-ui", u"system-ui", QFont::System},
    {u"ui-serif", u"serif", QFont::Serif},
    {u"ui-sans-serif", u"sans-serif", QFont::SansSerif},
    {u"ui-monospace", u"monospace", QFont::Monospace},
    {u"ui-rounded", u"sans-serif", QFont::SansSerif},
    {u"math", u"math", QFont::Serif},
    {u"emoji", u"emoji", QFont::AnyStyle},
    {u"fangsong", u"serif", QFont::Serif},
};

} // namespace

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
    for (const GenericMatch &match : genericMatches) {
        QFont font;
        font.setFamilies({match.family.toString()});
        font.setStyleHint(match.hint);
        m_generics.insert(match.keyword.toString(), withoutFoundry(QFontInfo(font).family()));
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

QString QtFontCatalogue::withoutFoundry(const QString &family)
{
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(QStringView(u" ["));
    return open > 0 ? family.first(open) : family;
}
