/*
 * Keeps the rows in m_rows and, beside them, an index from the hash of a folded selector to the
 * row's position; whatever moves a row or changes its selector must update both, and m_selected
 * with them. AddStyle and ModifyStyle refuse a selector the table already holds and store measures
 * in normalised form, while insertRow, replaceRow and reorder take what they are given. Changes
 * that move or remove rows are announced before and after, and the index and selection fit the new
 * rows by the time the second signal goes out.
 */
#include "styletable.h"

#include "measure.h"
#include "selectorfolding.h"
#include "textutil.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace orvanta::model {

using orvanta::model::Field;
using orvanta::model::StyleRule;
using orvanta::model::StyleRuleView;

namespace {

// Passed as the middle text, so that a tag and a name can be hashed and compared as one selector
// without joining them.
const QStringView dot = u".";

// The rule's measure fields in their stored form; copies of the texts that normalisation
// changes are kept in normalized meanwhile.
StyleRuleView withNormalizedMeasures(const StyleRuleView &rule,
                                     std::array<std::optional<QString>, 4> &normalized)
{
    // The result may point into normalized as well as into the texts of rule, so both must outlive
    // it.
    StyleRuleView result = rule;
    int k = 0;
    for (const Field field :
         {Field::FontSize, Field::LineHeight, Field::LetterSpacing, Field::WordSpacing}) {
        normalized[size_t(k)] = StyleTable::normalizedMeasure(rule.field(field));
        if (normalized[size_t(k)])
            result.setField(field, *normalized[size_t(k)]);
        ++k;
    }
    return result;
}

// Puts the row at order[k] into place k, for every k, moving each row once: a large table
// needs no second list of its rows meanwhile.
void moveIntoOrder(QList<StyleRule> &rows, const std::vector<int> &order)
{
    // The order must name each row exactly once, or a cycle would not close. With order {2, 0, 1},
    // rows A B C become C A B: A is set aside, C goes to place 0, B to place 2, and A to place 1.
    const size_t n = order.size();
    Q_ASSERT(qsizetype(n) == rows.size());
    std::vector<bool> placed(n);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start])
            continue;
        // The cycle through start: each place takes the row that order names for it.
        StyleRule first = std::move(rows[qsizetype(start)]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = size_t(order[at]);
            if (from == start) {
                rows[qsizetype(at)] = std::move(first);
                break;
            }
            rows[qsizetype(at)] = std::move(rows[qsizetype(from)]);
            at = from;
        }
    }
}

} // namespace

StyleTable::StyleTable(QObject *parent) : QObject(parent) {}

bool StyleTable::AddStyle(const StyleRuleView &rule)
{
    const size_t hash = SelectorFolding::hash(rule.htmlTag(), dot, rule.styleName());
    if (findFolded(hash, rule.htmlTag(), dot, rule.styleName()) >= 0)
        return false;
    std::array<std::optional<QString>, 4> normalized;
    appendRow(StyleRule(withNormalizedMeasures(rule, normalized)), hash);
    return true;
}

StyleRuleView StyleTable::storedForm(const StyleRuleView &rule,
                                     std::array<std::optional<QString>, 4> &normalized)
{
    return withNormalizedMeasures(rule, normalized);
}

size_t StyleTable::selectorHash(const StyleRuleView &rule)
{
    return SelectorFolding::hash(rule.htmlTag(), dot, rule.styleName());
}

StyleTable::PreparedRow StyleTable::prepareRow(const StyleRuleView &rule)
{
    // The row built below owns copies of its texts, so the normalised strings may go when this
    // returns. No row or index entry is touched yet; the duplicate test waits for AddStyle.
    std::array<std::optional<QString>, 4> normalized;
    return {StyleRule(storedForm(rule, normalized)), selectorHash(rule)};
}

bool StyleTable::AddStyle(PreparedRow &&row)
{
    // The stored selector already holds its ".", so it goes in as one text; the hash made from
    // three parts is the same.
    if (findFolded(row.hash, row.rule.selector(), {}, {}) >= 0)
        return false;
    appendRow(std::move(row.rule), row.hash);
    return true;
}

