/*
 * Resets the file's form, and announces a replaced text or a turned saved flag once the field
 * holds it.
 */
#include "documentstate.h"

namespace orvanta::model {

DocumentState::DocumentState(QObject *parent) : QObject(parent) {}

void DocumentState::resetFileFormat()
{
    encoding = FileEncoding::Utf8;
    byteOrderMark = false;
    lineEnd = LineEnd::CrLf;
    finalLineBreak = true;
    onDisk = DiskIdentity{};
}

void DocumentState::replaceAdditionalText(QString text)
{
    strAdditionalCSS = std::move(text);
    emit additionalTextReplaced(strAdditionalCSS);
}

void DocumentState::setSaved(bool saved)
{
    // Compared before the store, so that further edits of a changed document emit nothing.
    const bool changes = blnFileSaved != saved;
    blnFileSaved = saved;
    if (changes)
        emit savedChanged(saved);
}

} // namespace orvanta::model
