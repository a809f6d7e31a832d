#pragma once

#include "documenthistory.h"
#include "documentwindow.h"
#include "filecommands.h"
#include "fontruletakeover.h"
#include "frmsamples.h"
#include "frmwrite.h"
#include "layers.h"
#include "previewfolder.h"
#include "sheetfontcatalogue.h"
#include "windowlayout.h"

#include <QMainWindow>
#include <QPointer>

namespace orvanta::model {
class DocumentState;
}
namespace orvanta::css {
class FontCatalogue;
}
namespace orvanta::model {
class StyleTable;
}
namespace orvanta::ui {
class StyleListModel;
}
namespace orvanta::commands {
class UserSettings;
}
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeView;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

class frmMain : public QMainWindow, public DocumentWindow
{
    Q_OBJECT

public:
    frmMain(DocumentState &doc, StyleTable &table, WindowSystem &windows,
            const FontCatalogue &fonts, QWidget *parent = nullptr);
    ~frmMain() override;

    // Client area and controls, in twips.
    static constexpr int clientWidthTwips = 6495;
    static constexpr int clientHeightTwips = 4575;
    static const LayoutTable &layoutTable();

    // The start-up steps, run once the window system reaches this window and before the
    // window is first shown.
    void load();

    FileCommands &commands() { return m_commands; }
    // What the program remembers between runs: the file choosers' folder, the specimen's
    // size and place, the preview's sample text.
    void setUserSettings(UserSettings &settings);
    // The catalogue (the one the window was made with) that holds the fonts of the
    // document's sheet: loaded again, once the event loop is back, whenever the document's
    // additional text or file may have changed, and the views' checks made again.
    void setSheetFonts(SheetFontCatalogue &fonts);
    // Loads the sheet's fonts at once, as the next turn of the event loop would.
    void loadSheetFonts();

    void setFileControlsEnabled(bool enabled) override;
    void showFileTitle(const QString &title) override;
    // Lets the window close, hides every window of the program, and says programEnded.
    void endProgram() override;
    bool hasEnded() const { return m_ending; }
    // The additional text dialog's edits that its OK has not confirmed yet.
    bool hasUnconfirmedAdditionalText() const override;
    bool confirmAdditionalText() override;
    void discardAdditionalText() override;
    void documentSaved() override;
    void documentReplaced() override;

    // The steps that Edit > Undo and Redo take back and make again.
    DocumentHistory &history() { return m_history; }
    QMenu *editMenu() const { return m_mnuEdit; }
    // Makes the step, one that no command of this window makes (rules taken from the
    // additional text, say), and records it under text for Undo. Its sort states are the
    // list's before and after it; a step that may switch the file's form sets its forms
    // itself. False, and nothing changes, when it does not apply to the table.
    bool performEdit(DocumentEdit edit, const QString &text);
    // The list's order as the table and the header's arrow show it.
    SortState sortState() const;

    // The commands of the Style menu and the tool bar.
    void addStyle();
    void modifyStyle();
    void removeStyle();
    void writeAdditionalText();
    // Style > Take Font Rules from the Additional CSS: the dialog, then the move.
    void takeFontRules();
    // Appends the moved rules to the table and puts the rest of the additional text in
    // place, as one change of the document.
    void applyTakenRules(const FontRuleTakeOver::Move &move);
    void showAbout();
    void sortByColumn(int column);

    // The commands of the View menu.
    void showSpecimen();
    void previewInBrowser();
    // The text the specimen and the browser's page show each style on.
    QString sampleText() const;

    // The Style menu, as the menu bar and the pop-up show it.
    QMenu *styleMenu() const { return m_mnuStyle; }
    QTreeView *styleList() const { return m_lstvwStyle; }
    // The additional text dialog while it is open.
    frmWrite *additionalTextDialog() const { return m_write; }
    StyleListModel *styleModel() const { return m_model; }
    QMenu *viewMenu() const { return m_mnuView; }
    // The specimen window while it is open.
    frmSpecimen *specimenWindow() const { return m_specimen; }
    // The private folder of the browser preview, removed with the window.
    PreviewFolder &previewFolder() { return m_previewFolder; }

