#pragma once

#include "documentwindow.h"
#include "layers.h"
#include "windowsystem.h"

#include <QString>
#include <QStringList>

namespace orvanta::model {
class DocumentState;
}
namespace orvanta::model {
class StyleTable;
}
namespace orvanta::commands {
class UserSettings;
}

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

// The commands that act on the document as a whole, and the question that guards
// unsaved changes. Every prompt goes through the window system, and every change of the
// window that shows the document through that window's interface, so a test can answer
// and watch both.
class FileCommands
{
public:
    FileCommands(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                 DocumentWindow &window);

    static QString fileFilter();
    // What the one file chooser is asked for New, Open and Save As.
    static FileChooserRequest newChooser();
    static FileChooserRequest openChooser();
    static FileChooserRequest saveAsChooser();

    // Yes, No or Cancel. A Yes whose write fails becomes Cancel, so that the caller
    // stops with the unsaved document still open.
    MsgAnswer ConfirmSave();
    void New();
    void Open();
    // Open with this file as the chooser's answer: the questions first, then the read and
    // its messages. A relative path is taken from the current folder. A file that does not
    // exist is offered as a new document of that name: Yes does what New does with it.
    void openFile(const QString &path);
    void Save();
    void SaveAs();
    void Exit();
    // A close request of the main window never closes it by itself: false tells the
    // window to stay. Yes to the exit question ends the program.
    bool closeRequest();
    void EnableFileControls(bool enabled);
    void startUp();
    // The choosers start, the first time in a run, in the folder that the settings remember,
    // and remember every folder they return a file from.
    void setUserSettings(UserSettings &settings) { m_settings = &settings; }
    // The settings handed on, for the windows that remember something too; null when none.
    UserSettings *userSettings() const { return m_settings; }

    // Edits in the additional text dialog that OK has not confirmed: asks whether to keep
    // them. False when the command must stop.
    bool settleAdditionalText();

private:
    std::optional<FileChoice> chooseFile(FileChooserRequest request);
    void rememberChoice(const QString &path);
    void loadFile(const FileChoice &choice);
    // New's work once the name is settled: an empty document that will be saved there.
    void newDocument(const FileChoice &choice);
    bool saveWithBusyPointer();

    DocumentState &m_doc;
    StyleTable &m_table;
    WindowSystem &m_windows;
    DocumentWindow &m_window;
    // The one file chooser's state, shared by New, Open and Save As.
    QString m_chooserPath;
    UserSettings *m_settings = nullptr;
};

// Whether the texts may go into the document. A Windows-1252 document that cannot store a
// character of them asks whether to store the file as UTF-8 from now on; Yes switches it,
// No leaves the document as it was and gives false, so that the dialog stays open.
bool ConfirmEncoding(DocumentState &doc, WindowSystem &windows, const QStringList &texts);
// What Open says when the read fails, with the reason on a line of its own.
Message loadFailureMessage(const QString &reason);
// Why a file cannot be opened when it is not there, with its path.
QString missingFileReason(const QString &path);
// What opening a named file that does not exist asks: whether to start a new document that
// will be saved as that file.
Message createMissingFileQuestion(const QString &path);
// What Open says after moving rule lines whose selector repeats an earlier one.
Message movedRulesMessage(int count);
// What Open says after putting line breaks after head statements that shared their lines.
Message headLinesBrokenMessage(int count);
// The question settleAdditionalText asks.
Message unconfirmedAdditionalTextQuestion();
// The question ConfirmEncoding asks.
Message encodingQuestion();

} // namespace orvanta::commands
