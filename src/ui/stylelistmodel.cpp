/*
 * Presents the rows of a StyleTable to Qt's views without keeping a copy of them. Reads go
 * straight to the table, and text for display is shortened on the way. Structural changes come
 * back as pairs of signals from the table, one before and one after, which the constructor turns
 * into the begin and end calls Qt demands of a model. Views count columns from 0, while
 * columnText() and the static column functions count from 1, so 1 is added wherever a section is
 * passed on.
 */
#include "stylelistmodel.h"

#include "styletable.h"

#include <algorithm>

namespace {

struct ColumnInfo
{
    const char *header;
    Qt::Alignment alignment;
    int widthTwips;
};

// Indexed by column number less 1, so the order must follow the numbering of columnText(). The
// headers stay untranslated here; headerText() looks up the translation at each call.
const ColumnInfo columns[] = {
    {QT_TRANSLATE_NOOP("StyleListModel", "Style Name"), Qt::AlignLeft, 1000},
    {QT_TRANSLATE_NOOP("StyleListModel", "Font Family"), Qt::AlignLeft, 1200},
    {QT_TRANSLATE_NOOP("StyleListModel", "Font Size"), Qt::AlignRight, 1000},
    {QT_TRANSLATE_NOOP("StyleListModel", "Font Weight"), Qt::AlignHCenter, 1200},
    {QT_TRANSLATE_NOOP("StyleListModel", "Font Style"), Qt::AlignHCenter, 1000},
    {QT_TRANSLATE_NOOP("StyleListModel", "Decoration"), Qt::AlignHCenter, 1000},
    {QT_TRANSLATE_NOOP("StyleListModel", "Line Height"), Qt::AlignRight, 1200},
    {QT_TRANSLATE_NOOP("StyleListModel", "Letter Spacing"), Qt::AlignRight, 1400},
    {QT_TRANSLATE_NOOP("StyleListModel", "Word Spacing"), Qt::AlignRight, 1440},
    {QT_TRANSLATE_NOOP("StyleListModel", "Color"), Qt::AlignLeft, 1000},
    {QT_TRANSLATE_NOOP("StyleListModel", "BG Color"), Qt::AlignLeft, 1000},
    {QT_TRANSLATE_NOOP("StyleListModel", "Comment"), Qt::AlignLeft, 4000},
};

} // namespace

// The table is held by reference and must outlive the model. With both in one thread the handlers
// run inside the table's emit, so the begin call is made while rowCount() still gives the old
// number and the end call once it gives the new one, as views require.
StyleListModel::StyleListModel(StyleTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    connect(&table, &StyleTable::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&table, &StyleTable::rowsAppended, this, [this] { endInsertRows(); });
    connect(&table, &StyleTable::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
    connect(&table, &StyleTable::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&table, &StyleTable::rowRemoved, this, [this] { endRemoveRows(); });
    connect(&table, &StyleTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(&table, &StyleTable::resetDone, this, [this] { endResetModel(); });
    // A sort is a reorder: the view keeps its current row and its scroll position.
    connect(&table, &StyleTable::aboutToReorder, this,
            [this] { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); });
    // The list maps old rows to new ones: with {2, 0, 1}, an index at row 0 moves to row 2. A row
    // beyond the list keeps its number. Views hold their current row and selection as persistent
    // indexes, so these must be rewritten before layoutChanged is emitted.
    connect(&table, &StyleTable::reordered, this, [this](const QList<int> &newPositions) {
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &old : before)
            after.append(index(newPositions.value(old.row(), old.row()), old.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
}

// A valid parent is a cell, and cells have no children in a flat table.
int StyleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.Count();
}

int StyleListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StyleListModel::data(const QModelIndex &index, int role) const
{
    // Tested against the table as it is now, since an index may have been made before rows were
    // removed.
    if (!index.isValid() || index.row() >= m_table.Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayText(m_table.row(index.row()).columnText(index.column() + 1));
    case Qt::EditRole:
        return m_table.row(index.row()).columnText(index.column() + 1).toString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column() + 1) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant StyleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section is checked here because headerText() and columnAlignment() index the array
    // without a check.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section + 1);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columnAlignment(section + 1) | Qt::AlignVCenter);
    return {};
}

QString StyleListModel::displayText(QStringView text)
{
    if (text.size() <= displayLength)
        return text.toString();
    // A text of 501 units keeps 500 and gains the ellipsis. If the 500th unit is the first half of
    // a pair, 499 are kept.
    qsizetype cut = displayLength;
    // Never split a character made of two UTF-16 units.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.first(cut).toString() + QChar(0x2026);
}

// Comparing each row with the one before it is enough to prove the order. Equal keys are in order
// in both directions, and a range left empty by the clamping gives true, as does an empty table,
// where last falls to -1 or lower.
bool StyleListModel::rowsInSortOrder(int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, m_table.Count() - 1);
    const int column = m_table.SortKey() + 1;
    const bool ascending = m_table.SortOrder() == 0;
    QString previous;
    for (int row = first; row <= last; ++row) {
        QString key = m_table.row(row).columnText(column).toString().toCaseFolded();
        // Descending order swaps the operands: a row is out of place when the one before it is
        // smaller. Keys are case-folded, so "Body" and "body" are equal.
        if (row > first && (ascending ? key < previous : previous < key))
            return false;
        previous = std::move(key);
    }
    return true;
}

// The column must lie from 1 to 12, here and in the two functions below; callers see to that.
QString StyleListModel::headerText(int column)
{
    return tr(columns[column - 1].header);
}

Qt::Alignment StyleListModel::columnAlignment(int column)
{
    return columns[column - 1].alignment;
}

// A twip is a twentieth of a point, 1440 to the inch, so 1000 twips are about 67 pixels at 96 dpi.
int StyleListModel::columnWidthTwips(int column)
{
    return columns[column - 1].widthTwips;
}
