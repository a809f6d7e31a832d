#include "documentstate.h"
#include "frmmain.h"
#include "qtwindowsystem.h"
#include "styletable.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DocumentState doc;
    StyleTable table;
    QtWindowSystem windows;
    frmMain window(doc, table, windows);
    windows.setMainWindow(&window);
    window.load();
    window.show();
    return app.exec();
}
