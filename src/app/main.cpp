#include "captionfont.h"
#include "documentstate.h"
#include "frmmain.h"
#include "qtwindowsystem.h"
#include "styletable.h"
#include "usersettings.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Names the program's own folders, such as the cache that keeps copies of old files.
    QCoreApplication::setApplicationName(QStringLiteral("orvanta"));
    useProgramFont();
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvanta.Orvanta"));
    DocumentState doc;
    StyleTable table;
    QtWindowSystem windows;
    UserSettings settings;
    frmMain window(doc, table, windows);
    window.commands().setUserSettings(settings);
    windows.setMainWindow(&window);
    window.load();
    window.show();
    return app.exec();
}
