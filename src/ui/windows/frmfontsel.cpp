/*
 * Lets the user add fonts to a style's list, either by selecting names in a list or by typing one.
 * The constructor creates the controls and then fills the list in up to three groups: the sheet's
 * own families, the generic ones and the rest. The search box hides rows without rebuilding the
 * list, and the two option buttons decide which half of the dialog takes input. OK reads the half
 * whose option is checked, and only when its checks pass does it store the names in m_chosen and
 * close.
 */
#include "frmfontsel.h"

#include "fontcatalogue.h"

#include "captionfont.h"
#include "fontfacedelegate.h"
#include "frmnewstyle.h"
#include "genericfamilies.h"
#include "layers.h"
#include "qtfontcatalogue.h"
#include "textutil.h"
#include "windowsystem.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <algorithm>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The frame's row stands before the rows that name it as their parent. The search box ends at 120
// + 1320 = 1440, which leaves 120 twips before OK at 1560, and its middle (3405 + 285 / 2) is
// level with that of the buttons (3360 + 375 / 2).
const LayoutTable &frmFontSel::layoutTable()
{
    static const LayoutTable table = {
        {ControlKind::Frame, QStringLiteral("frmGroup"), tr("Add Fonts"),
         QRect(120, 120, 3975, 3135)},
        {ControlKind::OptionButton, QStringLiteral("optSelect"),
         tr("Select Fonts from available system fonts."), QRect(240, 360, 3255, 255),
         QStringLiteral("frmGroup")},
        {ControlKind::List, QStringLiteral("lstAvailableFontFamily"), QString(),
         QRect(600, 600, 3135, 1620), QStringLiteral("frmGroup")},
        {ControlKind::OptionButton, QStringLiteral("optCustomFont"), tr("Enter Custom Font name."),
         QRect(240, 2280, 3375, 255), QStringLiteral("frmGroup")},
        {ControlKind::TextBox, QStringLiteral("txtCustomFont"), QString(),
         QRect(600, 2520, 3135, 285), QStringLiteral("frmGroup")},
        {ControlKind::Button, QStringLiteral("cmdOK"), tr("&OK"), QRect(1560, 3360, 1215, 375)},
        {ControlKind::Button, QStringLiteral("cmdCancel"), tr("&Cancel"),
         QRect(2880, 3360, 1215, 375)},
        // Beside the buttons, where it moves none of the controls above.
        {ControlKind::TextBox, QStringLiteral("txtSearch"), QString(), QRect(120, 3405, 1320, 285)},
    };
    return table;
}

