#include "captionfont.h"
#include "commandline.h"
#include "documentstate.h"
#include "filereplacer.h"
#include "frmmain.h"
#include "previewfolder.h"
#include "programstyle.h"
#include "qtfontcatalogue.h"
#include "qtwindowsystem.h"
#include "sheetfontcatalogue.h"
#include "styletable.h"
#include "terminationsignals.h"
#include "translations.h"
#include "usersettings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTextStream>
#include <QTranslator>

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
        // The fonts come from Qt's font database, which needs a platform: the offscreen one,
        // which needs no display. A command that needs it only on the way gets it there, in
        // place of the plain application, whose start costs less.
        const auto withFonts = [&] {
            if (qobject_cast<QGuiApplication *>(terminal.get()))
                return;
            terminal.reset();
            qputenv("QT_QPA_PLATFORM", "offscreen");
            terminal = std::make_unique<QGuiApplication>(argc, argv);
            installTranslations(*terminal, english, local);
        };
        commandLine.setFontPlatform(withFonts);
        if (commandLine.needsFonts(request)) {
            withFonts();
        } else {
            terminal = std::make_unique<QCoreApplication>(argc, argv);
            installTranslations(*terminal, english, local);
        }
        QTextStream out(stdout);
        QTextStream err(stderr);
        return commandLine.finish(request, out, err);
    }

    // Runs that were killed, or lost their display, left their preview folders behind; the
    // folders of this run are made after this moment.
    PreviewFolder::removeStale(QDateTime::currentDateTime());
    QApplication app(argc, argv);
    // A request to end leaves the event loop, so that the destructors remove the preview
    // folder with its copy of the sheet.
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, &app,
                     [](int signal) { QApplication::exit(128 + signal); });
    QTranslator english;
    QTranslator local;
    installTranslations(app, english, local);
    useProgramStyle();
    useProgramFont();
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvanta.Orvanta"));
    DocumentState doc;
    StyleTable table;
    QtWindowSystem windows;
    QtFontCatalogue installed;
    SheetFontCatalogue fonts(installed);
    UserSettings settings;
    frmMain window(doc, table, windows, fonts);
    window.setUserSettings(settings);
    window.setSheetFonts(fonts);
    windows.setMainWindow(&window);
    QObject::connect(&window, &frmMain::programEnded, &app, [] { QApplication::exit(0); });
    window.load();
    window.show();
    // The file of the command line opens once the window is up, as File > Open would.
    if (!request.file.isEmpty()) {
        QMetaObject::invokeMethod(
            &window,
            [&window, &windows, &request] {
                CommandLine::openStartFile(request.file, window.commands(), windows);
            },
            Qt::QueuedConnection);
    }
    return app.exec();
}
