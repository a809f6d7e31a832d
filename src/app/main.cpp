#include "documentstate.h"
#include "frmmain.h"
#include "styletable.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DocumentState doc;
    StyleTable table;
    frmMain window(doc, table);
    window.show();
    return app.exec();
}
