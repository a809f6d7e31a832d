#pragma once

#include "fontcatalogue.h"
#include "genericfamilies.h"
#include "layers.h"

#include <QFont>

#include <QHash>
#include <QString>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

// The font catalogue of Qt's font database: its families, and the faces that Qt's font
// matching gives the generic families. Needs a QGuiApplication. Reads the families once, at
// the first question that needs them, and each generic face at its first use, so that a
// program that asks nothing pays nothing.
class QtFontCatalogue : public FontCatalogue
{
public:
    QtFontCatalogue() = default;

    QString installedFamily(QStringView name) const override;
    QStringList screenFamilies() const override;
    QString genericFace(QStringView generic) const override;
    std::optional<FaceMetrics> faceMetrics(QStringView face) const override;

    // A family name without the " [foundry]" that Qt adds where two foundries give a
    // family: the name a style sheet writes, since a browser drops a font-family that holds
    // "[".
    static QString withoutFoundry(const QString &family);
    // The hint that leads Qt's matching, and its fallback for glyphs a face lacks, to the
    // kind of face a generic family asks for.
    static QFont::StyleHint styleHint(GenericKind kind);

private:
    void readFamilies() const;

    mutable bool m_familiesRead = false;
    mutable QStringList m_screenFamilies;
    // Case-folded name -> the platform's spelling, with and without the foundry.
    mutable QHash<QString, QString> m_families;
    // Generic keyword -> face.
    mutable QHash<QString, QString> m_generics;
    // Face -> its measures, read at the first question.
    mutable QHash<QString, std::optional<FaceMetrics>> m_metrics;
};

} // namespace orvanta::platform
