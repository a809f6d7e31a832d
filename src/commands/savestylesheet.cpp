/*
 * Saves the style sheet with the user's consent: a file changed on disk is overwritten only after
 * a Yes, and a failed write is logged and then shown. The result tells the caller which of the
 * three ends was reached, so a caller that gets Failed has no message left to show.
 */
#include "savestylesheet.h"
#include "layers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

using namespace Qt::Literals::StringLiterals;

namespace {

// The texts of this unit, translated in the context "StyleSheet".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(StyleSheet)
};

} // namespace

Message saveFailureMessage(const orvanta::model::Failure &failure)
{
    QString text = Text::tr("Fatal error has occured.\r\n"
                            "Orvanta is unable to Save the file.\r\n"
                            "Check if the file is read-only.");
    if (!failure.reason.isEmpty())
        text += u"\r\n"_s + failure.reason;
    // Independent of the reason above: either line, both or neither can follow the fixed text.
    if (!failure.keptCopy.isEmpty())
        text += u"\r\n"_s + Text::tr("The file was put back as it was; a copy of it is kept in %1.")
                                .arg(QDir::toNativeSeparators(failure.keptCopy));
    return Message{text, MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First, Text::tr("Error")};
}

Message changedOnDiskQuestion()
{
    // The second button, No, is the default, so that pressing Enter by reflex keeps the other
    // program's changes.
    return Message{
        Text::tr("Another program has changed the file since Orvanta read or saved it.\r\n"
                 "Do you want to overwrite those changes?"),
        MsgButtons::YesNo, MsgIcon::Question, MsgDefault::Second, Text::tr("Save")};
}

SaveAnswer SaveStyleSheet(const StyleTable &table, DocumentState &doc, WindowSystem &windows)
{
    // The question appears only when the file has changed. Every answer but Yes counts as a
    // refusal and leaves before anything is written.
    if (changedOnDisk(doc) && windows.showMessage(changedOnDiskQuestion()) != MsgAnswer::Yes)
        return SaveAnswer::Kept;
    const orvanta::model::Outcome<WrittenFile> written = WriteStyleSheet(table, doc);
    if (written)
        return SaveAnswer::Saved;
    qWarning().noquote() << "Saving" << doc.strFilePath << "failed:" << written.reason();
    windows.showMessage(saveFailureMessage(written.failure()));
    return SaveAnswer::Failed;
}

} // namespace orvanta::commands
