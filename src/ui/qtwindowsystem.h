#pragma once

#include "qtfontcatalogue.h"
#include "windowsystem.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

class frmMain;
class QWidget;

// The window-system services of the core, provided with Qt Widgets.
class QtWindowSystem : public WindowSystem
{
    Q_DECLARE_TR_FUNCTIONS(QtWindowSystem)

public:
    QtWindowSystem() = default;

    void setMainWindow(frmMain *window);

    MsgAnswer showMessage(const Message &message) override;
    std::optional<FileChoice> chooseFile(const FileChooserRequest &request) override;
    std::optional<ColorValue> chooseColor(ColorValue start) override;
    QStringList screenFontFamilies() override;
    const FontCatalogue &fontCatalogue() override;
    void setBusy(bool busy) override;
    void setFileControlsEnabled(bool enabled) override;
    void showFileTitle(const QString &title) override;
    void endProgram() override;
    void openUrl(const QUrl &url) override;
    bool hasUnconfirmedAdditionalText() override;
    bool confirmAdditionalText() override;
    void discardAdditionalText() override;

    // The name filters a Qt file dialog takes for "Description|pattern|..." lists.
    static QStringList nameFilters(const QString &filter);

private:
    // The window a message box or a chooser belongs to and is centred on: the modal
    // dialog that is up, else the window the user is working in, else the main window.
    // Right after a dialog closes no window is active, and the main window owns what follows.
    QWidget *owner() const;

    QPointer<frmMain> m_mainWindow;
    // Made at its first use: reading the font database takes a moment.
    std::unique_ptr<QtFontCatalogue> m_fonts;
};
