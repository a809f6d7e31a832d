#pragma once

#include "layers.h"
#include "windowsystem.h"

#include <QCoreApplication>
#include <QPointer>

class QWidget;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The window-system services of the core, provided with Qt Widgets.
class QtWindowSystem : public WindowSystem
{
    Q_DECLARE_TR_FUNCTIONS(QtWindowSystem)

public:
    QtWindowSystem() = default;

    // The window that owns the boxes when no other window of the program is active.
    void setMainWindow(QWidget *window);

    MsgAnswer showMessage(const Message &message) override;
    std::optional<FileChoice> chooseFile(const FileChooserRequest &request) override;
    std::optional<ChooserColor> chooseColor(const ColorChooserRequest &request) override;
    void setBusy(bool busy) override;
    bool openUrl(const QUrl &url) override;

    // The name filters a Qt file dialog takes for "Description|pattern|..." lists.
    static QStringList nameFilters(const QString &filter);

private:
    // The window a message box or a chooser belongs to and is centred on: the modal
    // dialog that is up, else the window the user is working in, else the main window.
    // Right after a dialog closes no window is active, and the main window owns what follows.
    QWidget *owner() const;

    QPointer<QWidget> m_mainWindow;
};

} // namespace orvanta::ui
