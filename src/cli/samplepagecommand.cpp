#include "samplepagecommand.h"

#include "documentstate.h"
#include "layers.h"
#include "samplepage.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

using namespace Qt::Literals::StringLiterals;

namespace {

// The texts of this unit, translated in the context "SpecimenCommand".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(SpecimenCommand)
};

enum ExitStatus { Done = 0, Failed = 2 };

int fail(QTextStream &errors, const QString &message)
{
    errors << message << '\n';
    errors.flush();
    return Failed;
}

} // namespace

QString specimenStyleSheetPath(const QString &out)
{
    const QFileInfo info(out);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name that begins with its only dot has no extension.
    const QString base = dot > 0 ? name.first(dot) : name;
    const QString folder = out.first(out.size() - name.size());
    return folder + base + u".css"_s;
}

int SpecimenCommand(const QString &file, const QString &out, QTextStream &errors)
{
    StyleTable table;
    DocumentState doc;
    // Only read: the rows need not keep their lines for a write.
    if (const orvanta::model::Outcome<LoadReport> loaded =
            LoadStyleSheet(file, table, doc, RuleLines::Skipped, {}, LineBytes::Dropped);
        !loaded)
        return fail(
            errors,
            Text::tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(file), loaded.reason()));
    doc.strFilePath = file;
    doc.strFileTitle = QFileInfo(file).fileName();
    doc.blnFileOpened = true;
    doc.markSaved();

    // The page and its sheet may be neither the document nor one another, whatever their
    // names; writeSpecimen refuses that as well as any target that is no regular file.
    const orvanta::model::Outcome<> written =
        SpecimenPage::writeSpecimen(table, doc, out, specimenStyleSheetPath(out));
    if (!written)
        return fail(errors, Text::tr("Cannot write the specimen: %1").arg(written.reason()));
    return Done;
}

CommandLineCommand specimenCommandLine()
{
    CommandLineCommand command(QCommandLineOption(
        QStringLiteral("specimen"),
        Text::tr(
            "Write the specimen page of FILE to OUT.html, and the style sheet it links beside it "
            "as OUT.css, as Preview in Browser shows it. Exit status 0, or 2 when FILE cannot "
            "be read or OUT cannot be written.")));
    command.minimumArguments = 2;
    command.maximumArguments = 2;
    command.argumentNames = QStringLiteral("FILE OUT.html");
    command.run = [](const QCommandLineParser &, const QStringList &arguments, QTextStream &,
                     QTextStream &err) {
        // The page names the sheet's folder and its own sheet by text: a name that is not
        // text is not guessed at.
        for (const QString &name : arguments) {
            if (!CommandLine::isTextName(name))
                return fail(err, CommandLine::unreadableName(name));
        }
        return SpecimenCommand(arguments.at(0), arguments.at(1), err);
    };
    return command;
}

} // namespace orvanta::cli
