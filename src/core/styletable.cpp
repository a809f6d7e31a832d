/*
 * Keeps the rules as an ordered list of rows, beside a hash index from case-folded selector to row
 * position that finds duplicates without a scan. Adding, changing, removing and sorting update the
 * list and the index together, since a stale position would make a lookup answer with the wrong
 * row. A signal goes out before rows are appended, removed or reordered, and another once rows,
 * index and selection agree again. Changing and removing act on the selected row, so a caller
 * selects one first.
 */
#include "styletable.h"

#include "measure.h"
#include "selectorfolding.h"
#include "textutil.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

const QStringView dot = u".";

// Fields 1 to 11 from the texts in their order.
StyleFields fieldsOf(std::initializer_list<QString> texts)
{
    StyleFields fields;
    int field = 1;
    for (const QString &text : texts)
        fields[field++] = text;
    return fields;
}

} // namespace

StyleTable::StyleTable(QObject *parent) : QObject(parent) {}

bool StyleTable::AddStyle(const QString &strHTMLTag, const QString &strStyleName,
                          const QString &strFontFamily, const QString &strFontSize,
                          const QString &strFontWeight, const QString &strFontStyle,
                          const QString &strFontDecoration, const QString &strLineHeight,
                          const QString &strLetterSpacing, const QString &strWordSpacing,
                          const QString &strFontColor, const QString &strBGColor,
                          const QString &strComment)
{
    return AddStyle(strHTMLTag, strStyleName,
                    fieldsOf({strFontFamily, strFontSize, strFontWeight, strFontStyle,
                              strFontDecoration, strLineHeight, strLetterSpacing, strWordSpacing,
                              strFontColor, strBGColor, strComment}));
}

bool StyleTable::AddStyle(const QString &strHTMLTag, const QString &strStyleName,
                          const StyleFields &fields)
{
    RuleViews rule{strHTMLTag, strStyleName, {}};
    for (int field = 1; field <= FieldCount; ++field)
        rule.fields[field - 1] = fields[field];
    return AddStyle(rule);
}

// Refuses a selector already in the table before anything is announced, so a false result leaves
// rows, index and listeners untouched.
bool StyleTable::AddStyle(const RuleViews &rule)
{
    const size_t hash = SelectorFolding::hash(rule.htmlTag, dot, rule.styleName);
    if (findFolded(hash, rule.htmlTag, dot, rule.styleName) >= 0)
        return false;
    // Measure fields that numeric normalisation changes are held here meanwhile.
    std::array<std::optional<QString>, FieldCount> normalized;
    // These views may come to point into normalized, so that array has to live until the StyleRule
    // is built.
    std::array<QStringView, FieldCount> fields = rule.fields;
    for (int field : {FontSize, LineHeight, LetterSpacing, WordSpacing}) {
        normalized[field - 1] = normalizedMeasure(fields[field - 1]);
        if (normalized[field - 1])
            fields[field - 1] = *normalized[field - 1];
    }
    const int position = Count();
    // During a BulkAppend the surrounding reset signals stand in for the per-row ones.
    if (!m_bulkAppends)
        emit rowsAboutToBeAppended(position, position);
    m_rows.append(StyleRule(rule.htmlTag, rule.styleName, fields));
    // Indexed before rowsAppended, so a listener that looks up the new selector finds it.
    m_index.insert(hash, position);
    if (!m_bulkAppends)
        emit rowsAppended(position, position);
    return true;
}

bool StyleTable::ModifyStyle(const QString &strHTMLTag, const QString &strStyleName,
                             const QString &strFontFamily, const QString &strFontSize,
                             const QString &strFontWeight, const QString &strFontStyle,
                             const QString &strFontDecoration, const QString &strLineHeight,
                             const QString &strLetterSpacing, const QString &strWordSpacing,
                             const QString &strFontColor, const QString &strBGColor,
                             const QString &strComment)
{
    return ModifyStyle(strHTMLTag, strStyleName,
                       fieldsOf({strFontFamily, strFontSize, strFontWeight, strFontStyle,
                                 strFontDecoration, strLineHeight, strLetterSpacing, strWordSpacing,
                                 strFontColor, strBGColor, strComment}));
}

bool StyleTable::ModifyStyle(const QString &strHTMLTag, const QString &strStyleName,
                             const StyleFields &fields)
{
    // The tag and name arguments are the new selector, not a search key: the row changed is the
    // selected one.
    if (m_selected < 0)
        return false;
    StyleRule &rule = m_rows[m_selected];
    const QStringView current = rule.selector();
    // Exact, case-sensitive comparison with tag, dot and name, without joining them. The length
    // test comes first and keeps the index of the dot in range: p and note need 1 + 1 + 4 = 6
    // characters, the length of p.note, and the dot is expected at index 1.
    const bool selectorChanges = current.size() != strHTMLTag.size() + 1 + strStyleName.size() ||
                                 !current.startsWith(strHTMLTag) ||
                                 current[strHTMLTag.size()] != u'.' ||
                                 !current.endsWith(strStyleName);
    const size_t newHash = SelectorFolding::hash(strHTMLTag, dot, strStyleName);
    // A change of letter case alone finds the selected row itself and is refused.
    if (selectorChanges && findFolded(newHash, strHTMLTag, dot, strStyleName) >= 0)
        return false;
    std::array<std::optional<QString>, FieldCount> normalized;
    std::array<QStringView, FieldCount> views;
    for (int field = 1; field <= FieldCount; ++field) {
        views[field - 1] = fields[field];
        if (isMeasureField(field)) {
            normalized[field - 1] = normalizedMeasure(fields[field]);
            if (normalized[field - 1])
                views[field - 1] = *normalized[field - 1];
        }
    }
    if (selectorChanges) {
        // The hash comes from the old selector, so this has to happen before the row is
        // overwritten. Removing by hash and position together spares other rows whose selectors
        // share the hash.
        m_index.remove(SelectorFolding::hash(current), m_selected);
        m_index.insert(newHash, m_selected);
    }
    rule = StyleRule(strHTMLTag, strStyleName, views);
    emit rowChanged(m_selected);
    return true;
}

