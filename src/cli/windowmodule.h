#pragma once
#include "fontplatform.h"
#include "layers.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

namespace orvanta::cli {

using namespace orvanta::css;

// What the window module gives the program, through the one function it exports.
struct WindowModuleEntries
{
    // The program's window on the display, built as the program builds it and run to its
    // end; startFile (an absolute path, or empty) opens once the window is up. Returns the
    // exit status.
    int (*runWindow)(int &argc, char **argv, const QString &startFile);
    // An application of Qt's GUI module on the offscreen platform, which needs no display:
    // for Qt's font database.
    QCoreApplication *(*fontApplication)(int &argc, char **argv);
    // Qt's fonts, once that application is up.
    FontPlatform *(*fontPlatform)();
};

// The name of the function the module exports, which returns its WindowModuleEntries.
inline constexpr char windowModuleEntryName[] = "orvanta_window_module";

// The part of the program that needs the window system, Qt's GUI and widgets modules: a
// module of its own, which the program loads when it first needs it, so that the commands
// of the command line start as a plain terminal program. Loading it costs what linking Qt's
// GUI and widgets modules costs every start.
class WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(WindowModule)

public:
    // path: the module's file; by default the one installed with the program
    // (installedPath(), found when the module is first loaded).
    explicit WindowModule(QString path = {});
    WindowModule(const WindowModule &) = delete;
    WindowModule &operator=(const WindowModule &) = delete;

    // The module beside the program: in the folder for the program's own libraries, which
    // the build and the installation place at the same distance from the program.
    static QString installedPath();

    // Loads the module where it is not loaded yet; false, with the reason in error(), when
    // it cannot be loaded.
    bool load();
    QString error() const { return m_error; }

    // The entries of the module, once load() succeeded.
    const WindowModuleEntries &entries() const { return *m_entries; }

    // Loads the module and runs the program's window to its end; returns its exit status.
    // Where the module cannot be loaded, says why on the error output and returns
    // EXIT_FAILURE.
    int openWindow(int &argc, char **argv, const QString &startFile);

private:
    QString m_path;
    const WindowModuleEntries *m_entries = nullptr;
    QString m_error;
};

// Qt's fonts for a command of the command line: brought up by bringUp, at the first
// question, which may end the program where the module cannot be had.
class FontPlatformOnDemand : public FontPlatform
{
public:
    explicit FontPlatformOnDemand(std::function<FontPlatform &()> bringUp)
        : m_bringUp(std::move(bringUp))
    {
    }

    const FontCatalogue &database() override { return up().database(); }
    std::unique_ptr<SheetFontLoader> sheetFonts(const FontCatalogue &installed) override
    {
        return up().sheetFonts(installed);
    }

private:
    FontPlatform &up();

    std::function<FontPlatform &()> m_bringUp;
    FontPlatform *m_platform = nullptr;
};

} // namespace orvanta::cli
