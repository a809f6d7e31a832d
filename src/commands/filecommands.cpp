/*
 * Carries out New, Open, Save, Save As and Exit on the shared document state and table, asking the
 * user through the window system and telling the document window what changed. Commands that would
 * drop the document first settle the additional text dialog, then offer to save; Cancel at either
 * point stops them. New and Open then end in newDocument or loadFile, which replace the whole
 * document. Chosen paths are remembered for the next chooser. The free functions at the end build
 * the messages and settle a change of encoding.
 */
#include "filecommands.h"

#include "documentstate.h"
#include "layers.h"
#include "savestylesheet.h"
#include "stylesheet.h"
#include "styletable.h"
#include "textcodec.h"
#include "usersettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

namespace {

// The texts of this unit, translated in the context "FileCommands".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(FileCommands)
};

const QString cssExtension = QStringLiteral("css");

Message question(const QString &text, MsgButtons buttons, MsgIcon icon, MsgDefault def,
                 const QString &title)
{
    return Message{text, buttons, icon, def, title};
}

} // namespace

QString FileCommands::fileFilter()
{
    // Labels and patterns alternate between the bars, so a translation must keep the bars and the
    // patterns as they are.
    return Text::tr("CSS files (*.css)|*.css|All files (*.*)|*.*");
}

FileCommands::FileCommands(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                           DocumentWindow &window)
    : m_doc(doc), m_table(table), m_windows(windows), m_window(window)
{
}

// Callers go on unless the answer is Cancel. No therefore stands both for a user who gives up the
// changes and for a document that has nothing to save.
MsgAnswer FileCommands::ConfirmSave()
{
    if (!m_doc.blnFileOpened || m_doc.blnFileSaved)
        return MsgAnswer::No;
    const MsgAnswer answer = m_windows.showMessage(
        question(Text::tr("Current file is NOT saved. Do you want to Save it?"),
                 MsgButtons::YesNoCancel, MsgIcon::Question, MsgDefault::First, Text::tr("File")));
    if (answer != MsgAnswer::Yes)
        return answer;
    // A save that was refused or failed becomes Cancel, so that the caller does not replace or
    // close a document whose changes are still unsaved.
    if (SaveStyleSheet(m_table, m_doc, m_windows) != SaveAnswer::Saved)
        return MsgAnswer::Cancel;
    m_doc.markSaved();
    m_window.documentSaved();
    return answer;
}

void FileCommands::New()
{
    // The order matters: confirming the dialog's text can change the document, and ConfirmSave
    // must see that change. When the dialog is not settled, the save question is not asked at all.
    if (!settleAdditionalText() || ConfirmSave() == MsgAnswer::Cancel)
        return;
    const std::optional<FileChoice> choice = chooseFile(newChooser());
    if (!choice)
        return;
    // newChooser does not request a check for overwriting, so the question is put here. Any answer
    // but Yes leaves the current document in place.
    if (QFileInfo::exists(choice->fileName)) {
        const MsgAnswer overwrite = m_windows.showMessage(
            question(Text::tr("The specified file already exists. Do you want to overwrite it?"),
                     MsgButtons::YesNo, MsgIcon::Information, MsgDefault::First, Text::tr("New")));
        if (overwrite != MsgAnswer::Yes)
            return;
    }
    newDocument(*choice);
}

// Expects the old document to be settled already, as it is dropped without a question. The new one
// counts as open and saved at once, so ConfirmSave stays quiet until something marks it changed.
void FileCommands::newDocument(const FileChoice &choice)
{
    m_doc.strFileTitle = choice.fileTitle;
    m_doc.strFilePath = choice.fileName;
    m_doc.blnFileOpened = true;
    m_doc.markSaved();
    m_doc.resetFileFormat();
    EnableFileControls(m_doc.blnFileOpened);
    m_window.showFileTitle(m_doc.strFileTitle);
    m_table.Clear();
    // Follows the clearing of the table, because the window treats the steps before this call as
    // beyond undo.
    m_window.documentReplaced();
    // An open additional text dialog must not carry the old document's text into this one.
    m_doc.replaceAdditionalText(QString());
}

