/*
 * Builds single steps of the edit history and plays them forwards and backwards on the style table
 * and the document state. Each builder fills just the parts its step touches; redo and undo skip
 * the parts left empty. redo checks nothing itself, so appliesTo has to accept the step first: it
 * runs the positions and selectors through the same order of changes without touching the table.
 * keptBytes estimates what the stored rules, positions and texts cost.
 */
#include "documentedit.h"

#include "selectorfolding.h"
#include "styletable.h"

#include <QSet>

#include <algorithm>

namespace orvanta::model {

namespace {

// The selector as the duplicate test compares it.
QString foldedText(QStringView selector)
{
    // Goes by code points, not UTF-16 units, so that a surrogate pair is folded as one character.
    SelectorFolding::CodePoints points(selector);
    QString folded;
    folded.reserve(selector.size());
    char32_t c = 0;
    while (points.next(&c))
        folded.append(QStringView(QChar::fromUcs4(c)));
    return folded;
}

} // namespace

DocumentEdit DocumentEdit::added(RowAt row, int selectedBefore)
{
    DocumentEdit edit;
    const int position = row.position;
    edit.m_inserted.append(std::move(row));
    edit.setSelection(selectedBefore, position);
    return edit;
}

DocumentEdit DocumentEdit::modified(int position, StyleRule before, StyleRule after)
{
    DocumentEdit edit;
    edit.m_replaced.append(Replacement{position, std::move(before), std::move(after)});
    edit.setSelection(position, position);
    return edit;
}

DocumentEdit DocumentEdit::removed(RowAt row, int selectedAfter)
{
    DocumentEdit edit;
    const int position = row.position;
    edit.m_removed.append(std::move(row));
    edit.setSelection(position, selectedAfter);
    return edit;
}

DocumentEdit DocumentEdit::sorted(QList<int> newPositions, SortState before, SortState after,
                                  int selectedBefore, int selectedAfter)
{
    DocumentEdit edit;
    // With no positions, redo and undo skip the reorder but still restore the sort state.
    edit.m_newPositions = std::move(newPositions);
    edit.setSortStates(before, after);
    edit.setSelection(selectedBefore, selectedAfter);
    edit.m_changesDocument = false;
    return edit;
}

DocumentEdit DocumentEdit::additionalTextConfirmed(QString before, QString after)
{
    DocumentEdit edit;
    // No selection is set, so redo and undo leave the selected row as they find it.
    edit.m_text = TextChange{std::move(before), std::move(after)};
    return edit;
}

DocumentEdit DocumentEdit::rulesTaken(QString textBefore, QString textAfter, QList<RowAt> inserted,
                                      int selectedBefore, int selectedAfter)
{
    DocumentEdit edit;
    edit.m_text = TextChange{std::move(textBefore), std::move(textAfter)};
    edit.m_inserted = std::move(inserted);
    edit.setSelection(selectedBefore, selectedAfter);
    return edit;
}

bool DocumentEdit::appliesTo(const StyleTable &table) const
{
    int count = table.Count();
    // Selectors that the step takes out of the table, and those it brings in, folded.
    QSet<QString> leaving;
    for (const Replacement &row : m_replaced) {
        if (row.position < 0 || row.position >= count ||
            table.row(row.position).selector() != row.before.selector())
            return false;
        leaving.insert(foldedText(row.before.selector()));
    }
    int previous = count;
    // Walked from the end, each position must lie below the one after it, so m_removed has to be
    // strictly ascending. In a table of 5 rows, 1 and 3 pass (3 < 5, 1 < 3), while 3 and 3 fail.
    for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it) {
        if (it->position < 0 || it->position >= previous ||
            table.row(it->position).selector() != it->rule.selector())
            return false;
        leaving.insert(foldedText(it->rule.selector()));
        previous = it->position;
    }
    count -= int(m_removed.size());
    QSet<QString> coming;
    // A selector may arrive once, and may match a row in the table if the step takes that selector
    // out. A modified rule that keeps its selector passes this way, since the row found is its
    // own.
    const auto arrives = [&](QStringView selector) {
        const QString folded = foldedText(selector);
        if (coming.contains(folded))
            return false;
        coming.insert(folded);
        return leaving.contains(folded) || table.FindItem(selector.toString()) < 0;
    };
    for (const Replacement &row : m_replaced) {
        if (!arrives(row.after.selector()))
            return false;
    }
    previous = -1;
    // Each insertion makes room for the next. With 2 rows left, positions 2 and 3 pass, because
    // count is 3 by the second; 3 alone fails.
    for (const RowAt &row : m_inserted) {
        if (row.position <= previous || row.position > count || !arrives(row.rule.selector()))
            return false;
        previous = row.position;
        ++count;
    }
    if (!m_newPositions.isEmpty()) {
        if (m_newPositions.size() != count)
            return false;
        // The new positions must be a permutation: a target used twice would leave another place
        // without a row.
        QList<bool> taken(count, false);
        for (const int to : m_newPositions) {
            if (to < 0 || to >= count || taken[to])
                return false;
            taken[to] = true;
        }
    }
    // -1 is accepted beside the row positions, even when the table ends up empty.
    return !m_selectedAfter || (*m_selectedAfter >= -1 && *m_selectedAfter < count);
}

