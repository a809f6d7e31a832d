/*
 * Writes the preview page and hands its address to the desktop, with a message of its own for each
 * of the two steps that can fail. The page comes first, because the address to open is what the
 * write returns. A failure at either step ends the command with false once its message has been
 * answered.
 */
#include "previewcommand.h"

#include "layers.h"
#include "previewfolder.h"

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

// The texts of this unit, translated in the context "PreviewCommand".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(PreviewCommand)
};

} // namespace

Message previewFailureMessage(const QString &reason)
{
    QString text = Text::tr("Orvanta is unable to write the page for the browser.");
    // Without a reason the text ends after its first sentence, with no empty line below it.
    if (!reason.isEmpty())
        text += u"\r\n"_s + reason;
    return Message{text, MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First,
                   Text::tr("Preview in Browser")};
}

Message noBrowserMessage(const QString &pagePath)
{
    return Message{Text::tr("Orvanta is unable to start a browser for the page. To see it, open "
                            "this file in a browser:\r\n%1")
                       .arg(QDir::toNativeSeparators(pagePath)),
                   MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
                   Text::tr("Preview in Browser")};
}

bool PreviewInBrowser(const StyleTable &table, const DocumentState &doc, WindowSystem &windows,
                      PreviewFolder &folder, const QString &sampleText)
{
    const orvanta::model::Outcome<QUrl> page = [&] {
        // The busy pointer lives only inside the lambda, so it is restored before either message
        // box asks for a click.
        const BusyPointer busy(windows);
        return folder.writePage(table, doc, sampleText);
    }();
    if (!page) {
        qWarning().noquote() << "Writing the preview page failed:" << page.reason();
        windows.showMessage(previewFailureMessage(page.reason()));
        return false;
    }
    if (!windows.openUrl(page.value())) {
        // The message shows a plain file path, which the user can paste into a browser, instead of
        // the URL.
        windows.showMessage(noBrowserMessage(page.value().toLocalFile()));
        return false;
    }
    return true;
}

} // namespace orvanta::commands
