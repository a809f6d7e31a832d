/*
 * Titles the main window and keeps references to its document and table.
 */
#include "frmmain.h"

#include "documentstate.h"
#include "styletable.h"

frmMain::frmMain(DocumentState &doc, StyleTable &table, QWidget *parent)
    : QMainWindow(parent)
    , m_doc(doc)
    , m_table(table)
{
    setWindowTitle(QStringLiteral("Orvanta"));
}