void FileCommands::Open()
{
    if (!settleAdditionalText() || ConfirmSave() == MsgAnswer::Cancel)
        return;
    const std::optional<FileChoice> choice = chooseFile(openChooser());
    if (choice)
        loadFile(*choice);
}

// Takes a path from outside the chooser. A file that exists is loaded, a missing one in an
// existing folder is offered as a new document, and one in a missing folder is only reported.
void FileCommands::openFile(const QString &path)
{
    if (!settleAdditionalText() || ConfirmSave() == MsgAnswer::Cancel)
        return;
    // The absolute path is kept, so a relative name still means the same file if the working
    // directory changes later.
    const QFileInfo file(path);
    const FileChoice choice{file.absoluteFilePath(), file.fileName()};
    // A link that leads nowhere is a file that cannot be read, not a name to create.
    if (!file.exists() && !file.isSymLink()) {
        // As editors do, a name of a file to come is offered as a new document; a file in a
        // folder that does not exist could never be saved, so only the fact is told.
        if (!file.absoluteDir().exists()) {
            m_windows.showMessage(
                loadFailureMessage(missingFileReason(QDir::toNativeSeparators(choice.fileName))));
            // Nothing is remembered here, so the next chooser does not start in a folder that does
            // not exist.
            return;
        }
        if (m_windows.showMessage(createMissingFileQuestion(choice.fileName)) != MsgAnswer::Yes)
            return;
        rememberChoice(choice.fileName);
        newDocument(choice);
        return;
    }
    // The file counts as the chooser's answer: the next chooser starts beside it.
    rememberChoice(choice.fileName);
    // A link that leads nowhere arrives here too: exists() follows the link and is false, but
    // isSymLink() is true, so the block above is passed over.
    loadFile(choice);
}

void FileCommands::loadFile(const FileChoice &choice)
{
    // The old document is taken down before the file is read, so a failed load leaves no open file
    // rather than the old title over other rows. Callers must have settled unsaved changes first.
    m_doc.blnFileOpened = false;
    m_doc.markSaved();
    EnableFileControls(m_doc.blnFileOpened);
    m_doc.strFileTitle.clear();
    m_doc.strFilePath.clear();
    m_doc.strAdditionalCSS.clear();
    m_doc.resetFileFormat();
    m_window.showFileTitle(QString());
    m_table.Clear();
    m_window.documentReplaced();

    // The lambda limits the life of the busy pointer to the load itself; it is gone before any
    // message below is shown.
    const orvanta::model::Outcome<LoadReport> loaded = [&] {
        const BusyPointer busy(m_windows);
        return LoadStyleSheet(choice.fileName, m_table, m_doc);
    }();
    if (loaded) {
        m_doc.strFileTitle = choice.fileTitle;
        m_doc.strFilePath = choice.fileName;
        m_doc.blnFileOpened = true;
        // Marked again now that the load has filled the table and the document, so that a file
        // just read does not count as changed.
        m_doc.markSaved();
        // The first row is selected, so that the row the list's focus frame stands on is the
        // one Enter modifies and Delete removes.
        if (m_table.Count() > 0)
            m_table.selectRow(0);
        // Comes after the selection, since enabling the controls also moves the focus to the list,
        // which then has its row selected.
        EnableFileControls(m_doc.blnFileOpened);
        m_window.showFileTitle(m_doc.strFileTitle);
        // The file is already shown as open when these notices appear; one load can give both, the
        // head lines first.
        if (loaded->brokenHeadLines > 0)
            m_windows.showMessage(headLinesBrokenMessage(loaded->brokenHeadLines));
        if (loaded->movedRules > 0)
            m_windows.showMessage(movedRulesMessage(loaded->movedRules));
    } else {
        // The document stays closed and the controls stay off, as set at the start; the additional
        // text is emptied the way newDocument does it, whatever the load had put there.
        m_doc.replaceAdditionalText(QString());
        m_windows.showMessage(loadFailureMessage(loaded.reason()));
    }
}

