#pragma once

#include "stylerule.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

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

    bool AddStyle(const QString &strHTMLTag, const QString &strStyleName,
                  const QString &strFontFamily, const QString &strFontSize,
                  const QString &strFontWeight, const QString &strFontStyle,
                  const QString &strFontDecoration, const QString &strLineHeight,
                  const QString &strLetterSpacing, const QString &strWordSpacing,
                  const QString &strFontColor, const QString &strBGColor,
                  const QString &strComment);
    bool AddStyle(const QString &strHTMLTag, const QString &strStyleName, StyleFields fields);

    bool ModifyStyle(const QString &strHTMLTag, const QString &strStyleName,
                     const QString &strFontFamily, const QString &strFontSize,
                     const QString &strFontWeight, const QString &strFontStyle,
                     const QString &strFontDecoration, const QString &strLineHeight,
                     const QString &strLetterSpacing, const QString &strWordSpacing,
                     const QString &strFontColor, const QString &strBGColor,
                     const QString &strComment);
    bool ModifyStyle(const QString &strHTMLTag, const QString &strStyleName, StyleFields fields);

    // Removes the selected row; does nothing when no row is selected. The row that
    // moves into its place (or the new last row) becomes selected.
    void RemoveSelected();
    void Clear();
    int Count() const { return int(m_rows.size()); }

    // Rows by position, 0-based.
    const StyleRule &row(int index) const { return m_rows.at(index); }
    const QList<StyleRule> &rows() const { return m_rows; }

    // -1 when no row is selected.
    int selectedIndex() const { return m_selected; }
    const StyleRule *SelectedItem() const;
    void selectRow(int index);

    // Position of the row whose selector equals text when letter case is ignored, or -1.
    int FindItem(const QString &text) const;

    void SortByColumn(int column);
    bool Sorted() const { return m_sorted; }
    int SortKey() const { return m_sortKey; }
    int SortOrder() const { return m_sortOrder; }

    static SelectorParts SplitSelector(const QString &selector);
    static QString JoinSelector(const QString &strHTMLTag, const QString &strStyleName);
    static bool IsNumericText(QStringView text);
    // The stored form of a measure field value: a numeric text rounded to a whole number
    // (half to even), anything else unchanged.
    static QString normalizeMeasure(const QString &value);

signals:
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);
    void rowChanged(int index);
    void rowAboutToBeRemoved(int index);
    void rowRemoved(int index);
    // Clear and sort replace the whole order at once.
    void aboutToReset();
    void resetDone();
    void selectionChanged(int index);

private:
    static QString foldKey(QStringView selector);
    static void normalizeFields(StyleFields &fields);
    void rebuildIndex();

    QList<StyleRule> m_rows;
    // Folded selector -> row position; kept in step with every change.
    QHash<QString, int> m_index;
    int m_selected = -1;
    bool m_sorted = false;
    int m_sortKey = 0;
    int m_sortOrder = 0;
};