void StyleTable::RemoveSelected()
{
    if (m_selected < 0)
        return;
    const int position = m_selected;
    emit rowAboutToBeRemoved(position);
    m_index.remove(SelectorFolding::hash(m_rows.at(position).selector()), position);
    m_rows.removeAt(position);
    // The rows after it move up by one.
    for (auto it = m_index.begin(); it != m_index.end(); ++it) {
        // With row 2 of five removed, positions 3 and 4 become 2 and 3.
        if (it.value() > position)
            --it.value();
    }
    // The selected row is gone: listeners of rowRemoved must not find a selection that
    // names another row, or one past the end.
    m_selected = -1;
    emit rowRemoved(position);
    // Removing row 4 of rows 0 to 4 selects min(4, 3) = 3. Removing the only row gives -1, which
    // m_selected already is, so no selectionChanged follows.
    selectRow(std::min(position, Count() - 1));
}

void StyleTable::Clear()
{
    if (m_rows.isEmpty())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_index.clear();
    const bool hadSelection = m_selected >= 0;
    // Dropped before resetDone, so that a listener calling SelectedItem() gets null and not a
    // position in the emptied list.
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
    if (index < 0 || index >= Count())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectionChanged(index);
}

int StyleTable::FindItem(const QString &text) const
{
    // The whole text takes the tag's place, with an empty dot and name. This relies on the hash
    // being the same for a selector given in one piece or in three.
    return findFolded(SelectorFolding::hash(text), text, {}, {});
}

int StyleTable::findFolded(size_t hash, QStringView tag, QStringView dotPart,
                           QStringView name) const
{
    // Entries with the same hash lie next to each other. A matching hash does not prove equality,
    // so the folded characters are compared as well.
    for (auto it = m_index.constFind(hash); it != m_index.cend() && it.key() == hash; ++it) {
        if (SelectorFolding::equal(SelectorFolding::CodePoints(m_rows.at(it.value()).selector()),
                                   SelectorFolding::CodePoints(tag, dotPart, name)))
            return it.value();
    }
    return -1;
}

void StyleTable::SortByColumn(int column)
{
    if (column < 1 || column > ColumnCount)
        return;
    m_sorted = true;
    m_sortKey = column - 1;
    // The direction flips on every accepted call, whichever column is given. From the initial 0
    // the first sort runs with 1, descending, and the second with 0, ascending.
    m_sortOrder = m_sortOrder == 0 ? 1 : 0;

    const qsizetype n = m_rows.size();
    QList<QString> keys;
    keys.reserve(n);
    for (const StyleRule &rule : std::as_const(m_rows))
        keys.append(rule.columnText(column).toString().toCaseFolded());
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // order[k] is the old position of the row that goes to place k. Swapping the operands for
    // descending order, rather than reversing the result, keeps rows with equal keys in their
    // previous order.
    if (m_sortOrder == 0)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[b] < keys[a]; });

    emit aboutToReorder();
    QList<StyleRule> sorted;
    sorted.reserve(n);
    int selected = -1;
    for (qsizetype k = 0; k < n; ++k) {
        if (order[size_t(k)] == m_selected)
            selected = int(k);
        sorted.append(std::move(m_rows[order[size_t(k)]]));
    }
    m_rows = std::move(sorted);
    // The index follows the rows to their new places.
    QList<int> newPosition(n);
    // Builds the inverse of order: for keys c, a, b sorted ascending, order is 1, 2, 0 and
    // newPosition becomes 2, 0, 1, so an index entry of 0 turns into 2.
    for (qsizetype k = 0; k < n; ++k)
        newPosition[order[size_t(k)]] = int(k);
    for (auto it = m_index.begin(); it != m_index.end(); ++it)
        it.value() = newPosition[it.value()];
    const bool selectionMoved = selected != m_selected;
    m_selected = selected;
    emit reordered(newPosition);
    if (selectionMoved)
        emit selectionChanged(m_selected);
}

StyleTable::BulkAppend::BulkAppend(StyleTable &table) : m_table(table)
{
    // Scopes may nest: only the outermost one announces the reset, and until it ends AddStyle
    // emits no row signals.
    if (m_table.m_bulkAppends++ == 0)
        emit m_table.aboutToReset();
}

StyleTable::BulkAppend::~BulkAppend()
{
    if (--m_table.m_bulkAppends == 0)
        emit m_table.resetDone();
}

// Splits at the first dot only: a.b.c gives a and b.c, and a text without a dot is all tag with an
// empty name.
SelectorParts StyleTable::SplitSelector(const QString &selector)
{
    const qsizetype dot = selector.indexOf(u'.');
    if (dot < 0)
        return {selector, QString()};
    return {selector.left(dot), selector.mid(dot + 1)};
}

QString StyleTable::JoinSelector(const QString &strHTMLTag, const QString &strStyleName)
{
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
    // An empty optional means there is no normalised form to use, and the text is returned as it
    // came.
    std::optional<QString> normalized = normalizedMeasure(value);
    return normalized ? *std::move(normalized) : value;
}

std::optional<QString> StyleTable::normalizedMeasure(QStringView value)
{
    return Measure::normalized(value);
}