frmFontSel::frmFontSel(const QStringList &entries, const QStringList &screenFonts,
                       const FontCatalogue &fonts, WindowSystem &windows, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_entries(entries), m_screenFonts(screenFonts), m_fonts(fonts), m_windows(windows)
{
    setObjectName(QStringLiteral("frmFontSel"));
    setWindowTitle(tr("Add Fonts"));
    setModal(true);
    createControls();
    // The test measures the controls, so they must exist by now.
    fitCaptionFont(this, [this] { return captionsFit(); });
    setFixedSize(Twips::toPixelsX(this, clientWidthTwips),
                 Twips::toPixelsY(this, clientHeightTwips));

    // Covers only the filling of the list below, which looks up a face for each sheet and generic
    // family.
    const BusyPointer busy(m_windows);
    FillAvailableFonts();
}

void frmFontSel::createControls()
{
    WindowLayout::createControls(this, this, layoutTable());
    m_frmGroup = WindowLayout::control<QGroupBox>(this, u"frmGroup");
    m_optSelect = WindowLayout::control<QRadioButton>(this, u"optSelect");
    m_lstAvailableFontFamily = WindowLayout::control<QListWidget>(this, u"lstAvailableFontFamily");
    m_optCustomFont = WindowLayout::control<QRadioButton>(this, u"optCustomFont");
    m_txtCustomFont = WindowLayout::control<QLineEdit>(this, u"txtCustomFont");
    m_cmdOK = WindowLayout::control<QPushButton>(this, u"cmdOK");
    m_cmdCancel = WindowLayout::control<QPushButton>(this, u"cmdCancel");
    m_txtSearch = WindowLayout::control<QLineEdit>(this, u"txtSearch");

    // A click, or the space bar, selects an entry or clears it; the others keep their state.
    m_lstAvailableFontFamily->setSelectionMode(QAbstractItemView::MultiSelection);
    // Each name shows in its own face; the rows keep one height, so that a list of many
    // families is laid out without a look at their faces.
    m_lstAvailableFontFamily->setItemDelegate(new FontFaceDelegate(m_lstAvailableFontFamily));
    m_lstAvailableFontFamily->setUniformItemSizes(true);
    // Enter presses the button that has the focus; elsewhere it presses OK.
    m_cmdOK->setAutoDefault(true);
    m_cmdOK->setDefault(true);
    m_cmdCancel->setAutoDefault(true);
    m_txtSearch->setPlaceholderText(tr("Search"));
    m_txtSearch->setAccessibleName(tr("Search fonts"));
    m_txtSearch->setClearButtonEnabled(true);

    // The search box is the last row of the table; this chain moves it in front of the list it
    // filters. Tab passes over whichever controls are disabled.
    setTabOrder(m_optSelect, m_optCustomFont);
    setTabOrder(m_optCustomFont, m_txtSearch);
    setTabOrder(m_txtSearch, m_lstAvailableFontFamily);
    setTabOrder(m_lstAvailableFontFamily, m_txtCustomFont);
    setTabOrder(m_txtCustomFont, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);

    // The clicked signal comes from the user's action and not from setChecked, so code that checks
    // an option must also call the matching choose method, as the end of this method and showEvent
    // do.
    connect(m_optSelect, &QRadioButton::clicked, this, &frmFontSel::chooseSelect);
    connect(m_optCustomFont, &QRadioButton::clicked, this, &frmFontSel::chooseCustom);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmFontSel::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmFontSel::reject);
    connect(m_txtSearch, &QLineEdit::textChanged, this, &frmFontSel::filterFonts);

    m_optSelect->setChecked(true);
    chooseSelect();
}

bool frmFontSel::captionsFit() const
{
    return WindowLayout::captionsFit(this, this, layoutTable());
}

// The keywords of the table's offered rows, in the table's order, collected once.
// FillAvailableFonts sorts by position in this list, so its order shows on screen.
const QStringList &frmFontSel::genericFamilies()
{
    static const QStringList list = [] {
        QStringList offered;
        for (const GenericFamily &generic : genericFamilyTable) {
            if (generic.offered)
                offered.append(generic.keyword.toString());
        }
        return offered;
    }();
    return list;
}

// Turns installed family names into names for a style sheet: the first of equal names keeps its
// place, and the generic families follow at the end. B, A, B gives B, A and then the generic ones.
// Names that differ in letter case both stay.
QStringList frmFontSel::cssFontNames(const QStringList &families)
{
    QStringList names;
    QSet<QString> seen;
    const auto add = [&](const QString &name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    };
    for (const QString &family : families) {
        const QString name = QtFontCatalogue::withoutFoundry(family);
        // fontconfig's "Serif", "Sans Serif" and "Monospace" name no font that a browser
        // knows; the generic families stand for them. A family spelt as a generic one,
        // letter case aside, would be read as the generic one.
        if (name.isEmpty() || genericFamilies().contains(name, Qt::CaseInsensitive) ||
            name.compare(QStringLiteral("Sans Serif"), Qt::CaseInsensitive) == 0)
            continue;
        add(name);
    }
    // None of these can be in the list yet, since the loop above dropped every spelling of them.
    for (const QString &generic : genericFamilies())
        add(generic);
    return names;
}

