/*
 * Shows the outcome of an analysis of the additional CSS as a checkable list, and keeps both in
 * step while the user ticks and unticks. The constructor builds the controls first, because the
 * analysis is displayed in the list they provide. From then on a changed box updates the set of
 * declined rows, the whole text is analysed again with that set, and the list is refilled from the
 * result. The entries of the latest analysis also decide what the caller receives as the move.
 */
#include "frmtakerules.h"

#include "captionfont.h"
#include "layers.h"
#include "styletable.h"
#include "windowsystem.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

using Entry = FontRuleTakeOver::Entry;

// Built on the first call and shared by control creation and the caption check, so the captions
// keep the translation in force at that moment. Positions are in twips: the list and Cancel both
// end at 8280 (120 + 8160 and 7065 + 1215), 120 short of the client width.
const LayoutTable &frmTakeRules::layoutTable()
{
    static const LayoutTable table = {
        {ControlKind::Label, QStringLiteral("lblIntro"),
         tr("The ticked rules move into the table and leave the additional CSS:"),
         QRect(120, 120, 8160, 255)},
        {ControlKind::ListView, QStringLiteral("lstRules"), QString(), QRect(120, 420, 8160, 3720)},
        {ControlKind::Button, QStringLiteral("cmdOK"), tr("OK"), QRect(5760, 4290, 1215, 375)},
        {ControlKind::Button, QStringLiteral("cmdCancel"), tr("Cancel"),
         QRect(7065, 4290, 1215, 375)},
    };
    return table;
}

// The text is copied but the style table is held by reference, so the table must outlive the
// dialog: every changed box reads it again.
frmTakeRules::frmTakeRules(const QString &additionalText, const StyleTable &table,
                           WindowSystem &windows, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_text(additionalText), m_table(table)
{
    const BusyPointer busy(windows);
    setObjectName(QStringLiteral("frmTakeRules"));
    setWindowTitle(tr("Take Font Rules from the Additional CSS"));
    setModal(true);
    createControls();
    analyse();
    showEntries();
    fitCaptionFont(this, [this] { return captionsFit(); });
    // At 96 dots per inch a pixel is 15 twips, so 8400 by 4800 twips come to 560 by 320 pixels.
    setFixedSize(Twips::toPixelsX(this, clientWidthTwips),
                 Twips::toPixelsY(this, clientHeightTwips));
    m_lstRules->setFocus(Qt::OtherFocusReason);
}

void frmTakeRules::createControls()
{
    WindowLayout::createControls(this, this, layoutTable());
    m_lstRules = WindowLayout::control<QTreeView>(this, u"lstRules");
    // The list owns the model. The three columns must match the Column enum, whose values index
    // them.
    m_model = new QStandardItemModel(0, 3, m_lstRules);
    m_model->setHorizontalHeaderLabels({tr("Rule"), tr("Line"), tr("Note")});
    m_lstRules->setModel(m_model);
    m_lstRules->setRootIsDecorated(false);
    m_lstRules->setItemsExpandable(false);
    m_lstRules->setUniformRowHeights(true);
    m_lstRules->setAllColumnsShowFocus(true);
    m_lstRules->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstRules->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstRules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstRules->setTextElideMode(Qt::ElideRight);
    m_lstRules->header()->setStretchLastSection(true);
    m_lstRules->header()->setSectionsMovable(false);
    // Rule and Line take 3300 of the list's 8160 twips; the stretched Note column gets what
    // remains, at most 4860.
    m_lstRules->setColumnWidth(RuleColumn, Twips::toPixelsX(this, 2600));
    m_lstRules->setColumnWidth(LineColumn, Twips::toPixelsX(this, 700));
    connect(m_model, &QStandardItemModel::itemChanged, this, &frmTakeRules::boxChanged);

    auto *ok = WindowLayout::control<QPushButton>(this, u"cmdOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(WindowLayout::control<QPushButton>(this, u"cmdCancel"), &QPushButton::clicked, this,
            &QDialog::reject);
}

void frmTakeRules::analyse()
{
    m_entries = FontRuleTakeOver::analyse(m_text, m_table, m_declined);
}

void frmTakeRules::showEntries()
{
    // Filling the list ticks boxes too: that is no choice of the user.
    const QSignalBlocker blocker(m_model);
    // The row count differs on the first filling, from 0 to the number of rules. Later fillings
    // with the same count keep the rows, so the current row stays where the user left it.
    const bool fresh = m_model->rowCount() != m_entries.size();
    if (fresh)
        m_model->setRowCount(int(m_entries.size()));
    for (int row = 0; row < m_entries.size(); ++row) {
        const Entry &entry = m_entries.at(row);
        auto *rule = new QStandardItem(entry.selector);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (entry.choosable()) {
            flags |= Qt::ItemIsUserCheckable;
            // The tick follows the analysis, not the click, so a rule's box can change when
            // another rule is declined.
            rule->setCheckState(entry.status == Entry::Status::Taken ? Qt::Checked : Qt::Unchecked);
        } else if (entry.status == Entry::Status::Held) {
            // Offered, but it cannot become a second row of its selector: a box that takes
            // no tick.
            rule->setCheckState(Qt::Unchecked);
            flags &= ~Qt::ItemIsEnabled;
        }
        rule->setFlags(flags);
        m_model->setItem(row, RuleColumn, rule);
        auto *line = new QStandardItem(QString::number(entry.line));
        line->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_model->setItem(row, LineColumn, line);
        auto *note = new QStandardItem(entry.reason);
        // The column elides a long reason; the tooltip gives it in full.
        note->setToolTip(entry.reason);
        note->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_model->setItem(row, NoteColumn, note);
    }
    if (fresh && m_model->rowCount() > 0)
        m_lstRules->setCurrentIndex(m_model->index(0, RuleColumn));
    // With its signals blocked the model tells the view nothing about the new items, so the
    // repaint is asked for here.
    m_lstRules->viewport()->update();
}

void frmTakeRules::boxChanged(QStandardItem *item)
{
    if (item->column() != RuleColumn || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    // Read the row before refilling: showEntries replaces the items, which deletes this one. Row
    // numbers serve as keys in m_declined, so each analysis must list the rules in the same order.
    const int row = item->row();
    if (item->checkState() == Qt::Checked)
        m_declined.remove(row);
    else
        m_declined.insert(row);
    analyse();
    showEntries();
}

FontRuleTakeOver::Move frmTakeRules::move() const
{
    // Works from the entries last shown and changes nothing in the dialog.
    return FontRuleTakeOver::move(m_text, m_entries);
}

bool frmTakeRules::captionsFit() const
{
    return WindowLayout::captionsFit(this, this, layoutTable());
}

} // namespace orvanta::ui