    // True when every caption of the window is shown whole at its font.
    bool captionsFit() const;

    // What a drop of several files says: none of them is opened.
    static Message severalFilesDroppedMessage();

signals:
    // Exit has closed every window: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    // A new palette (the desktop's dark style, say) gives the file name box its face again.
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A file dropped from the file manager opens as File > Open would open it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Builds the controls from the layout table in these steps.
    void createControls();
    void setUpToolBar();
    void setUpLines();
    void setUpFileNameBox();
    // The file name box reads as a label: the face of a button, the text of the palette.
    void giveFileNameBoxItsFace();
    void setUpStyleList();
    void setUpWriteButton();
    void createMenus();
    void createViewMenu();
    void createEditMenu();
    // Undo or redo has applied the step: the arrow and an open additional text dialog show
    // what it restored.
    void showAppliedStep(const DocumentEdit &edit, bool undone);
    // Records a step that a command of this window has made, in the state before it.
    void recordEdit(DocumentEdit edit, const QString &text, const SortState &sortBefore,
                    const FileForm &formBefore);
    // Switches the View menu's commands and the specimen's list with the file controls.
    void enableViewCommands(bool enabled);
    void createToolBar();
    void placeControls();
    void updateStyleMenu();
    // The row selected in the list, -1 for none.
    int rowSelectedInView() const;
    // Selects the table's selected row in the list, if the list does not show it already.
    void showSelectedRow(int row);
    // Opens the style editor modal in edit mode 1 (Add) or 2 (Modify).
    void runEditor(qint32 editMode);
    void hideSortIndicator();
    void sheetFontsMayHaveChanged();
    // Hides the sort indicator when the rows from first to last no longer stand in the order
    // it names.
    void checkSortIndicator(int first, int last);

    DocumentState &m_doc;
    StyleTable &m_table;
    WindowSystem &m_windows;
    const FontCatalogue &m_fonts;
    SheetFontCatalogue *m_sheetFonts = nullptr;
    bool m_sheetFontsPending = false;
    FileCommands m_commands;
    DocumentHistory m_history;
    bool m_ending = false;
    QPointer<frmWrite> m_write;
    QPointer<frmSpecimen> m_specimen;
    PreviewFolder m_previewFolder;

    StyleListModel *m_model = nullptr;
    QToolBar *m_tbMain = nullptr;
    QFrame *m_line1 = nullptr;
    QFrame *m_line2 = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtCurrentFileName = nullptr;
    QLabel *m_label2 = nullptr;
    QTreeView *m_lstvwStyle = nullptr;
    QPushButton *m_cmdWrite = nullptr;

    QMenu *m_mnuFile = nullptr;
    QMenu *m_mnuEdit = nullptr;
    QMenu *m_mnuStyle = nullptr;
    QMenu *m_mnuView = nullptr;
    QMenu *m_mnuHelp = nullptr;
    // One action per command, shared by the menus and the tool bar.
    QAction *m_mnuFileNew = nullptr;
    QAction *m_mnuFileOpen = nullptr;
    QAction *m_mnuFileSave = nullptr;
    QAction *m_mnuFileSaveAs = nullptr;
    QAction *m_mnuFileExit = nullptr;
    QAction *m_mnuEditUndo = nullptr;
    QAction *m_mnuEditRedo = nullptr;
    QAction *m_mnuStyleAdd = nullptr;
    QAction *m_mnuStyleModify = nullptr;
    QAction *m_mnuStyleRemove = nullptr;
    QAction *m_mnuStyleWrite = nullptr;
    QAction *m_mnuStyleTake = nullptr;
    QAction *m_mnuViewSpecimen = nullptr;
    QAction *m_mnuViewPreview = nullptr;
    QAction *m_mnuHelpAbout = nullptr;
};

} // namespace orvanta::ui
