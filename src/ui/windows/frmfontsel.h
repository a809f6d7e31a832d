#pragma once

#include "layers.h"
#include "windowlayout.h"

#include <QDialog>
#include <QStringList>

namespace orvanta::css {
class FontCatalogue;
}
namespace orvanta::commands {
class WindowSystem;
}
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QPushButton;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// Picks font names for the style editor's font family list: screen fonts that the list
// does not hold yet, or one custom name. It is given the list's entries and hands back the
// names chosen; the editor appends them. The CSS generic families come first, in a group of
// their own, each with the face this machine gives it; a search box filters the list.
class frmFontSel : public QDialog
{
    Q_OBJECT

public:
    frmFontSel(const QStringList &entries, const QStringList &screenFonts,
               const FontCatalogue &fonts, WindowSystem &windows, QWidget *parent = nullptr);

    static constexpr int clientWidthTwips = 4230;
    static constexpr int clientHeightTwips = 3975;
    // Places in twips: those inside the frame relative to the frame.
    static const LayoutTable &layoutTable();

    bool captionsFit() const;
    // The font names that a style rule can use of the screen's font families, each once:
    // the plain family name where Qt names a foundry ("C059 [UKWN]" gives "C059"), and the
    // CSS generic families in place of fontconfig's aliases for them ("Sans Serif").
    static QStringList cssFontNames(const QStringList &families);
    static const QStringList &genericFamilies();
    void FillAvailableFonts();
    // Shows the entries whose name holds text, letter case aside; every entry for an empty
    // text. Hidden entries keep their selection, and OK takes them.
    void filterFonts(const QString &text);
    void accept() override;
    // The names that OK took, in the order they go at the end of the editor's list; empty
    // until OK succeeds.
    QStringList chosenNames() const { return m_chosen; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void chooseSelect();
    void chooseCustom();
    void inform(const QString &text);

    // The entries of the editor's font family list, in its order.
    QStringList m_entries;
    QStringList m_screenFonts;
    QStringList m_chosen;
    const FontCatalogue &m_fonts;
    WindowSystem &m_windows;

    // The heading of the sheet's own families and the line after them, when it has some.
    QListWidgetItem *m_sheetHeading = nullptr;
    QListWidgetItem *m_sheetSeparator = nullptr;
    QGroupBox *m_frmGroup = nullptr;
    QRadioButton *m_optSelect = nullptr;
    QListWidget *m_lstAvailableFontFamily = nullptr;
    QRadioButton *m_optCustomFont = nullptr;
    QLineEdit *m_txtCustomFont = nullptr;
    QLineEdit *m_txtSearch = nullptr;
    // The row between the generic families and the others; none when one group is empty.
    QListWidgetItem *m_groupSeparator = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};

} // namespace orvanta::ui
