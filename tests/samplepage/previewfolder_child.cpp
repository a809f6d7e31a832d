// A run that makes its preview folder, prints the folder's path and waits, as the program
// does, for a signal that asks it to end: `previewfolder-child LOCATION`.
#include "documentstate.h"
#include "previewfolder.h"
#include "styletable.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QTextStream>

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
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, &app,
                     [](int signal) { QCoreApplication::exit(128 + signal); });
    PreviewFolder folder(QString::fromLocal8Bit(argv[1]));
    StyleTable table;
    DocumentState doc;
    if (!endRequests.isActive() || !folder.writePage(table, doc, QStringLiteral("Sample")))
        return 3;
    QTextStream(stdout) << folder.path() << Qt::endl;
    return app.exec();
}
