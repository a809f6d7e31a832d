/*
 * Answers questions about installed families and face measures from Qt's font database, keeping
 * what it learns. The family questions share one lazy reading, which fills a list for display and
 * a case-folded table for lookup. Measures are taken face by face and kept under the name asked.
 * Both paths wait for fontconfig's reading thread before they touch Qt's database.
 */
#include "qtfontcatalogue.h"
#include "layers.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

void QtFontCatalogue::readFamilies() const
{
    // A flag, not an empty list, marks the reading as done. Fonts that join Qt's database later
    // stay unseen here, which SheetFontCatalogue counts on.
    if (m_familiesRead)
        return;
    m_familiesRead = true;
    waitForFontconfig();
    m_screenFamilies = QFontDatabase::families();
    m_families.reserve(m_screenFamilies.size() * 2);
    // "Text [one]" and "Text [two]" each get a key of their own, and both lead "text" to "Text".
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

std::optional<FaceMetrics> QtFontCatalogue::faceMetrics(QStringView face) const
{
    const QString name = face.toString();
    // A kept nullopt is an answer too: a face that could not be measured is not tried again.
    if (const auto known = m_metrics.constFind(name); known != m_metrics.constEnd())
        return *known;
    waitForFontconfig();
    // Read at a large size without hinting, where the figures are the design's.
    constexpr double size = 1000;
    QFont font(name);
    font.setPixelSize(int(size));
    font.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(font);
    std::optional<FaceMetrics> metrics;
    // Qt puts another font in place of a missing one, so the family it really chose must be the
    // one asked for, or the measures would be a stranger's.
    if (raw.isValid() && withoutFoundry(QFontInfo(font).family())
                                 .compare(withoutFoundry(name), Qt::CaseInsensitive) == 0) {
        FaceMetrics m;
        // Measures are fractions of the font size: 520 pixels at size 1000 gives 0.52. A figure of
        // zero leaves the default of FaceMetrics.
        if (raw.xHeight() > 0)
            m.xHeight = raw.xHeight() / size;
        if (raw.capHeight() > 0)
            m.capHeight = raw.capHeight() / size;
        const auto advance = [&raw](char32_t c, double fallback) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
            // Glyph 0 is the font's mark for a missing character, whose width says nothing about
            // the character.
            if (glyphs.size() != 1 || glyphs[0] == 0)
                return fallback;
            return raw.advancesForGlyphIndexes(glyphs).value(0).x() / size;
        };
        m.zeroAdvance = advance(U'0', m.zeroAdvance);
        m.ideographAdvance = advance(U'\u6c34', m.ideographAdvance);
        metrics = m;
    }
    m_metrics.insert(name, metrics);
    return metrics;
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

} // namespace orvanta::platform
