#pragma once

#include "fontcatalogue.h"
#include "fontconfiganswers.h"
#include "genericfamilies.h"
#include "layers.h"

#include <QFont>

#include <QHash>
#include <QString>

#include <functional>
#include <thread>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

// The font catalogue of this machine: the families of Qt's font database, and the faces
// that fontconfig gives a browser, asked as Chromium asks it. Needs a QGuiApplication.
// Reads the families once, at the first question that needs them, and asks fontconfig for
// each name at its first use, so that a program that asks nothing pays nothing.
class QtFontCatalogue : public FontCatalogue
{
public:
    QtFontCatalogue() = default;
    // answers: fontconfig's answers of earlier runs, which this catalogue gives where they
    // are still true and adds to; the caller saves them.
    explicit QtFontCatalogue(FontconfigAnswers *answers) : m_answers(answers) {}
    ~QtFontCatalogue() override;
    QtFontCatalogue(const QtFontCatalogue &) = delete;
    QtFontCatalogue &operator=(const QtFontCatalogue &) = delete;

    // Called once before the first question that needs Qt's font database (the families,
    // a face's measures): a program may start without a platform and bring it up there.
    void setBeforeQtFonts(std::function<void()> before) { m_beforeQtFonts = std::move(before); }

    QString installedFamily(QStringView name) const override;
    QStringList screenFamilies() const override;
    // The face the browser draws the generic family with; empty for one it has none for.
    QString genericFace(QStringView generic) const override;
    std::optional<FaceMetrics> faceMetrics(QStringView face) const override;

    // Asks fontconfig as the browser does, and accepts its answer as the browser does: a
    // face that has the name among its family names, the family the configuration puts in
    // its place, or a metric-compatible face the browser knows.
    FaceMatch matchFamily(QStringView name) const override;
    QString systemFace() const override;

    // Whether the browser takes the one face for the other: the metric-compatible faces.
    // Has fontconfig read its configuration on a thread of its own while the caller goes on,
    // for a run that will ask it; the first question waits for it.
    void startFontconfig();
    // Waits for that reading to end: before fontconfig is used elsewhere, as by Qt's own font
    // database.
    void waitForFontconfig() const;

    // Whether a question went to fontconfig itself rather than to the kept answers.
    bool askedFontconfig() const { return m_askedFontconfig; }

    static bool isMetricCompatible(QStringView a, QStringView b);

    // A family name without the " [foundry]" that Qt adds where two foundries give a
    // family: the name a style sheet writes, since a browser drops a font-family that holds
    // "[".
    static QString withoutFoundry(const QString &family);
    // The hint that leads Qt's matching, and its fallback for glyphs a face lacks, to the
    // kind of face a generic family asks for.
    static QFont::StyleHint styleHint(GenericKind kind);

private:
    void readFamilies() const;
    void useQtFonts() const;

    mutable std::function<void()> m_beforeQtFonts;

    mutable bool m_familiesRead = false;
    mutable QStringList m_screenFamilies;
    // Case-folded name -> the platform's spelling, with and without the foundry.
    mutable QHash<QString, QString> m_families;
    // Generic keyword -> face.
    mutable QHash<QString, QString> m_generics;
    // Face -> its measures, read at the first question.
    mutable QHash<QString, std::optional<FaceMetrics>> m_metrics;

    // Case-folded requested name -> what the browser finds; the empty name is the system's
    // face.
    mutable QHash<QString, FaceMatch> m_matches;
    mutable bool m_askedFontconfig = false;
    mutable std::thread m_fontconfigStart;
    bool m_startedFontconfig = false;
    FontconfigAnswers *m_answers = nullptr;
};

} // namespace orvanta::platform
