/*
 * Answers the program's requests for message boxes, file and color choosers, the busy cursor and
 * opening a URL, using Qt Widgets. A box or chooser is a local dialog parented to whatever owner()
 * picks and run with exec(), so the call blocks until the user answers. The request is turned into
 * Qt's settings on the way in, and the outcome into the program's own types on the way out; a
 * cancelled chooser gives nullopt. The one thing kept between calls is the main window, which
 * owner() falls back to.
 */
#include "qtwindowsystem.h"

#include "colorswatch.h"
#include "layers.h"

#include <QApplication>
#include <QColorDialog>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

// Qt's own file dialog, which refuses a name in a folder that does not exist when asked to:
// it stays open and says which folder is missing.
class FileChooser : public QFileDialog
{
public:
    FileChooser(QWidget *owner, const QString &title, bool folderMustExist)
        : QFileDialog(owner, title), m_folderMustExist(folderMustExist)
    {
        // The desktop's own chooser would close before the folder could be checked, and in
        // open mode it takes no new file name at all.
        setOption(QFileDialog::DontUseNativeDialog);
    }

    // Returning without calling the base keeps the dialog open with the typed name in place, so
    // exec() in chooseFile() goes on waiting. Once the folder passes, the base still makes its own
    // checks, such as the question before an overwrite.
    void accept() override
    {
        if (m_folderMustExist && !folderExists())
            return;
        QFileDialog::accept();
    }

private:
    // An empty choice or a folder also gives true, which leaves it to the base accept(). Only a
    // name whose parent is not a folder is refused, after the user has seen the warning.
    bool folderExists()
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty() || files.first().isEmpty())
            return true;
        const QFileInfo chosen(files.first());
        // A folder's own name opens that folder; the dialog handles it.
        if (chosen.isDir())
            return true;
        // For /a/b/new.css this is /a/b: the parent is tested here, and the file itself may be
        // missing.
        const QFileInfo folder(chosen.absolutePath());
        if (folder.isDir())
            return true;
        const QString name = QDir::toNativeSeparators(folder.absoluteFilePath());
        // A path that exists but is no folder is a file standing in the folder's place, which gets
        // its own wording.
        const QString text =
            folder.exists()
                ? QtWindowSystem::tr("\"%1\" is not a folder.\nChoose a folder that exists.")
                      .arg(name)
                : QtWindowSystem::tr("The folder \"%1\" does not exist.\nChoose a folder that "
                                     "exists.")
                      .arg(name);
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        // A folder name may hold characters such as < or &, which must not be read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }

    bool m_folderMustExist;
};

} // namespace

// The window is not owned. The QPointer turns null when the window is destroyed, so owner() then
// skips it.
void QtWindowSystem::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

// A modal dialog comes first because it blocks the windows under it, and a box parented to one of
// those could open behind it. A null result gives a dialog without a parent.
QWidget *QtWindowSystem::owner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // A minimized window would take its boxes down with it.
    if (m_mainWindow && m_mainWindow->isVisible() && !m_mainWindow->isMinimized())
        return m_mainWindow;
    return nullptr;
}