void StyleTable::appendRow(StyleRule &&row, size_t hash)
{
    // The new row's position is the count before the append. During a bulk append the row signals
    // are held back, since the reset around it covers all the rows.
    const int position = Count();
    if (!m_bulkAppends)
        emit rowsAboutToBeAppended(position, position);
    m_rows.append(std::move(row));
    m_index.insert(hash, position);
    if (!m_bulkAppends)
        emit rowsAppended(position, position);
}

bool StyleTable::ModifyStyle(const StyleRuleView &rule)
{
    if (m_selected < 0)
        return false;
    StyleRule &row = m_rows[m_selected];
    const QStringView current = row.selector();
    const QStringView tag = rule.htmlTag();
    const QStringView name = rule.styleName();
    // Compares exactly, case included, without joining tag and name. The length test comes first
    // and keeps current[tag.size()] within the text: "p.x" has length 1 + 1 + 1.
    const bool selectorChanges = current.size() != tag.size() + 1 + name.size() ||
                                 !current.startsWith(tag) || current[tag.size()] != u'.' ||
                                 !current.endsWith(name);
    const size_t newHash = SelectorFolding::hash(tag, dot, name);
    // A change of letter case alone finds the selected row itself and is refused.
    if (selectorChanges && findFolded(newHash, tag, dot, name) >= 0)
        return false;
    std::array<std::optional<QString>, 4> normalized;
    const StyleRuleView stored = withNormalizedMeasures(rule, normalized);
    if (selectorChanges) {
        // The old selector is hashed while the row still holds it; current is a view of the row's
        // texts and is not to be used after the row is replaced.
        m_index.remove(SelectorFolding::hash(current), m_selected);
        m_index.insert(newHash, m_selected);
    }
    // The rule may view the row itself: the new row is complete before the old one goes.
    row = StyleRule(stored);
    emit rowChanged(m_selected);
    return true;
}

void StyleTable::RemoveSelected()
{
    if (m_selected < 0)
        return;
    const int position = m_selected;
    emit rowAboutToBeRemoved(position);
    // The index entry goes first, because finding it needs the selector of the row that is about
    // to vanish.
    m_index.remove(SelectorFolding::hash(m_rows.at(position).selector()), position);
    m_rows.removeAt(position);
    // The rows after it move up by one.
    m_index.renumber([position](int p) { return p > position ? p - 1 : p; });
    // The selected row is gone: listeners of rowRemoved must not find a selection that
    // names another row, or one past the end.
    m_selected = -1;
    emit rowRemoved(position);
    // Selects the row that moved into the gap, or the new last row: removing position 4 of five
    // rows selects 3. When no row is left, this is -1 and no signal follows.
    selectRow(std::min(position, Count() - 1));
}

void StyleTable::Clear()
{
    if (m_rows.isEmpty())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_index.clear();
    // Remembered because the selection is dropped before resetDone, so that its listeners find no
    // position in the emptied table. The sort state stays as it was.
    const bool hadSelection = m_selected >= 0;
    m_selected = -1;
    emit resetDone();
    if (hadSelection)
        emit selectionChanged(-1);
}

const StyleRule *StyleTable::SelectedItem() const
{
    return m_selected >= 0 ? &m_rows.at(m_selected) : nullptr;
}

void StyleTable::selectRow(int index)
{
    // An index out of range means no selection. Selecting what is already selected sends no
    // signal.
    if (index < 0 || index >= Count())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectionChanged(index);
}

int StyleTable::FindItem(const QString &text) const
{
    return findFolded(SelectorFolding::hash(text), text, {}, {});
}

int StyleTable::findFolded(size_t hash, QStringView tag, QStringView dotPart,
                           QStringView name) const
{
    // Different selectors can share a hash, so the folded texts decide. Gives -1 when no row
    // matches.
    return m_index.find(hash, [&](int position) {
        return SelectorFolding::equal(SelectorFolding::CodePoints(m_rows.at(position).selector()),
                                      SelectorFolding::CodePoints(tag, dotPart, name));
    });
}

