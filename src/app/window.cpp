// The window module: the half of the program that needs the window system, which main()
// loads when it opens the window or a command asks Qt's font database.
#include "captionfont.h"
#include "commandline.h"
#include "documentstate.h"
#include "frmmain.h"
#include "previewfolder.h"
#include "programstyle.h"
#include "qtfontcatalogue.h"
#include "qtfontplatform.h"
#include "qtwindowsystem.h"
#include "sheetfontcatalogue.h"
#include "styletable.h"
#include "terminationsignals.h"
#include "translations.h"
#include "usersettings.h"
#include "windowmodule.h"

#include <QApplication>
#include <QDateTime>
#include <QTranslator>

#include <memory>
#include <thread>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

namespace {

int runWindow(int &argc, char **argv, const QString &startFile)
{
    // Runs that were killed, or lost their display, left their preview folders behind; the
    // folders of this run are made after this moment. Removing them waits for nothing of the
    // window's, and the window for nothing of theirs: it goes on beside the window's start.
    const QDateTime started = QDateTime::currentDateTime();
    const std::jthread staleFolders([started] { PreviewFolder::removeStale(started); });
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
    if (!startFile.isEmpty()) {
        QMetaObject::invokeMethod(
            &window,
            [&window, &windows, &startFile] {
                CommandLine::openStartFile(startFile, window.commands(), windows);
            },
            Qt::QueuedConnection);
    }
    return app.exec();
}

QCoreApplication *fontApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

FontPlatform *fontPlatform()
{
    return new QtFontPlatform;
}

constexpr WindowModuleEntries entries{runWindow, fontApplication, fontPlatform};

} // namespace

extern "C" __attribute__((visibility("default"))) const WindowModuleEntries *orvanta_window_module()
{
    return &entries;
}
