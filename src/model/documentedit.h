#pragma once

#include "documentstate.h"
#include "stylerule.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvanta::model {

class StyleTable;

// How the list orders its rows: the table's sort key and order, which the next header
// click turns round, and whether the header's arrow shows them.
struct SortState
{
    bool sorted = false;
    int key = 0;
    int order = 0;
    bool arrowShown = false;

    bool operator==(const SortState &) const = default;
};

// The form in which the document's file is written, which an edit may switch to UTF-8.
struct FileForm
{
    FileEncoding encoding = FileEncoding::Utf8;
    bool byteOrderMark = false;

    static FileForm of(const DocumentState &doc) { return {doc.encoding, doc.byteOrderMark}; }
    bool operator==(const FileForm &) const = default;
};

// A rule at a position of the table.
struct RowAt
{
    int position = -1;
    StyleRule rule;

    bool operator==(const RowAt &) const = default;
};

// One step of the document's history: only what the step changed, so that a long history of
// a large table costs little more than its steps. Redo makes the document as it was after
// the step, undo as it was before it, both from the state the other leaves.
//
// A step is applied in this order, and undone in the reverse one: the replaced rows take
// their new rules; the removed rows go (their positions are those before the step); the
// inserted rows come in (positions after the step, before the reorder); the rows move to
// newPositions (the row at k stands at newPositions[k]); the additional text, the sort state,
// the file's form and the selection take their values.
class DocumentEdit
{
public:
    struct Replacement
    {
        int position = -1;
        StyleRule before;
        StyleRule after;

        bool operator==(const Replacement &) const = default;
    };

    // The steps of the program's commands.
    static DocumentEdit added(RowAt row, int selectedBefore);
    static DocumentEdit modified(int position, StyleRule before, StyleRule after);
    static DocumentEdit removed(RowAt row, int selectedAfter);
    static DocumentEdit sorted(QList<int> newPositions, SortState before, SortState after,
                               int selectedBefore, int selectedAfter);
    static DocumentEdit additionalTextConfirmed(QString before, QString after);
    // Rules moved from the additional text into the table: the text replaced, and the rows
    // inserted at their positions (ascending, in the table after the step).
    static DocumentEdit rulesTaken(QString textBefore, QString textAfter, QList<RowAt> inserted,
                                   int selectedBefore, int selectedAfter);

    // Whether redo applies to table as it stands: every position in range, and no inserted
    // or replaced selector that another row already holds.
    bool appliesTo(const StyleTable &table) const;
    void redo(StyleTable &table, DocumentState &doc) const;
    void undo(StyleTable &table, DocumentState &doc) const;

    // A step that changes what Save writes; a sort alone leaves the document saved.
    bool changesDocument() const { return m_changesDocument; }
    // The sort state the list shows before and after the step; none when the step leaves it.
    const std::optional<SortState> &sortBefore() const { return m_sortBefore; }
    const std::optional<SortState> &sortAfter() const { return m_sortAfter; }
    bool changesAdditionalText() const { return m_text.has_value(); }
    const QList<RowAt> &inserted() const { return m_inserted; }

    void setFileForms(FileForm before, FileForm after)
    {
        m_formBefore = before;
        m_formAfter = after;
    }
    void setSortStates(SortState before, SortState after)
    {
        m_sortBefore = before;
        m_sortAfter = after;
    }
    void setSelection(int before, int after)
    {
        m_selectedBefore = before;
        m_selectedAfter = after;
    }
    DocumentEdit withSelection(int before, int after) const
    {
        DocumentEdit edit = *this;
        edit.setSelection(before, after);
        return edit;
    }

    // What the step keeps, in bytes, beyond the object itself.
    qsizetype keptBytes() const;

private:
    QList<Replacement> m_replaced;
    QList<RowAt> m_removed;
    QList<RowAt> m_inserted;
    QList<int> m_newPositions;
    struct TextChange
    {
        QString before;
        QString after;
    };
    std::optional<TextChange> m_text;
    std::optional<FileForm> m_formBefore;
    std::optional<FileForm> m_formAfter;
    std::optional<SortState> m_sortBefore;
    std::optional<SortState> m_sortAfter;
    // None for a step that leaves the selection as it finds it.
    std::optional<int> m_selectedBefore;
    std::optional<int> m_selectedAfter;
    bool m_changesDocument = true;
};

} // namespace orvanta::model