void DocumentEdit::redo(StyleTable &table, DocumentState &doc) const
{
    for (const Replacement &row : m_replaced)
        table.replaceRow(row.position, row.after);
    // From the last position down, so that a removal does not shift the rows still to be removed.
    for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it)
        table.removeRow(it->position);
    // Ascending, since each position already counts the rows inserted before it.
    for (const RowAt &row : m_inserted)
        table.insertRow(row.position, row.rule);
    if (!m_newPositions.isEmpty())
        table.reorder(m_newPositions);
    // Assigned directly, so additionalTextReplaced is not emitted here.
    if (m_text)
        doc.strAdditionalCSS = m_text->after;
    if (m_sortAfter)
        table.restoreSortState(m_sortAfter->sorted, m_sortAfter->key, m_sortAfter->order);
    if (m_formAfter) {
        doc.encoding = m_formAfter->encoding;
        doc.byteOrderMark = m_formAfter->byteOrderMark;
    }
    // Comes last because the position refers to the rows as the whole step leaves them.
    if (m_selectedAfter)
        table.selectRow(*m_selectedAfter);
}

void DocumentEdit::undo(StyleTable &table, DocumentState &doc) const
{
    if (!m_newPositions.isEmpty()) {
        // Inverts the permutation: for newPositions 2, 0, 1 the row from 0 stands at 2, so back[2]
        // = 0, back[0] = 1 and back[1] = 2.
        QList<int> back(m_newPositions.size());
        for (qsizetype k = 0; k < m_newPositions.size(); ++k)
            back[m_newPositions[k]] = int(k);
        table.reorder(back);
    }
    for (auto it = m_inserted.crbegin(); it != m_inserted.crend(); ++it)
        table.removeRow(it->position);
    // Ascending again: the lower rows must be back before a higher position is right.
    for (const RowAt &row : m_removed)
        table.insertRow(row.position, row.rule);
    for (auto it = m_replaced.crbegin(); it != m_replaced.crend(); ++it)
        table.replaceRow(it->position, it->before);
    if (m_text)
        doc.strAdditionalCSS = m_text->before;
    if (m_sortBefore)
        table.restoreSortState(m_sortBefore->sorted, m_sortBefore->key, m_sortBefore->order);
    if (m_formBefore) {
        doc.encoding = m_formBefore->encoding;
        doc.byteOrderMark = m_formBefore->byteOrderMark;
    }
    if (m_selectedBefore)
        table.selectRow(*m_selectedBefore);
}

qsizetype DocumentEdit::keptBytes() const
{
    // A UTF-16 unit takes two bytes. Sort states, file forms and selections lie inside the object
    // and are not counted.
    const auto ruleBytes = [](const StyleRule &rule) {
        qsizetype size = qsizetype(sizeof(StyleRule)) + rule.selector().size() * 2;
        for (const Field field : allFields)
            size += rule.field(field).size() * 2;
        return size;
    };
    qsizetype bytes = 0;
    for (const Replacement &row : m_replaced)
        bytes += ruleBytes(row.before) + ruleBytes(row.after);
    for (const RowAt &row : m_removed)
        bytes += ruleBytes(row.rule);
    for (const RowAt &row : m_inserted)
        bytes += ruleBytes(row.rule);
    bytes += m_newPositions.size() * qsizetype(sizeof(int));
    if (m_text)
        bytes += (m_text->before.size() + m_text->after.size()) * 2;
    return bytes;
}

} // namespace orvanta::model
