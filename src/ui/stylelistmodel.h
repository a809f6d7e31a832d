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

    // The most characters a cell shows; a longer text is cut and ends in an ellipsis.
    // Laying out megabytes of text for a cell that shows a few dozen characters would
    // stall every paint, and a tool tip of megabytes would stall the program. Only what is
    // shown is cut: the table and the edit role keep the whole text.
    static constexpr qsizetype displayLength = 500;
    static QString displayText(QStringView text);

    // True when the rows from first to last (clamped to the table) stand in the order of the
    // table's SortKey and SortOrder, their texts compared as SortByColumn compares them.
    bool rowsInSortOrder(int first, int last) const;

    static QString headerText(int column);
    static Qt::Alignment columnAlignment(int column);
    // Column widths in twips.
    static int columnWidthTwips(int column);

private:
    StyleTable &m_table;
};
