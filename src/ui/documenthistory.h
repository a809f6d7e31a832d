#pragma once

#include "documentedit.h"
#include "layers.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

namespace orvanta::model {
class DocumentState;
class StyleTable;
} // namespace orvanta::model

namespace orvanta::ui {

using namespace orvanta::model;

// The steps of the document that Edit > Undo and Redo take back and make again, on a
// QUndoStack. The steps are plain DocumentEdits of the model; this class wraps them for the
// stack and keeps the document's saved flag in step with it: the document is saved while the
// stack stands where the file was last written or read, or differs from there by sorts only
// (a sort alone never asks to be saved).
class DocumentHistory : public QObject
{
    Q_OBJECT

public:
    // The oldest steps go beyond this many.
    static constexpr int stepLimit = 1000;

    DocumentHistory(DocumentState &doc, StyleTable &table, QObject *parent = nullptr);
    ~DocumentHistory() override;

    QUndoStack &stack() { return m_stack; }
    const QUndoStack &stack() const { return m_stack; }

    // A step that its command has made already; text names it in the Edit menu ("Modify
    // p.note").
    void record(DocumentEdit edit, const QString &text);

    // The file holds the document as it stands now.
    void markSaved();
    // A new or read document: no step before it can be undone.
    void clear();

    // The edit at this index of the stack, for the tests and the benchmark.
    const DocumentEdit *edit(int index) const;

signals:
    // Undo or redo has just applied the step; the windows show what it restored.
    void stepApplied(const orvanta::model::DocumentEdit &edit, bool undone);

private:
    class Command;
    void updateSavedFlag();
    // Whether the document at this index of the stack is as its file holds it.
    bool savedAt(int index) const;

    DocumentState &m_doc;
    StyleTable &m_table;
    QUndoStack m_stack;
    // Whether the document at index 0 is as the file holds it, for when the stack has lost
    // its clean index: the steps past the limit, or those undone and replaced, held it.
    bool m_bottomSaved = true;
};

} // namespace orvanta::ui