std::optional<FileChoice> FileCommands::chooseFile(FileChooserRequest request)
{
    // Every use opens on the path that the previous one returned; the first use in a run on
    // the folder of the last run, while it is still there.
    request.initialPath = m_chooserPath;
    // Settings are optional. A remembered folder that has since gone is passed over, and the
    // request keeps an empty path.
    if (request.initialPath.isEmpty() && m_settings) {
        const QString folder = m_settings->lastFolder();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            request.initialPath = folder;
    }
    const std::optional<FileChoice> choice = m_windows.chooseFile(request);
    // A cancelled chooser changes nothing, so the next one starts where this one did.
    if (choice)
        rememberChoice(choice->fileName);
    return choice;
}

// This run keeps the full path, while the settings keep only its folder: after a restart the
// chooser opens on the folder with no file named.
void FileCommands::rememberChoice(const QString &path)
{
    m_chooserPath = path;
    if (m_settings)
        m_settings->setLastFolder(QFileInfo(path).absolutePath());
}

FileChooserRequest FileCommands::newChooser()
{
    // The file need not exist: New takes a name for a file to be written.
    return FileChooserRequest{.mode = FileChooserRequest::Mode::Open,
                              .title = Text::tr("New"),
                              .filter = fileFilter(),
                              .defaultExtension = cssExtension,
                              .folderMustExist = true,
                              .initialPath = {}};
}

FileChooserRequest FileCommands::openChooser()
{
    // Unlike New, this requires the file to exist, since the choice goes straight to loadFile.
    return FileChooserRequest{.mode = FileChooserRequest::Mode::Open,
                              .title = Text::tr("Open"),
                              .filter = fileFilter(),
                              .defaultExtension = cssExtension,
                              .folderMustExist = true,
                              .fileMustExist = true,
                              .initialPath = {}};
}

FileChooserRequest FileCommands::saveAsChooser()
{
    // The chooser asks about overwriting, so SaveAs puts no such question itself.
    return FileChooserRequest{.mode = FileChooserRequest::Mode::Save,
                              .title = Text::tr("Save As"),
                              .filter = fileFilter(),
                              .defaultExtension = cssExtension,
                              .folderMustExist = true,
                              .confirmOverwrite = true,
                              .initialPath = {}};
}

// The pointer stays busy until SaveStyleSheet returns. Any answer but Saved counts as not saved,
// and the callers then leave the document's saved mark alone.
bool FileCommands::saveWithBusyPointer()
{
    const BusyPointer busy(m_windows);
    return SaveStyleSheet(m_table, m_doc, m_windows) == SaveAnswer::Saved;
}

void FileCommands::Save()
{
    if (!m_doc.blnFileOpened)
        return;
    // Only a completed save marks the document; otherwise it stays as it was, and ConfirmSave
    // still asks about pending changes before it is replaced.
    if (saveWithBusyPointer()) {
        m_doc.markSaved();
        m_window.documentSaved();
    }
}

void FileCommands::SaveAs()
{
    if (!m_doc.blnFileOpened)
        return;
    const std::optional<FileChoice> choice = chooseFile(saveAsChooser());
    if (!choice)
        return;
    // Set before the save, which is given no path of its own and takes the target from the
    // document.
    m_doc.strFileTitle = choice->fileTitle;
    m_doc.strFilePath = choice->fileName;
    // The chooser has asked about a file that stands there; what it holds is no concern.
    m_doc.onDisk = DiskIdentity{};
    m_window.showFileTitle(m_doc.strFileTitle);
    if (saveWithBusyPointer()) {
        m_doc.markSaved();
        m_window.documentSaved();
    }
}

void FileCommands::Exit()
{
    if (!settleAdditionalText() || ConfirmSave() == MsgAnswer::Cancel)
        return;
    // The second button, No, is the default, so that pressing Enter by habit does not end the
    // program.
    const MsgAnswer answer = m_windows.showMessage(
        question(Text::tr("Are you sure you want to Exit this application?"), MsgButtons::YesNo,
                 MsgIcon::Question, MsgDefault::Second, Text::tr("Exit")));
    if (answer == MsgAnswer::Yes)
        m_window.endProgram();
}

// Always refuses the close itself: when the user agrees, Exit has already ended the program
// through the window, and otherwise the window has to stay.
bool FileCommands::closeRequest()
{
    Exit();
    return false;
}