MsgAnswer QtWindowSystem::showMessage(const Message &message)
{
    QMessageBox box(owner());
    box.setWindowTitle(message.title);
    box.setTextFormat(Qt::PlainText);
    QString text = message.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    switch (message.icon) {
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // The list keeps the order in which defaultButton counts the buttons, which the flags given to
    // the box cannot express. Its last entry also serves as the escape button where there is no
    // Cancel.
    QList<QMessageBox::StandardButton> order;
    switch (message.buttons) {
    case MsgButtons::Ok:
        order = {QMessageBox::Ok};
        break;
    case MsgButtons::YesNo:
        order = {QMessageBox::Yes, QMessageBox::No};
        break;
    case MsgButtons::YesNoCancel:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (QMessageBox::StandardButton b : order)
        buttons |= b;
    box.setStandardButtons(buttons);
    // YesNo with Second gives position 1, so No is the default. A lone Ok has no position 1, and
    // value() falls back to the first entry.
    const int defaultPosition = message.defaultButton == MsgDefault::Second ? 1 : 0;
    box.setDefaultButton(order.value(defaultPosition, order.first()));
    // Without a Cancel button, Esc and the close box answer No (or OK).
    box.setEscapeButton(message.buttons == MsgButtons::YesNoCancel ? QMessageBox::Cancel
                                                                   : order.last());
    box.exec();
    // Esc and the close box count as a click on the escape button, so they arrive here as that
    // button. The default branch takes Cancel, and also a box that ended without a clicked button.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default:
        return message.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

// Reads the filter in pairs, description then pattern: "CSS (*.css)|*.css|All (*.*)|*.*" gives
// "CSS (*.css)" and "All (*)". A last part without a partner is dropped, and an empty filter gives
// an empty list.
QStringList QtWindowSystem::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        QString description = parts[k];
        QString pattern = parts[k + 1];
        // "*.*" means every file; here that is "*", which also takes names without a dot.
        if (pattern == u"*.*") {
            pattern = QStringLiteral("*");
            description.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
        }
        // Qt reads the patterns from the parentheses that end a filter, so they are added where
        // the description lacks them: "Sheets" with "*.css" becomes "Sheets (*.css)".
        const QString suffix = u'(' + pattern + u')';
        result.append(description.endsWith(suffix) ? description : description + u' ' + suffix);
    }
    return result;
}

std::optional<FileChoice> QtWindowSystem::chooseFile(const FileChooserRequest &request)
{
    const bool mustExist = request.fileMustExist;
    const bool askOverwrite = request.confirmOverwrite;
    // A file that must exist needs an existing folder too, so either flag turns on the check in
    // accept().
    FileChooser dialog(owner(), request.title, request.folderMustExist || request.fileMustExist);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension);
    if (request.mode == FileChooserRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !askOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // With AnyFile an open dialog can return a name that does not exist yet, and the caller
        // has to expect that.
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.initialPath.isEmpty()) {
        // The directory is set before the name, because a bare file name is looked up in the
        // dialog's current directory. A path that is itself a folder is opened with no name
        // selected.
        const QFileInfo previous(request.initialPath);
        if (previous.isDir()) {
            dialog.setDirectory(previous.absoluteFilePath());
        } else {
            dialog.setDirectory(previous.absolutePath());
            dialog.selectFile(previous.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    const QString path = QFileInfo(files.first()).absoluteFilePath();
    return FileChoice{path, QFileInfo(path).fileName()};
}

std::optional<ChooserColor> QtWindowSystem::chooseColor(const ColorChooserRequest &request)
{
    // Without showAlpha the alpha is 255 in both directions: the dialog starts opaque whatever the
    // request's start says, and reported colors are opaque too.
    const bool alpha = request.showAlpha;
    const auto chooserColor = [alpha](const QColor &color) {
        return ChooserColor{ColorSwatch::fromQColor(color), alpha ? color.alpha() : 255};
    };
    QColorDialog dialog(owner());
    dialog.setOption(QColorDialog::ShowAlphaChannel, alpha);
    dialog.setCurrentColor(
        ColorSwatch::toQColor(request.start.value, alpha ? request.start.alpha : 255));
    // Connected after the start is set: only the user's moves are reported.
    if (request.changed) {
        // The request is captured by reference; the dialog, and the connection with it, is gone
        // before this function returns. Colors reported before a cancel are not taken back here:
        // the caller learns of the cancel from nullopt.
        QObject::connect(&dialog, &QColorDialog::currentColorChanged, &dialog,
                         [&request, chooserColor](const QColor &color) {
                             if (color.isValid())
                                 request.changed(chooserColor(color));
                         });
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return std::nullopt;
    return chooserColor(chosen);
}

// Qt stacks override cursors, so each call with true needs its own call with false. After two of
// the first and one of the second, the wait cursor still shows.
void QtWindowSystem::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// True means that the desktop accepted the request, not that the page could be loaded.
bool QtWindowSystem::openUrl(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    qWarning().noquote() << "The desktop could not open" << url.toString();
    return false;
}

} // namespace orvanta::ui
