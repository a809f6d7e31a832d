#pragma once

#include "fontcatalogue.h"
#include "fontconfiganswers.h"
#include "layers.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <thread>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

// fontconfig reading its configuration and its caches on a thread of its own, for a program
// that will ask it soon and has other work to do first; the thread is joined by wait() or
// the destructor, which the program calls before its first use of fontconfig.
class FontconfigStart
{
public:
    FontconfigStart();
    ~FontconfigStart() { wait(); }
    FontconfigStart(const FontconfigStart &) = delete;
    FontconfigStart &operator=(const FontconfigStart &) = delete;

    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Waits, and gives back what fontconfig read, for a program that will not use it.
    void release();

private:
    std::thread m_thread;
};

// The faces that fontconfig gives a browser on this machine, asked as Chromium asks it:
// needs no window system. Asks fontconfig for each name at its first use, so that a program
// that asks nothing pays nothing.
//
// The questions that only Qt's font database answers (the installed families, a face's
// measures) go to the catalogue that setDatabase brings, at the first such question; a
// catalogue without one has no answer to them.
class FontconfigCatalogue : public FontCatalogue
{
public:
    FontconfigCatalogue() = default;
    // answers: fontconfig's answers of earlier runs, which this catalogue gives where they
    // are still true and adds to; the caller saves them.
    explicit FontconfigCatalogue(FontconfigAnswers *answers) : m_answers(answers) {}
    ~FontconfigCatalogue() override;
    FontconfigCatalogue(const FontconfigCatalogue &) = delete;
    FontconfigCatalogue &operator=(const FontconfigCatalogue &) = delete;

    // bring: called once, at the first question for Qt's font database, which may need the
    // platform brought up; gives the catalogue that answers those questions from then on.
    void setDatabase(std::function<const FontCatalogue &()> bring)
    {
        m_bringDatabase = std::move(bring);
    }

    QString installedFamily(QStringView name) const override;
    QStringList screenFamilies() const override;
    std::optional<FaceMetrics> faceMetrics(QStringView face) const override;
    // The face the browser draws the generic family with; empty for one it has none for.
    QString genericFace(QStringView generic) const override;

    // Asks fontconfig as the browser does, and accepts its answer as the browser does: a
    // face that has the name among its family names, the family the configuration puts in
    // its place, or a metric-compatible face the browser knows.
    FaceMatch matchFamily(QStringView name) const override;
    QString systemFace() const override;

    // Has fontconfig read its configuration on a thread of its own while the caller goes on,
    // for a run that will ask it; the first question waits for it.
    void startFontconfig();
    // Waits for that reading to end: before fontconfig is used elsewhere, as by Qt's own font
    // database.
    void waitForFontconfig() const;

    // Whether a question went to fontconfig itself rather than to the kept answers.
    bool askedFontconfig() const { return m_askedFontconfig; }

    // Whether the browser takes the one face for the other: the metric-compatible faces.
    static bool isMetricCompatible(QStringView a, QStringView b);

    // A family name without the " [foundry]" that Qt adds where two foundries give a
    // family: the name a style sheet writes, since a browser drops a font-family that holds
    // "[".
    static QString withoutFoundry(const QString &family);

private:
    const FontCatalogue *database() const;

    mutable std::function<const FontCatalogue &()> m_bringDatabase;
    mutable const FontCatalogue *m_database = nullptr;
    // Generic keyword -> face.
    mutable QHash<QString, QString> m_generics;
    // Case-folded requested name -> what the browser finds; the empty name is the system's
    // face.
    mutable QHash<QString, FaceMatch> m_matches;
    mutable bool m_askedFontconfig = false;
    // fontconfig's reading of its configuration, where startFontconfig began it.
    mutable std::optional<FontconfigStart> m_fontconfigStart;
    FontconfigAnswers *m_answers = nullptr;
};

} // namespace orvanta::platform
