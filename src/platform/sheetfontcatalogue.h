#pragma once

#include "fontcatalogue.h"
#include "fontplatform.h"
#include "layers.h"
#include "sheetfonts.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

// The installed fonts with the fonts that a document's additional text brings: its
// @font-face rules and those of the local sheets it imports, loaded into Qt's font
// database for as long as the document holds them. A family of the sheet comes before an
// installed one of the same name, as in a browser. Needs a QGuiApplication.
class SheetFontCatalogue : public SheetFontLoader
{
public:
    // A face loaded from a rule.
    struct LoadedFace
    {
        SheetFonts::Face rule;
        // What sheetFace() names as the source.
        QString source;
        // The family the platform knows the loaded face by.
        QString platformFamily;
        // The application font's id; -1 for a local() face, which is installed already.
        int id = -1;
    };

    // The largest font file or data: address read.
    static constexpr qsizetype largestFont = 64 * 1024 * 1024;

    explicit SheetFontCatalogue(const FontCatalogue &installed);
    ~SheetFontCatalogue() override;
    SheetFontCatalogue(const SheetFontCatalogue &) = delete;
    SheetFontCatalogue &operator=(const SheetFontCatalogue &) = delete;

    bool load(const QString &css, const QString &documentPath) override;
    // Drops every font loaded.
    void clear();

    const QList<LoadedFace> &faces() const { return m_faces; }
    const QList<Finding> &findings() const override { return m_findings; }

    QString installedFamily(QStringView name) const override;
    QStringList screenFamilies() const override;
    QString genericFace(QStringView generic) const override;
    // A family of the sheet is found by its name before the machine's; the rest is the
    // machine's answer.
    FaceMatch matchFamily(QStringView name) const override;
    QString systemFace() const override;
    std::optional<FaceMetrics> faceMetrics(QStringView face) const override;
    std::optional<SheetFace> sheetFace(QStringView family,
                                       const SheetFonts::Request &request) const override;
    QStringList sheetFamilies() const override;

private:
    void loadSheet(const QString &css, const QString &folder, const QString &sheet, bool top);
    void loadFace(const SheetFonts::Face &rule, const QString &folder, const QString &sheet);
    // The face of the family asked for, or nullptr.
    const LoadedFace *matchFace(QStringView family, const SheetFonts::Request &request,
                                SheetFonts::Match *match) const;

    const FontCatalogue &m_installed;
    QString m_css;
    QString m_documentPath;
    bool m_loaded = false;
    QList<LoadedFace> m_faces;
    QList<Finding> m_findings;
};

} // namespace orvanta::platform