void StyleTable::SortByColumn(int column)
{
    // Column 1 is the selector and column 2 the first field; column 0 and columns past the last
    // field leave the rows and the sort state alone.
    const int key = column - 1;
    if (key < 0 || key > orvanta::model::FieldCount)
        return;
    m_sorted = true;
    m_sortKey = key;
    // Each sort flips the direction, even when the column is another one than before; 0 is
    // ascending, 1 descending.
    m_sortOrder = m_sortOrder == 0 ? 1 : 0;

    const qsizetype n = m_rows.size();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    {
        // The case-folded keys one after the other in one string, which goes before the
        // rows move: a large table's sort leaves no small pieces of memory behind.
        QString keys;
        // This total only sizes the reserve. The keys are cut out by ends, so a folded text may
        // differ in length from its source.
        qsizetype total = 0;
        for (const StyleRule &rule : std::as_const(m_rows))
            total += sortText(rule, key).size();
        keys.reserve(total);
        std::vector<qsizetype> ends;
        ends.reserve(size_t(n));
        for (const StyleRule &rule : std::as_const(m_rows)) {
            keys += sortText(rule, key).toString().toCaseFolded();
            ends.push_back(keys.size());
        }
        const auto keyOf = [&](int row) {
            const qsizetype begin = row == 0 ? 0 : ends[size_t(row) - 1];
            return QStringView(keys).sliced(begin, ends[size_t(row)] - begin);
        };
        // Descending swaps the operands instead of reversing the result, so rows with equal keys
        // keep their present order in both directions.
        if (m_sortOrder == 0)
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keyOf(a) < keyOf(b); });
        else
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keyOf(b) < keyOf(a); });
    }

    emit aboutToReorder();
    moveIntoOrder(m_rows, order);
    // The index and the selection follow the rows to their new places.
    QList<int> newPosition(n);
    // Turns order, which names the old row for each new place, into the new place for each old
    // row: {2, 0, 1} becomes {1, 2, 0}.
    for (qsizetype k = 0; k < n; ++k)
        newPosition[order[size_t(k)]] = int(k);
    const int selected = m_selected >= 0 ? newPosition[m_selected] : -1;
    m_index.renumber([&newPosition](int p) { return newPosition[p]; });
    const bool selectionMoved = selected != m_selected;
    m_selected = selected;
    emit reordered(newPosition);
    if (selectionMoved)
        emit selectionChanged(m_selected);
}

void StyleTable::insertRow(int position, StyleRule rule)
{
    Q_ASSERT(position >= 0 && position <= Count());
    emit rowAboutToBeInserted(position);
    // Rows from position on make room before the new entry is added; the other way round, the new
    // entry would be shifted along with them.
    m_index.renumber([position](int p) { return p >= position ? p + 1 : p; });
    m_index.insert(SelectorFolding::hash(rule.selector()), position);
    m_rows.insert(position, std::move(rule));
    // The same row stays selected under its new number, so selectionChanged is not sent. With no
    // selection, -1 is below every position.
    if (m_selected >= position)
        ++m_selected;
    emit rowInserted(position);
}

void StyleTable::removeRow(int position)
{
    Q_ASSERT(position >= 0 && position < Count());
    emit rowAboutToBeRemoved(position);
    m_index.remove(SelectorFolding::hash(m_rows.at(position).selector()), position);
    m_rows.removeAt(position);
    m_index.renumber([position](int p) { return p > position ? p - 1 : p; });
    // Unlike RemoveSelected, this selects no neighbour when the selected row goes. A selection
    // further down follows its row without a signal.
    const bool selectionGoes = m_selected == position;
    if (selectionGoes)
        m_selected = -1;
    else if (m_selected > position)
        --m_selected;
    emit rowRemoved(position);
    if (selectionGoes)
        emit selectionChanged(-1);
}

