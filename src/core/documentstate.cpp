/*
 * Puts encoding and byte order mark back to defaults, nothing else.
 */
#include "documentstate.h"

DocumentState::DocumentState(QObject *parent)
    : QObject(parent)
{
}

void DocumentState::resetEncoding()
{
    encoding = FileEncoding::Windows1252;
    byteOrderMark = false;
}
