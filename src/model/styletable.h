#pragma once

#include "selectorindex.h"
#include "stylerule.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace orvanta::model {

struct SelectorParts
{
    QString htmlTag;
    QString styleName;
};

// The rules of the open document, in the order the list shows and the file stores them.
// No two selectors are equal when letter case is ignored.
class StyleTable : public QObject
{
    Q_OBJECT

public:
    explicit StyleTable(QObject *parent = nullptr);

    // Appends the rule, its measure fields normalised. False, and nothing changes, when a
    // row's selector equals the rule's when letter case is ignored.
    bool AddStyle(const orvanta::model::StyleRuleView &rule);

    // A row as AddStyle stores it, built away from the table (on any thread), with the hash
    // of its selector: a reader builds many at once and adds them in file order.
    struct PreparedRow
    {
        orvanta::model::StyleRule rule;
        size_t hash = 0;
    };
    static PreparedRow prepareRow(const orvanta::model::StyleRuleView &rule);
    // The texts of a rule as AddStyle stores them, its measure fields normalised: the texts
    // that normalisation changes stand in normalized meanwhile.
    static orvanta::model::StyleRuleView
    storedForm(const orvanta::model::StyleRuleView &rule,
               std::array<std::optional<QString>, 4> &normalized);
    // The hash of the rule's selector that a prepared row carries.
    static size_t selectorHash(const orvanta::model::StyleRuleView &rule);
    // AddStyle of a prepared row: false, and nothing changes, for a repeated selector.
    bool AddStyle(PreparedRow &&row);
    // Replaces the selected row with the rule, its measure fields normalised. False, and
    // nothing changes, when no row is selected or another row holds the new selector.
    bool ModifyStyle(const orvanta::model::StyleRuleView &rule);

    // Removes the selected row; does nothing when no row is selected. The row that
    // moves into its place (or the new last row) becomes selected.
    void RemoveSelected();
    void Clear();
    int Count() const { return int(m_rows.size()); }

    // Rows by position, 0-based.
    const orvanta::model::StyleRule &row(int index) const
    {
        Q_ASSERT(index >= 0 && index < Count());
        return m_rows.at(index);
    }
    const QList<orvanta::model::StyleRule> &rows() const { return m_rows; }

    // -1 when no row is selected.
    int selectedIndex() const { return m_selected; }
    const orvanta::model::StyleRule *SelectedItem() const;
    void selectRow(int index);

    // Position of the row whose selector equals text when letter case is ignored, or -1.
    int FindItem(const QString &text) const;

    // Sorts by the list's column 1 (the selector) to 12 (the last field); SortKey becomes
    // column - 1.
    void SortByColumn(int column);
    bool Sorted() const { return m_sorted; }
    int SortKey() const { return m_sortKey; }
    int SortOrder() const { return m_sortOrder; }

    // The steps that undo and redo an edit: exact, with no check of the selectors and no
    // normalisation. The selection follows its row, and is none when its row goes.
    void insertRow(int position, orvanta::model::StyleRule rule);
    void removeRow(int position);
    void replaceRow(int position, orvanta::model::StyleRule rule);
    // Moves the row at position k to newPositions[k], as a sort does.
    void reorder(const QList<int> &newPositions);
    // The sort state a sort leaves, for the next SortByColumn.
    void restoreSortState(bool sorted, int key, int order);

    // While one lives, rows are appended without a notification each; listeners hear of
    // them as one reset when it ends. The reader appends a whole file this way.
    class BulkAppend
    {
    public:
        explicit BulkAppend(StyleTable &table);
        ~BulkAppend();
        BulkAppend(const BulkAppend &) = delete;
        BulkAppend &operator=(const BulkAppend &) = delete;

    private:
        StyleTable &m_table;
    };

    // The text that sort key key orders the rows by: 0 the selector, n + 1 field n. The one
    // place where a sort key meets a field.
    static QStringView sortText(const orvanta::model::StyleRule &rule, int key);

    static SelectorParts SplitSelector(const QString &selector);
    static QString JoinSelector(const QString &strHTMLTag, const QString &strStyleName);
    static bool IsNumericText(QStringView text);
    // The stored form of a measure field value: a numeric text rounded to a whole number
    // (half to even), anything else unchanged.
    static QString normalizeMeasure(const QString &value);
    // The same, empty when the value is stored as it is.
    static std::optional<QString> normalizedMeasure(QStringView value);

signals:
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);
    void rowChanged(int index);
    void rowAboutToBeInserted(int index);
    void rowInserted(int index);
    void rowAboutToBeRemoved(int index);
    void rowRemoved(int index);
    // Clear replaces the whole table at once.
    void aboutToReset();
    void resetDone();
    // A sort moves the rows: the row at position k before it stands at newPositions[k]
    // after it.
    void aboutToReorder();
    void reordered(const QList<int> &newPositions);
    void selectionChanged(int index);

private:
    // The position of the row whose selector, case folded, equals the folded joined
    // parts, or -1.
    int findFolded(size_t hash, QStringView tag, QStringView dot, QStringView name) const;
    void appendRow(orvanta::model::StyleRule &&row, size_t hash);

    QList<orvanta::model::StyleRule> m_rows;
    // Hash of the case-folded selector -> row position; kept in step with every change.
    SelectorIndex m_index;
    int m_selected = -1;
    int m_bulkAppends = 0;
    bool m_sorted = false;
    int m_sortKey = 0;
    int m_sortOrder = 0;
};

} // namespace orvanta::model
