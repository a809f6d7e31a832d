#pragma once

#include "fontconfigcatalogue.h"
#include "genericfamilies.h"
#include "layers.h"

#include <QFont>

#include <QHash>
#include <QString>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

// The font catalogue of this machine: the families of Qt's font database, and the faces
// that fontconfig gives a browser. Needs a QGuiApplication. Reads the families once, at the
// first question that needs them.
class QtFontCatalogue : public FontconfigCatalogue
{
public:
    using FontconfigCatalogue::FontconfigCatalogue;

    QString installedFamily(QStringView name) const override;
    QStringList screenFamilies() const override;
    std::optional<FaceMetrics> faceMetrics(QStringView face) const override;

    // The hint that leads Qt's matching, and its fallback for glyphs a face lacks, to the
    // kind of face a generic family asks for.
    static QFont::StyleHint styleHint(GenericKind kind);

private:
    void readFamilies() const;

    mutable bool m_familiesRead = false;
    mutable QStringList m_screenFamilies;
    // Case-folded name -> the platform's spelling, with and without the foundry.
    mutable QHash<QString, QString> m_families;
    // Face -> its measures, read at the first question.
    mutable QHash<QString, std::optional<FaceMetrics>> m_metrics;
};

} // namespace orvanta::platform
