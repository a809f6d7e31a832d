#pragma once

#include "windowsystem.h"

#include <QPointer>

class frmMain;

// The window-system services of the core, provided with Qt Widgets.
class QtWindowSystem : public WindowSystem
{
public:
    QtWindowSystem() = default;

    void setMainWindow(frmMain *window);

    MsgAnswer showMessage(const Message &message) override;
    std::optional<FileChoice> chooseFile(const FileChooserRequest &request) override;
    void setBusy(bool busy) override;
    void setFileControlsEnabled(bool enabled) override;
    void showFileTitle(const QString &title) override;
    void endProgram() override;
    bool hasUnconfirmedAdditionalText() override;
    bool confirmAdditionalText() override;
    void discardAdditionalText() override;

    // The name filters a Qt file dialog takes for "Description|pattern|..." lists.
    static QStringList nameFilters(const QString &filter);

private:
    QPointer<frmMain> m_mainWindow;
};