void frmFontSel::FillAvailableFonts()
{
    // The entries stand between colons, as in ":Arial Black:Verdana:", so that a search for
    // ":Arial:" finds only the whole name and not the start of a longer one. Letter case counts.
    QString membership = QStringLiteral(":");
    for (const QString &entry : std::as_const(m_entries))
        membership += entry + u':';
    QStringList sheet;
    for (const QString &name : m_fonts.sheetFamilies()) {
        if (!membership.contains(u':' + name + u':'))
            sheet.append(name);
    }
    // Compares by the sheet's own rule for equal families instead of plain equality, so that an
    // installed font the sheet also supplies is listed once, in the sheet's group.
    const auto ofSheet = [&sheet](const QString &name) {
        for (const QString &family : std::as_const(sheet))
            if (SheetFonts::sameFamily(family, name))
                return true;
        return false;
    };
    QStringList generic;
    QStringList offered;
    for (const QString &name : std::as_const(m_screenFonts)) {
        if (membership.contains(u':' + name + u':') || ofSheet(name))
            continue;
        if (genericFamilies().contains(name))
            generic.append(name);
        else
            offered.append(name);
    }
    // The generic families keep the order in which CSS gives them; the other entries are
    // in alphabetical order, letter case aside.
    std::sort(generic.begin(), generic.end(), [](const QString &a, const QString &b) {
        return genericFamilies().indexOf(a) < genericFamilies().indexOf(b);
    });
    std::stable_sort(offered.begin(), offered.end(), [](const QString &a, const QString &b) {
        // Names equal but for letter case are then ordered by plain comparison, so "Arial" comes
        // before "arial" whatever order they arrived in.
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    m_lstAvailableFontFamily->clear();
    // Clearing the list deleted these items. The pointers must be reset, since a group that stays
    // empty this time creates no new item and filterFonts would follow a dead pointer.
    m_groupSeparator = nullptr;
    m_sheetHeading = nullptr;
    m_sheetSeparator = nullptr;
    // The sheet's own families stand first: a browser takes them before any other.
    if (!sheet.isEmpty()) {
        m_sheetHeading = new QListWidgetItem(tr("Fonts of this sheet"), m_lstAvailableFontFamily);
        // Without flags the heading can be neither selected nor focused, so accept never takes its
        // text for a font name. The separators are made the same way.
        m_sheetHeading->setFlags(Qt::NoItemFlags);
        for (const QString &name : std::as_const(sheet)) {
            auto *item = new QListWidgetItem(name, m_lstAvailableFontFamily);
            const std::optional<FontCatalogue::SheetFace> face = m_fonts.sheetFace(name, {});
            // Set even where no face is found, with the name itself in its place, because
            // filterFonts recognises the sheet's rows by this role.
            item->setData(FontFaceDelegate::SheetFaceRole, face ? face->face : name);
        }
        if (!generic.isEmpty() || !offered.isEmpty()) {
            m_sheetSeparator = new QListWidgetItem(m_lstAvailableFontFamily);
            m_sheetSeparator->setFlags(Qt::NoItemFlags);
            m_sheetSeparator->setData(FontFaceDelegate::SeparatorRole, true);
        }
    }
    for (const QString &name : std::as_const(generic)) {
        auto *item = new QListWidgetItem(name, m_lstAvailableFontFamily);
        // This role also marks the row as generic for filterFonts.
        item->setData(FontFaceDelegate::GenericFaceRole, m_fonts.genericFace(name));
    }
    // A separator needs rows on both sides; a list with one of the two groups gets none.
    if (!generic.isEmpty() && !offered.isEmpty()) {
        m_groupSeparator = new QListWidgetItem(m_lstAvailableFontFamily);
        m_groupSeparator->setFlags(Qt::NoItemFlags);
        m_groupSeparator->setData(FontFaceDelegate::SeparatorRole, true);
    }
    // These rows carry neither face role, and that is how filterFonts counts them as the remaining
    // group.
    m_lstAvailableFontFamily->addItems(offered);
    m_lstAvailableFontFamily->clearSelection();
    // New rows start visible, so a search text already typed is applied again.
    filterFonts(m_txtSearch->text());
}

// Shows the rows that contain the text anywhere, letter case aside; an empty text shows them all.
// Along the way it notes which groups still have a visible row, and the heading and separators
// follow from that.
void frmFontSel::filterFonts(const QString &text)
{
    bool genericShown = false;
    bool otherShown = false;
    bool sheetShown = false;
    for (int k = 0; k < m_lstAvailableFontFamily->count(); ++k) {
        QListWidgetItem *item = m_lstAvailableFontFamily->item(k);
        // Left out by identity, as the heading's own words could match the search and make it
        // count as a font.
        if (item == m_groupSeparator || item == m_sheetHeading || item == m_sheetSeparator)
            continue;
        const bool shown = item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (item->data(FontFaceDelegate::SheetFaceRole).isValid())
            sheetShown |= shown;
        else if (item->data(FontFaceDelegate::GenericFaceRole).isValid())
            genericShown |= shown;
        else
            otherShown |= shown;
    }
    // When the search leaves only sheet families and ordinary fonts, this separator goes and the
    // sheet's separator stays, so two never stand next to each other.
    if (m_groupSeparator)
        m_groupSeparator->setHidden(!(genericShown && otherShown));
    if (m_sheetHeading)
        m_sheetHeading->setHidden(!sheetShown);
    if (m_sheetSeparator)
        m_sheetSeparator->setHidden(!(sheetShown && (genericShown || otherShown)));
}

// Each showing starts with the list as the chosen half. The selected rows, the search text and the
// typed name are left as they were.
void frmFontSel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_optSelect->setChecked(true);
    chooseSelect();
    m_optSelect->setFocus(Qt::TabFocusReason);
}

// Disabling a control keeps its content, so switching between the options loses neither the
// selection nor the typed name.
void frmFontSel::chooseSelect()
{
    m_lstAvailableFontFamily->setEnabled(true);
    m_txtSearch->setEnabled(true);
    m_txtCustomFont->setEnabled(false);
}

void frmFontSel::chooseCustom()
{
    m_txtCustomFont->setEnabled(true);
    m_lstAvailableFontFamily->setEnabled(false);
    m_txtSearch->setEnabled(false);
}

// All refusals in accept pass through here and so share one title, icon and button.
void frmFontSel::inform(const QString &text)
{
    m_windows.showMessage(
        Message{text, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First, tr("Add Font")});
}

// Each failed check returns before the base class is called, so the dialog stays open and m_chosen
// keeps its former value.
void frmFontSel::accept()
{
    if (m_optSelect->isChecked()) {
        QStringList chosen;
        // Goes through hidden rows too: a font selected before the search text changed is still
        // added. The names come in the order of the list, not in that of the clicks.
        for (int k = 0; k < m_lstAvailableFontFamily->count(); ++k) {
            if (m_lstAvailableFontFamily->item(k)->isSelected())
                chosen.append(m_lstAvailableFontFamily->item(k)->text());
        }
        if (chosen.isEmpty()) {
            inform(tr("You have to select at least one font!"));
            return;
        }
        m_chosen = chosen;
    } else {
        // The trimmed copy serves the checks for an empty name and for a duplicate; a name of
        // spaces alone counts as empty.
        const QString custom = trimmed(m_txtCustomFont->text());
        if (custom.isEmpty()) {
            inform(tr("Please enter custom font name!"));
            return;
        }
        // A name that the style sheet file could not keep is refused here, in the words
        // the style editor's OK would use.
        const QString refusal = frmNewStyle::fontNameRefusal(m_txtCustomFont->text());
        if (!refusal.isEmpty()) {
            inform(refusal);
            // A disabled field cannot take the focus.
            if (m_txtCustomFont->isEnabled())
                m_txtCustomFont->setFocus(Qt::OtherFocusReason);
            return;
        }
        for (const QString &entry : std::as_const(m_entries)) {
            // Both sides are trimmed but letter case counts: " Arial " repeats an entry "Arial",
            // while "arial" does not.
            if (trimmed(entry) == custom) {
                inform(tr("You cannot add duplicate font names!"));
                if (m_txtCustomFont->isEnabled())
                    m_txtCustomFont->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        // The text goes on as typed, the same text that fontNameRefusal was given.
        m_chosen = QStringList{m_txtCustomFont->text()};
    }
    QDialog::accept();
}

} // namespace orvanta::ui
