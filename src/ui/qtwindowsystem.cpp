#include "qtwindowsystem.h"

#include "frmmain.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QWidget *dialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

void QtWindowSystem::setMainWindow(frmMain *window)
{
    m_mainWindow = window;
}

MsgAnswer QtWindowSystem::showMessage(const Message &message)
{
    QMessageBox box(dialogParent());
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
    const int defaultPosition = message.defaultButton == MsgDefault::Second ? 1 : 0;
    box.setDefaultButton(order.value(defaultPosition, order.first()));
    // Without a Cancel button, Esc and the close box answer No (or OK).
    box.setEscapeButton(message.buttons == MsgButtons::YesNoCancel ? QMessageBox::Cancel
                                                                   : order.last());
    box.exec();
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
        const QString suffix = u'(' + pattern + u')';
        result.append(description.endsWith(suffix) ? description : description + u' ' + suffix);
    }
    return result;
}

std::optional<FileChoice> QtWindowSystem::chooseFile(const FileChooserRequest &request)
{
    QFileDialog dialog(dialogParent(), request.title);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension);
    const bool mustExist = (request.flags & 0x1000) != 0;
    const bool askOverwrite = (request.flags & 0x2) != 0;
    if (request.mode == FileChooserRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !askOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.initialPath.isEmpty()) {
        const QFileInfo previous(request.initialPath);
        dialog.setDirectory(previous.absolutePath());
        dialog.selectFile(previous.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    const QString path = QFileInfo(files.first()).absoluteFilePath();
    return FileChoice{path, QFileInfo(path).fileName()};
}

void QtWindowSystem::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtWindowSystem::setFileControlsEnabled(bool enabled)
{
    if (m_mainWindow)
        m_mainWindow->setFileControlsEnabled(enabled);
}

void QtWindowSystem::showFileTitle(const QString &title)
{
    if (m_mainWindow)
        m_mainWindow->showFileTitle(title);
}

void QtWindowSystem::endProgram()
{
    if (m_mainWindow)
        m_mainWindow->endProgram();
    QApplication::exit(0);
}

bool QtWindowSystem::hasUnconfirmedAdditionalText()
{
    return m_mainWindow && m_mainWindow->hasUnconfirmedAdditionalText();
}

bool QtWindowSystem::confirmAdditionalText()
{
    return !m_mainWindow || m_mainWindow->confirmAdditionalText();
}

void QtWindowSystem::discardAdditionalText()
{
    if (m_mainWindow)
        m_mainWindow->discardAdditionalText();
}