// True means the calling command may go on. Keeping the text can still give false, when the dialog
// refuses it and stays open for correction.
bool FileCommands::settleAdditionalText()
{
    if (!m_window.hasUnconfirmedAdditionalText())
        return true;
    switch (m_windows.showMessage(unconfirmedAdditionalTextQuestion())) {
    case MsgAnswer::Yes:
        return m_window.confirmAdditionalText();
    case MsgAnswer::No:
        m_window.discardAdditionalText();
        return true;
    // Cancel, or any other answer, leaves the dialog and its edits untouched.
    default:
        return false;
    }
}

void FileCommands::EnableFileControls(bool enabled)
{
    m_window.setFileControlsEnabled(enabled);
}

void FileCommands::startUp()
{
    const BusyPointer busy(m_windows);
    m_doc.blnFileOpened = false;
    // Marked changed although no file is open; ConfirmSave looks at blnFileOpened first, so this
    // alone raises no question.
    m_doc.markChanged();
    m_doc.strAdditionalCSS.clear();
    EnableFileControls(m_doc.blnFileOpened);
}

Message loadFailureMessage(const QString &reason)
{
    QString text = Text::tr("Orvanta is unable to load specified file!\r\n"
                            "The file is NOT Orvanta-compatible file!");
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    return Message{text, MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First, Text::tr("Open")};
}

QString missingFileReason(const QString &path)
{
    return Text::tr("The file %1 does not exist.").arg(path);
}

Message createMissingFileQuestion(const QString &path)
{
    // Shares its first sentence with the plain failure for a missing folder, so both cases word
    // the fact alike.
    return question(missingFileReason(QDir::toNativeSeparators(path)) + QStringLiteral("\r\n") +
                        Text::tr("Do you want to create it as a new style sheet?"),
                    MsgButtons::YesNo, MsgIcon::Question, MsgDefault::First, Text::tr("Open"));
}

Message movedRulesMessage(int count)
{
    // The count replaces %n and selects the plural form. The context is spelled out and must match
    // the one declared for Text above, under which the translations are filed.
    const QString text = QCoreApplication::translate(
        "FileCommands",
        "%n rule line(s) repeated the selector of an earlier rule. They were moved, as they "
        "stood, to the start of the additional CSS information.",
        nullptr, count);
    return Message{text, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First, Text::tr("Open")};
}

Message headLinesBrokenMessage(int count)
{
    const QString text = QCoreApplication::translate(
        "FileCommands",
        "%n statement(s) at the head of the style sheet (@charset, @import, @layer or "
        "@namespace) shared their lines with the text after them. A line break was put after "
        "each, so that they stay before the generated section and every rule.",
        nullptr, count);
    return Message{text, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First, Text::tr("Open")};
}

Message unconfirmedAdditionalTextQuestion()
{
    return Message{QCoreApplication::translate(
                       "FileCommands", "The additional CSS information has changes that "
                                       "were not confirmed with OK.\r\nDo you want to keep them?"),
                   MsgButtons::YesNoCancel, MsgIcon::Question, MsgDefault::First,
                   QCoreApplication::translate("FileCommands", "Write Additional CSS Information")};
}

Message encodingQuestion()
{
    return Message{QCoreApplication::translate(
                       "FileCommands",
                       "The file is stored as Windows-1252, which cannot hold every character "
                       "of this text.\r\nDo you want to store the file as UTF-8 from now on?"),
                   MsgButtons::YesNo, MsgIcon::Question, MsgDefault::First,
                   QCoreApplication::translate("FileCommands", "Encoding")};
}

// Returns true when every text can be stored, if need be after a switch to UTF-8. An empty list
// passes without a question, while a single text that does not fit is enough to ask. On false the
// encoding is unchanged, and the caller should not take the texts over.
bool ConfirmEncoding(DocumentState &doc, WindowSystem &windows, const QStringList &texts)
{
    const bool storable = std::all_of(texts.begin(), texts.end(), [&doc](const QString &text) {
        return TextCodec::canStore(doc.encoding, text);
    });
    if (storable)
        return true;
    if (windows.showMessage(encodingQuestion()) != MsgAnswer::Yes)
        return false;
    // Changes only the document's settings; no file is written here, so the new encoding takes
    // effect with a later save.
    doc.encoding = FileEncoding::Utf8;
    doc.byteOrderMark = false;
    return true;
}

} // namespace orvanta::commands
