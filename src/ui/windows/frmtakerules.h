#pragma once

#include "fontruletakeover.h"
#include "layers.h"
#include "windowlayout.h"

#include <QDialog>
#include <QSet>

namespace orvanta::commands {
class WindowSystem;
}
namespace orvanta::model {
class StyleTable;
}
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// Lists every rule of the additional text with a box for each that can move into the
// table, ticked, and the reason for each that cannot. Unticking a rule weighs the rules
// after it again, since the rule then stays where it is. OK hands on the move; the caller
// applies it.
class frmTakeRules : public QDialog
{
    Q_OBJECT

public:
    frmTakeRules(const QString &additionalText, const StyleTable &table, WindowSystem &windows,
                 QWidget *owner = nullptr);

    static constexpr int clientWidthTwips = 8400;
    static constexpr int clientHeightTwips = 4800;
    static const LayoutTable &layoutTable();

    // The columns of the list.
    enum Column { RuleColumn, LineColumn, NoteColumn };

    QTreeView *ruleList() const { return m_lstRules; }
    const QList<FontRuleTakeOver::Entry> &entries() const { return m_entries; }
    // The rows and the additional text once the ticked rules have moved.
    FontRuleTakeOver::Move move() const;

    bool captionsFit() const;

private:
    void createControls();
    void analyse();
    void showEntries();
    void boxChanged(QStandardItem *item);

    QString m_text;
    const StyleTable &m_table;
    QSet<int> m_declined;
    QList<FontRuleTakeOver::Entry> m_entries;
    QTreeView *m_lstRules = nullptr;
    QStandardItemModel *m_model = nullptr;
};

} // namespace orvanta::ui
