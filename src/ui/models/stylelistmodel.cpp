/*
 * Presents the style table to Qt's views and marks the rows whose rule has findings. The table
 * announces insertions, removals, resets and sorts before and after they happen, and the
 * constructor turns these signals into the calls Qt requires around such changes. m_state holds
 * one byte a row, Unchecked, Clean or Marked, and has to follow each of these changes. hasFindings
 * runs the check when a row is still unchecked and otherwise answers from the byte; without a font
 * catalogue no rule is checked.
 */
#include "stylelistmodel.h"

#include "layers.h"
#include "rulecheck.h"
#include "styletable.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

using orvanta::model::Field;

StyleListModel::StyleListModel(StyleTable &table, const FontCatalogue *fonts, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_fonts(fonts)
{
    // Qt wants beginInsertRows before the rows exist and endInsertRows once they do. m_state grows
    // in between, because views may ask for the new rows as soon as endInsertRows announces them.
    connect(&table, &StyleTable::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&table, &StyleTable::rowsAppended, this, [this] {
        m_state.resize(m_table.Count(), Unchecked);
        endInsertRows();
    });
    connect(&table, &StyleTable::rowChanged, this, [this](int row) {
        // The byte is reset before dataChanged goes out, or a view asking again would get the old
        // mark.
        if (row >= 0 && row < m_state.size())
            m_state[row] = Unchecked;
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    });
    connect(&table, &StyleTable::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(&table, &StyleTable::rowInserted, this, [this](int row) {
        // A row can be inserted just past the last one, hence <= here and < for a removal.
        if (row <= m_state.size())
            m_state.insert(row, Unchecked);
        endInsertRows();
    });
    connect(&table, &StyleTable::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&table, &StyleTable::rowRemoved, this, [this](int row) {
        if (row >= 0 && row < m_state.size())
            m_state.remove(row, 1);
        endRemoveRows();
    });
    connect(&table, &StyleTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(&table, &StyleTable::resetDone, this, [this] {
        m_state = QByteArray(m_table.Count(), Unchecked);
        endResetModel();
    });
    // A sort is a reorder: the view keeps its current row and its scroll position.
    connect(&table, &StyleTable::aboutToReorder, this,
            [this] { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); });
    connect(&table, &StyleTable::reordered, this, [this](const QList<int> &newPositions) {
        // newPositions[k] is the row that old row k has moved to: with {2, 0, 1}, the byte of row
        // 0 goes to row 2. Results of earlier checks thus survive a sort.
        QByteArray moved(m_table.Count(), Unchecked);
        for (qsizetype k = 0; k < m_state.size() && k < newPositions.size(); ++k) {
            const int to = newPositions[k];
            if (to >= 0 && to < moved.size())
                moved[to] = m_state[k];
        }
        m_state = std::move(moved);
        // Persistent indexes, such as a view's current row, follow the same list. They must be
        // changed before layoutChanged tells the views to use them; a row the list does not cover
        // keeps its number.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &old : before)
            after.append(index(newPositions.value(old.row(), old.row()), old.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
}

QString StyleListModel::findingText(const QString &property, const QString &value,
                                    const QString &message)
{
    // arg with several texts fills all places in one pass, so a "%3" inside a value is not taken
    // for a place.
    return value.isEmpty() ? tr("%1: %2").arg(property, message)
                           : tr("%1 \"%2\": %3").arg(property, value, message);
}

QStringList StyleListModel::findings(int row) const
{
    if (!m_fonts)
        return {};
    // Makes sure that m_state[row] exists before it is written; added rows start as Unchecked.
    if (m_state.size() != m_table.Count())
        m_state.resize(m_table.Count(), Unchecked);
    const orvanta::model::StyleRule &rule = m_table.row(row);
    qsizetype length = rule.selector().size();
    for (const Field field : orvanta::model::allFields)
        length += rule.field(field).size();
    // A rule whose selector and fields together exceed checkedLength is not checked and counts as
    // Clean, which bounds the work one row can cause.
    if (length > checkedLength) {
        m_state[row] = Clean;
        return {};
    }
    const RuleCheck::Result check = RuleCheck::check(rule, *m_fonts);
    QStringList texts;
    for (const RuleCheck::Finding &finding : check.findings)
        texts.append(findingText(finding.property, displayText(finding.value), finding.message));
    // Only the mark is kept, not the texts, so each call of this method checks the rule anew.
    m_state[row] = texts.isEmpty() ? Clean : Marked;
    return texts;
}

bool StyleListModel::hasFindings(int row) const
{
    if (!m_fonts)
        return false;
    if (m_state.size() != m_table.Count())
        m_state.resize(m_table.Count(), Unchecked);
    // findings leaves the byte at Clean or Marked, so the check is not repeated here until
    // something resets the byte.
    if (m_state[row] == Unchecked)
        findings(row);
    return m_state[row] == Marked;
}

void StyleListModel::recheckRows()
{
    // Nothing is checked here: dataChanged makes the views ask again, and a row is checked when it
    // is asked for. An empty table has no cells to announce.
    m_state.fill(Unchecked);
    if (!m_state.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int StyleListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent, which is a cell, has no rows below it.
    return parent.isValid() ? 0 : m_table.Count();
}

int StyleListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StyleListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.Count())
        return {};
    // Gives the text in full. EditRole passes it on uncut, so an editor does not get the shortened
    // form that the display and the tool tip use.
    const auto text = [&] {
        const orvanta::model::StyleRule &rule = m_table.row(index.row());
        const std::optional<Field> field = fieldOfSection(index.column());
        return field ? rule.field(*field) : rule.selector();
    };
    const bool selector = index.column() == 0;
    switch (role) {
    case Qt::DecorationRole:
        if (!selector || !hasFindings(index.row()))
            return {};
        // Fetched when the first marked row is drawn and then kept for the others.
        if (m_warning.isNull())
            m_warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return m_warning;
    case FindingsRole:
        return selector ? QVariant(findings(index.row())) : QVariant();
    case Qt::ToolTipRole:
        if (selector && hasFindings(index.row()))
            return findings(index.row()).join(u'\n');
        return displayText(text());
    case Qt::DisplayRole:
        return displayText(text());
    case Qt::EditRole:
        return text().toString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant StyleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columnAlignment(section) | Qt::AlignVCenter);
    return {};
}

QString StyleListModel::displayText(QStringView text)
{
    if (text.size() <= displayLength)
        return text.toString();
    // The ellipsis comes on top of the cut, so the result can be one unit longer than
    // displayLength.
    qsizetype cut = displayLength;
    // Never split a character made of two UTF-16 units.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.first(cut).toString() + QChar(0x2026);
}

// Tells whether a stretch of rows follows the table's current sort, by comparing each row with the
// one before it. The bounds are clamped to the table, so a caller may ask beyond either end; an
// empty range or a single row is in order.
bool StyleListModel::rowsInSortOrder(int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, m_table.Count() - 1);
    const int key = m_table.SortKey();
    const bool ascending = m_table.SortOrder() == 0;
    QString previous;
    for (int row = first; row <= last; ++row) {
        QString text = StyleTable::sortText(m_table.row(row), key).toString().toCaseFolded();
        // Equal texts pass in both directions, and case does not count: "B" and "b" may stand
        // either way round.
        if (row > first && (ascending ? text < previous : previous < text))
            return false;
        previous = std::move(text);
    }
    return true;
}

int StyleListModel::columnOfSection(int section)
{
    Q_ASSERT(section >= 0 && section < ColumnCount);
    // Sections count from 0 and the columns given here from 1, so the selector's section 0 becomes
    // column 1.
    return section + 1;
}

std::optional<Field> StyleListModel::fieldOfSection(int section)
{
    Q_ASSERT(section >= 0 && section < ColumnCount);
    // The selector is no Field, and an empty result stands for it. The fields therefore start at
    // section 1: section 3 is Field(2), and sectionOfField adds the one back.
    if (section == 0)
        return std::nullopt;
    return Field(section - 1);
}

int StyleListModel::sectionOfField(Field field)
{
    return orvanta::model::fieldIndex(field) + 1;
}

QString StyleListModel::headerText(int section)
{
    const std::optional<Field> field = fieldOfSection(section);
    return tr(field ? orvanta::model::factsOf(*field).header : orvanta::model::selectorHeader);
}

Qt::Alignment StyleListModel::columnAlignment(int section)
{
    const std::optional<Field> field = fieldOfSection(section);
    return field ? orvanta::model::factsOf(*field).alignment : orvanta::model::selectorAlignment;
}

int StyleListModel::columnWidthTwips(int section)
{
    const std::optional<Field> field = fieldOfSection(section);
    return field ? orvanta::model::factsOf(*field).widthTwips : orvanta::model::selectorWidthTwips;
}

} // namespace orvanta::ui
