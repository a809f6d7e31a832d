#pragma once

#include "layers.h"
#include "stylerule.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <QStringList>

#include <optional>

namespace orvanta::model {
class StyleTable;
}
namespace orvanta::css {
class FontCatalogue;
}

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The style table as the main window's list shows it: one line per rule, twelve columns.
// The rows live in the table; the model only shows them. A rule with findings (what a
// browser would drop of it, fonts of which none is here, a contrast below AA) shows a
// warning mark in its first column, and the findings in that column's tool tip. A row is
// checked when it is first shown, and whether it has findings is kept until the row
// changes (one byte a row; the texts are made again when asked for).
class StyleListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The rows are checked against the fonts of the catalogue, which the model first asks
    // when it checks a row. Without one no row is checked.
    StyleListModel(StyleTable &table, const FontCatalogue *fonts, QObject *parent = nullptr);

    // The findings of a rule, one text per finding, in the selector's column.
    static constexpr int FindingsRole = Qt::UserRole + 1;

    // The longest rule, in characters of its fields, that the list checks: a rule of
    // megabytes would stall the paint of its row for seconds. A longer rule shows no mark.
    static constexpr qsizetype checkedLength = 64 * 1024;
    // A finding as the tool tip and the style editor word it.
    static QString findingText(const QString &property, const QString &value,
                               const QString &message);

    // The catalogue's fonts changed (the sheet's own were loaded): every row is checked
    // again when it is next shown.
    void recheckRows();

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

    // The list's columns. A view counts them from 0 (its sections, and the table's
    // SortKey); SortByColumn and the design count them from 1: column 1 is the selector,
    // columns 2 to 12 the fields in their order. Only the functions below convert.
    static constexpr int ColumnCount = orvanta::model::FieldCount + 1;
    // The column number SortByColumn takes for a view's section.
    static int columnOfSection(int section);
    // The field a section shows; none for the selector's.
    static std::optional<orvanta::model::Field> fieldOfSection(int section);
    static int sectionOfField(orvanta::model::Field field);

    // By section.
    static QString headerText(int section);
    static Qt::Alignment columnAlignment(int section);
    // Column widths in twips.
    static int columnWidthTwips(int section);

private:
    enum RowState : char { Unchecked = 0, Clean, Marked };
    // The findings of the row, checked now.
    QStringList findings(int row) const;
    bool hasFindings(int row) const;

    StyleTable &m_table;
    const FontCatalogue *m_fonts = nullptr;
    // By row, in step with the table: a RowState.
    mutable QByteArray m_state;
    mutable QIcon m_warning;
};

} // namespace orvanta::ui
