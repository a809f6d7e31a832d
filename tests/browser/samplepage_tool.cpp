// Runs the specimen command as `orvanta --specimen FILE OUT.html` does, without a window or a
// display, for the browser tests:
//   samplepage-tool FILE OUT.html
// Exit status: that of the command (0, or 2 with the reason on standard error); 64 for
// wrong usage.
#include "samplepagecommand.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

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
    const QStringList args = QCoreApplication::arguments();
    QTextStream errors(stderr);
    if (args.size() != 3) {
        errors << "usage: samplepage-tool FILE OUT.html\n";
        return 64;
    }
    return SpecimenCommand(args.at(1), args.at(2), errors);
}
