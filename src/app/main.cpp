#include "commandline.h"
#include "filereplacer.h"
#include "translations.h"
#include "windowmodule.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTranslator>

#include <cstdlib>
#include <memory>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

int main(int argc, char *argv[])
{
    // Before anything is written, by the window or by a command of the command line.
    ignoreFileSizeSignal();
    // Names the program's own folders, such as the cache that keeps copies of old files.
    QCoreApplication::setApplicationName(QStringLiteral("orvanta"));
    // The command line is read before any window system is reached, so that the help, the
    // version and the commands that print work where there is no display.
    CommandLine commandLine;
    const CommandLine::Request request =
        commandLine.parse(CommandLine::arguments(argc, argv), CommandLine::currentFolder());
    if (request.action != CommandLine::Action::OpenWindow) {
        // The command line prints its own words only: Qt's notes on its set-up (such as
        // "QStandardPaths: XDG_RUNTIME_DIR not set") would land in every report and log.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        std::unique_ptr<QCoreApplication> terminal;
        QTranslator english;
        QTranslator local;
        QTextStream out(stdout);
        QTextStream err(stderr);
        // Qt's fonts come from the window module, found and loaded when first needed; they end
        // before the application does.
        WindowModule module;
        std::unique_ptr<FontPlatform> qtFonts;
        // Qt's font database needs a platform: the offscreen one, which needs no display. A
        // command that needs it only on the way gets it there, in place of the plain
        // application, whose start costs less.
        FontPlatformOnDemand fonts([&]() -> FontPlatform & {
            if (!module.load()) {
                out.flush();
                err << QCoreApplication::translate(
                           "main", "orvanta: the fonts of this machine cannot be read: %1")
                           .arg(module.error())
                    << '\n';
                err.flush();
                std::exit(CommandLine::outputFailureStatus);
            }
            terminal.reset();
            terminal.reset(module.entries().fontApplication(argc, argv));
            installTranslations(*terminal, english, local);
            qtFonts.reset(module.entries().fontPlatform());
            return *qtFonts;
        });
        commandLine.setFontPlatform(&fonts);
        terminal = std::make_unique<QCoreApplication>(argc, argv);
        installTranslations(*terminal, english, local);
        if (commandLine.needsFonts(request))
            fonts.database();
        return commandLine.finish(request, out, err);
    }

    WindowModule module;
    return module.openWindow(argc, argv, request.file);
}
