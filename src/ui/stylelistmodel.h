#pragma once

#include <QAbstractTableModel>

class StyleTable;

// The style table as the main window's list shows it: one line per rule, twelve columns.
// The rows live in the table; the model only shows them.
class StyleListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit StyleListModel(StyleTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString headerText(int column);
    static Qt::Alignment columnAlignment(int column);
    // Column widths in twips.
    static int columnWidthTwips(int column);

private:
    StyleTable &m_table;
};
