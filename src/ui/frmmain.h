/*
 * Declares a main window that refers to a document and style table owned elsewhere.
 */
#pragma once

#include <QMainWindow>

class DocumentState;
class StyleTable;

class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    frmMain(DocumentState &doc, StyleTable &table, QWidget *parent = nullptr);

private:
    DocumentState &m_doc;
    StyleTable &m_table;
};
