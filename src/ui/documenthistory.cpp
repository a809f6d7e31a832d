#include "documenthistory.h"

#include "documentstate.h"
#include "styletable.h"

#include <algorithm>

namespace orvanta::ui {

using namespace orvanta::model;

class DocumentHistory::Command : public QUndoCommand
{
public:
    Command(DocumentHistory &history, DocumentEdit edit, const QString &text)
        : QUndoCommand(text), m_history(history), m_edit(std::move(edit))
    {
    }

    void redo() override
    {
        // QUndoStack::push redoes the step it is given; a command has made it already.
        if (m_done) {
            m_done = false;
            return;
        }
        m_edit.redo(m_history.m_table, m_history.m_doc);
        emit m_history.stepApplied(m_edit, false);
    }

    void undo() override
    {
        m_edit.undo(m_history.m_table, m_history.m_doc);
        emit m_history.stepApplied(m_edit, true);
    }

    const DocumentEdit &edit() const { return m_edit; }

private:
    DocumentHistory &m_history;
    DocumentEdit m_edit;
    bool m_done = true;
};

DocumentHistory::DocumentHistory(DocumentState &doc, StyleTable &table, QObject *parent)
    : QObject(parent), m_doc(doc), m_table(table)
{
    m_stack.setUndoLimit(stepLimit);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &DocumentHistory::updateSavedFlag);
    connect(&m_stack, &QUndoStack::indexChanged, this, &DocumentHistory::updateSavedFlag);
}

DocumentHistory::~DocumentHistory()
{
    // The stack empties itself as it goes and says so; the document and the window may be
    // going too, and must not hear of it.
    m_stack.disconnect();
}

void DocumentHistory::record(DocumentEdit edit, const QString &text)
{
    // A push at the limit drops the oldest step, and index 1 becomes the bottom.
    m_bottomSaved = savedAt(m_stack.index() >= stepLimit ? 1 : 0);
    m_stack.push(new Command(*this, std::move(edit), text));
}

void DocumentHistory::markSaved()
{
    m_bottomSaved = false;
    m_stack.setClean();
}

void DocumentHistory::clear()
{
    m_bottomSaved = true;
    m_stack.clear();
}

const DocumentEdit *DocumentHistory::edit(int index) const
{
    const auto *command = dynamic_cast<const Command *>(m_stack.command(index));
    return command ? &command->edit() : nullptr;
}

bool DocumentHistory::savedAt(int index) const
{
    int clean = m_stack.cleanIndex();
    if (clean < 0) {
        if (!m_bottomSaved)
            return false;
        clean = 0;
    }
    for (int k = std::min(clean, index); k < std::max(clean, index); ++k) {
        const DocumentEdit *step = edit(k);
        if (!step || step->changesDocument())
            return false;
    }
    return true;
}

void DocumentHistory::updateSavedFlag()
{
    if (savedAt(m_stack.index()))
        m_doc.markSaved();
    else
        m_doc.markChanged();
}

} // namespace orvanta::ui