void StyleTable::replaceRow(int position, StyleRule rule)
{
    Q_ASSERT(position >= 0 && position < Count());
    // The old entry is removed while the row still holds its old selector. The position stays, so
    // the selection and the other entries need no change.
    m_index.remove(SelectorFolding::hash(m_rows.at(position).selector()), position);
    m_index.insert(SelectorFolding::hash(rule.selector()), position);
    m_rows[position] = std::move(rule);
    emit rowChanged(position);
}

void StyleTable::reorder(const QList<int> &newPositions)
{
    const qsizetype n = m_rows.size();
    Q_ASSERT(newPositions.size() == n);
    emit aboutToReorder();
    std::vector<int> order(static_cast<size_t>(n));
    // The argument maps old places to new ones, as the reordered signal does, while moveIntoOrder
    // wants the inverse: {1, 2, 0} gives {2, 0, 1}. It must be a permutation of all positions.
    for (qsizetype k = 0; k < n; ++k)
        order[size_t(newPositions[k])] = int(k);
    moveIntoOrder(m_rows, order);
    m_index.renumber([&newPositions](int p) { return newPositions[p]; });
    const int selected = m_selected >= 0 ? newPositions[m_selected] : -1;
    const bool selectionMoved = selected != m_selected;
    m_selected = selected;
    emit reordered(newPositions);
    if (selectionMoved)
        emit selectionChanged(m_selected);
}

void StyleTable::restoreSortState(bool sorted, int key, int order)
{
    // Sets the record of the sort only; no row moves and no signal is sent. The next SortByColumn
    // flips the order given here.
    m_sorted = sorted;
    m_sortKey = key;
    m_sortOrder = order;
}

StyleTable::BulkAppend::BulkAppend(StyleTable &table) : m_table(table)
{
    // Bulk appends may nest: only the outermost one announces the reset, and its destructor ends
    // it. The table must outlive this object.
    if (m_table.m_bulkAppends++ == 0)
        emit m_table.aboutToReset();
}

StyleTable::BulkAppend::~BulkAppend()
{
    if (--m_table.m_bulkAppends == 0)
        emit m_table.resetDone();
}

QStringView StyleTable::sortText(const StyleRule &rule, int key)
{
    Q_ASSERT(key >= 0 && key <= orvanta::model::FieldCount);
    // Key 0 is the selector and key n is field n - 1, the numbering that SortByColumn keeps in
    // m_sortKey.
    return key == 0 ? rule.selector() : rule.field(Field(key - 1));
}

SelectorParts StyleTable::SplitSelector(const QString &selector)
{
    const qsizetype dot = selector.indexOf(u'.');
    // Without a "." the whole text is the tag. Joining the parts again then gives "p." for "p".
    if (dot < 0)
        return {selector, QString()};
    return {selector.left(dot), selector.mid(dot + 1)};
}

QString StyleTable::JoinSelector(const QString &strHTMLTag, const QString &strStyleName)
{
    // The characters start out uninitialised; the two copies and the "." between them fill exactly
    // this length.
    QString selector(strHTMLTag.size() + 1 + strStyleName.size(), Qt::Uninitialized);
    QChar *out = std::copy(strHTMLTag.begin(), strHTMLTag.end(), selector.data());
    *out++ = u'.';
    std::copy(strStyleName.begin(), strStyleName.end(), out);
    return selector;
}

bool StyleTable::IsNumericText(QStringView text)
{
    return Measure::isNumeric(trimSpaces(text));
}

QString StyleTable::normalizeMeasure(const QString &value)
{
    std::optional<QString> normalized = normalizedMeasure(value);
    // No normalised text means that the value is stored as it stands, so it is returned unchanged;
    // "12.5" gives "12", the even neighbour.
    return normalized ? *std::move(normalized) : value;
}

std::optional<QString> StyleTable::normalizedMeasure(QStringView value)
{
    return Measure::normalized(value);
}

} // namespace orvanta::model
