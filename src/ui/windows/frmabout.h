/*
 * Declares the About box and the plain record of version data that fills it; the caller passes the
 * record in, so the box can show data other than the running program's.
 */
#pragma once

#include "layers.h"
#include "windowlayout.h"

#include <QDialog>

namespace orvanta::commands {
class WindowSystem;
}
class QLabel;
class QPushButton;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The program's version data as the About box shows it.
struct VersionData
{
    QString executableName;
    int major = 0;
    int minor = 0;
    QString companyName;
    QString contactAddress;
    // One entry for each line of the address.
    QStringList postalAddress;

    // The running program's own data.
    static VersionData current();
};

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    frmAbout(const VersionData &version, WindowSystem &windows, QWidget *owner = nullptr);

    // The client area in twips, 1440 to the inch: at 15 twips a pixel, 4695 by 4455 is 313 by 297
    // pixels.
    static constexpr int clientWidthTwips = 4695;
    static constexpr int clientHeightTwips = 4455;
    static const LayoutTable &layoutTable();

    static QString versionCaption(int major, int minor);
    static QString authorCaption(const QString &companyName);

    // True when the captions fit their places in the current font.
    bool captionsFit() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls(const VersionData &version);
    void showVersion(const VersionData &version);
};

} // namespace orvanta::ui
