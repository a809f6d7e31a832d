// The program's window as the program starts it, for bench_windowstart: the start of a
// terminal program on QtCore, which loads the window module while fontconfig reads its
// configuration, as main() does, and ends after the window's first paint.
#include "firstpaint.h"
#include "windowmodule.h"

#include <QString>

#include "layers.h"

using namespace orvanta::cli;

int main(int argc, char *argv[])
{
    // Watches the application that the module makes, from its start.
    qAddPreRoutine([] { qApp->installEventFilter(new FirstPaint); });
    QCoreApplication::setApplicationName(QStringLiteral("orvanta"));
    WindowModule module(QStringLiteral(ORVANTA_WINDOW_MODULE_FILE));
    return module.openWindow(argc, argv, QString());
}
