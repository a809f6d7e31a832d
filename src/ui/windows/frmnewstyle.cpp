#include "frmnewstyle.h"

#include "captionfont.h"
#include "colorswatch.h"
#include "csscolor.h"
#include "documentstate.h"
#include "filecommands.h"
#include "frmfontsel.h"
#include "previewpanel.h"
#include "rulesample.h"
#include "stylesheet.h"
#include "styletable.h"
#include "textcodec.h"
#include "textutil.h"
#include "usersettings.h"
#include "windowsystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>

using orvanta::Field;
using orvanta::StyleRule;
using orvanta::StyleRuleView;

namespace {

struct FieldCheck
{
    QWidget *control;
    QString label;
    QString text;
    StyleSheetFormat::RulePart part;
    // The entry of the font list that the text is; -1 for the other controls.
    int fontRow = -1;
};

// A font name as a message quotes it: on one line, U+0000 as its sign, and cut to the given
// length when longer. The font list shows the whole entry, selected.
QString quotedFontName(const QString &name, qsizetype longest)
{
    QString shown = name;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\u21b5"));
    shown.replace(u'\r', u'\u21b5');
    shown.replace(u'\n', u'\u21b5');
    shown.replace(QChar(0), u'\u2400');
    if (shown.size() > longest) {
        qsizetype cut = longest - 1;
        // Never between the two halves of a character outside the BMP.
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QChar(0x2026);
    }
    return shown;
}

// The colour a text names that is no colour value, where Qt can read it ("red", "#f80").
// CSS puts the alpha digits last ("#rrggbbaa", "#rgba"), Qt first: the swatch shows the
// colour without its alpha.
// The colour that a colour text other than "#" and six digits names, as the preview draws
// it; nothing for a text that names no colour of its own.
std::optional<ColorValue> namedColor(const QString &text)
{
    const std::optional<CssColor4::Color> color = CssColor4::parse(trimmed(text));
    if (!color || color->kind != CssColor4::Color::Kind::Rgb)
        return std::nullopt;
    const auto channel = [](double value) {
        return ColorValue(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    return channel(color->red) | channel(color->green) << 8 | channel(color->blue) << 16;
}

} // namespace

const LayoutTable &frmNewStyle::layoutTable()
{
    static const LayoutTable table = {
        {ControlKind::Label, QStringLiteral("Label7"), tr("HTML Tag"), QRect(120, 120, 855, 255)},
        {ControlKind::Label, QStringLiteral("Label1"), tr("Style Name"),
         QRect(1200, 120, 855, 255)},
        {ControlKind::TextBox, QStringLiteral("txtHTMLTag"), QString(), QRect(120, 360, 975, 285)},
        {ControlKind::TextBox, QStringLiteral("txtStyleName"), QString(),
         QRect(1200, 360, 2895, 285)},
        {ControlKind::Label, QStringLiteral("Label2"), tr("Font Family"),
         QRect(120, 720, 855, 255)},
        {ControlKind::List, QStringLiteral("lstFontFamily"), QString(),
         QRect(120, 960, 2535, 1230)},
        {ControlKind::Button, QStringLiteral("cmdAddFont"), tr("&Add Font..."),
         QRect(2760, 960, 1335, 255)},
        {ControlKind::Button, QStringLiteral("cmdRemoveFont"), tr("&Remove Font"),
         QRect(2760, 1200, 1335, 255)},
        {ControlKind::Button, QStringLiteral("cmdFontFamilyUp"), tr("Move &Up"),
         QRect(2760, 1680, 1335, 255)},
        {ControlKind::Button, QStringLiteral("cmdFontFamilyDown"), tr("Move &Down"),
         QRect(2760, 1920, 1335, 255)},
        {ControlKind::Label, QStringLiteral("Label5"), tr("Font Weight"),
         QRect(120, 2280, 975, 255)},
        {ControlKind::Label, QStringLiteral("Label3"), tr("Font Style"),
         QRect(1440, 2280, 855, 255)},
        {ControlKind::Label, QStringLiteral("Label6"), tr("Font Decoration"),
         QRect(2880, 2280, 1215, 255)},
        {ControlKind::ComboBox, QStringLiteral("cboFontWeight"), QString(),
         QRect(120, 2520, 1215, 315)},
        {ControlKind::ComboBox, QStringLiteral("cboFontStyle"), QString(),
         QRect(1440, 2520, 1335, 315)},
        {ControlKind::ComboBox, QStringLiteral("cboFontDecoration"), QString(),
         QRect(2880, 2520, 1215, 315)},
        {ControlKind::Label, QStringLiteral("Label9"),
         tr("These values have to be either pt value or text (normal, etc.)"),
         QRect(120, 3000, 3975, 495)},
        {ControlKind::Label, QStringLiteral("Label4"), tr("Font Size"), QRect(120, 3480, 735, 255)},
        {ControlKind::Label, QStringLiteral("Label10"), tr("Line Height"),
         QRect(1080, 3480, 855, 255)},
        {ControlKind::Label, QStringLiteral("Label11"), tr("Letter Sp."),
         QRect(2280, 3480, 855, 255)},
        {ControlKind::Label, QStringLiteral("Label13"), tr("Word Sp."),
         QRect(3240, 3480, 855, 255)},
        {ControlKind::TextBox, QStringLiteral("txtFontSize"), QString(),
         QRect(120, 3720, 855, 285)},
        {ControlKind::TextBox, QStringLiteral("txtLineHeight"), QString(),
         QRect(1080, 3720, 855, 285)},
        {ControlKind::TextBox, QStringLiteral("txtLetterSpacing"), QString(),
         QRect(2280, 3720, 855, 285)},
        {ControlKind::TextBox, QStringLiteral("txtWordSpacing"), QString(),
         QRect(3240, 3720, 855, 285)},
        {ControlKind::CheckBox, QStringLiteral("chkForeground"), tr("Foreground"),
         QRect(120, 4200, 1215, 255)},
        {ControlKind::ColorSwatch, QStringLiteral("picColor"), QString(),
         QRect(1440, 4200, 495, 285)},
        {ControlKind::CheckBox, QStringLiteral("chkBackground"), tr("Background"),
         QRect(2280, 4200, 1215, 255)},
        {ControlKind::ColorSwatch, QStringLiteral("picBGColor"), QString(),
         QRect(3600, 4200, 495, 285)},
        {ControlKind::Label, QStringLiteral("Label8"), tr("Comment"), QRect(120, 4680, 735, 255)},
        {ControlKind::TextBox, QStringLiteral("txtComment"), QString(),
         QRect(120, 4920, 3975, 285)},
        {ControlKind::Button, QStringLiteral("cmdOK"), tr("&OK"), QRect(1320, 5280, 1335, 375)},
        {ControlKind::Button, QStringLiteral("cmdCancel"), tr("&Cancel"),
         QRect(2760, 5280, 1335, 375)},
    };
    return table;
}

const QStringList &frmNewStyle::fontWeights()
{
    static const QStringList list{QString(), QStringLiteral("normal"), QStringLiteral("bold")};
    return list;
}

const QStringList &frmNewStyle::fontStyles()
{
    static const QStringList list{QString(), QStringLiteral("normal"), QStringLiteral("italic"),
                                  QStringLiteral("oblique")};
    return list;
}

const QStringList &frmNewStyle::fontDecorations()
{
    static const QStringList list{QString(),
                                  QStringLiteral("none"),
                                  QStringLiteral("blink"),
                                  QStringLiteral("line-through"),
                                  QStringLiteral("overline"),
                                  QStringLiteral("underline")};
    return list;
}

frmNewStyle::frmNewStyle(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                         const FontCatalogue &fonts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_doc(doc), m_table(table), m_windows(windows), m_fonts(fonts)
{
    // The picker offers the screen's families by the names that a style rule can use.
    m_screenFonts = frmFontSel::cssFontNames(m_fonts.screenFamilies());
    setObjectName(QStringLiteral("frmNewStyle"));
    setModal(true);
    createControls();
    fitCaptionFont(this, [this] { return captionsFit(); });
    setFixedSize(Twips::toPixelsX(this, clientWidthTwips),
                 Twips::toPixelsY(this, clientHeightTwips));
    load();
    connectPreview();
    updatePreview();
}

frmNewStyle::~frmNewStyle()
{
    // The controls go after this part of the editor; what they signal as they go (the font
    // list empties its model) must not reach the preview.
    const QList<QObject *> senders{m_txtFontSize,           m_txtLineHeight,  m_txtLetterSpacing,
                                   m_txtWordSpacing,        m_cboFontWeight,  m_cboFontStyle,
                                   m_cboFontDecoration,     m_foreground.box, m_background.box,
                                   m_lstFontFamily->model()};
    for (QObject *sender : senders)
        disconnect(sender, nullptr, this, nullptr);
}

void frmNewStyle::createControls()
{
    WindowLayout::createControls(this, this, layoutTable());
    findControls();
    setUpControls();
    setBuddies();
    setUpPreview();
    setTabOrders();
    connectControls();
}

void frmNewStyle::findControls()
{
    m_txtHTMLTag = WindowLayout::control<QLineEdit>(this, u"txtHTMLTag");
    m_txtStyleName = WindowLayout::control<QLineEdit>(this, u"txtStyleName");
    m_lstFontFamily = WindowLayout::control<QListWidget>(this, u"lstFontFamily");
    m_cmdAddFont = WindowLayout::control<QPushButton>(this, u"cmdAddFont");
    m_cmdRemoveFont = WindowLayout::control<QPushButton>(this, u"cmdRemoveFont");
    m_cmdFontFamilyUp = WindowLayout::control<QPushButton>(this, u"cmdFontFamilyUp");
    m_cmdFontFamilyDown = WindowLayout::control<QPushButton>(this, u"cmdFontFamilyDown");
    m_cboFontWeight = WindowLayout::control<QComboBox>(this, u"cboFontWeight");
    m_cboFontStyle = WindowLayout::control<QComboBox>(this, u"cboFontStyle");
    m_cboFontDecoration = WindowLayout::control<QComboBox>(this, u"cboFontDecoration");
    m_txtFontSize = WindowLayout::control<QLineEdit>(this, u"txtFontSize");
    m_txtLineHeight = WindowLayout::control<QLineEdit>(this, u"txtLineHeight");
    m_txtLetterSpacing = WindowLayout::control<QLineEdit>(this, u"txtLetterSpacing");
    m_txtWordSpacing = WindowLayout::control<QLineEdit>(this, u"txtWordSpacing");
    m_foreground.box = WindowLayout::control<QCheckBox>(this, u"chkForeground");
    m_foreground.swatch = WindowLayout::control<ColorSwatch>(this, u"picColor");
    m_background.box = WindowLayout::control<QCheckBox>(this, u"chkBackground");
    m_background.swatch = WindowLayout::control<ColorSwatch>(this, u"picBGColor");
    m_txtComment = WindowLayout::control<QLineEdit>(this, u"txtComment");
    m_cmdOK = WindowLayout::control<QPushButton>(this, u"cmdOK");
    m_cmdCancel = WindowLayout::control<QPushButton>(this, u"cmdCancel");
}

void frmNewStyle::setUpControls()
{
    m_lstFontFamily->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstFontFamily->setSortingEnabled(false);
    // Enter presses the button that has the focus; elsewhere it presses OK.
    for (QPushButton *button : {m_cmdAddFont, m_cmdRemoveFont, m_cmdFontFamilyUp,
                                m_cmdFontFamilyDown, m_cmdOK, m_cmdCancel})
        button->setAutoDefault(true);
    m_cmdOK->setDefault(true);
    WindowLayout::control<QLabel>(this, u"Label9")->setWordWrap(true);
}

void frmNewStyle::setBuddies()
{
    // The labels name the control that follows them, for screen readers.
    const std::pair<const char16_t *, QWidget *> buddies[] = {
        {u"Label7", m_txtHTMLTag},        {u"Label1", m_txtStyleName},
        {u"Label2", m_lstFontFamily},     {u"Label5", m_cboFontWeight},
        {u"Label3", m_cboFontStyle},      {u"Label6", m_cboFontDecoration},
        {u"Label4", m_txtFontSize},       {u"Label10", m_txtLineHeight},
        {u"Label11", m_txtLetterSpacing}, {u"Label13", m_txtWordSpacing},
        {u"Label8", m_txtComment},
    };
    for (const auto &[label, buddy] : buddies)
        WindowLayout::control<QLabel>(this, label)->setBuddy(buddy);
}

void frmNewStyle::setTabOrders()
{
    QList<QWidget *> order{m_txtHTMLTag,        m_txtStyleName,   m_lstFontFamily,
                           m_cmdAddFont,        m_cmdRemoveFont,  m_cmdFontFamilyUp,
                           m_cmdFontFamilyDown, m_cboFontWeight,  m_cboFontStyle,
                           m_cboFontDecoration, m_txtFontSize,    m_txtLineHeight,
                           m_txtLetterSpacing,  m_txtWordSpacing, m_foreground.box,
                           m_foreground.swatch, m_background.box, m_background.swatch,
                           m_txtComment,        m_cmdOK,          m_cmdCancel};
    order.append(m_previewPanel->focusOrder());
    for (qsizetype k = 0; k + 1 < order.size(); ++k)
        setTabOrder(order[k], order[k + 1]);
}

void frmNewStyle::connectControls()
{
    connect(m_cmdAddFont, &QPushButton::clicked, this, &frmNewStyle::addFont);
    connect(m_cmdRemoveFont, &QPushButton::clicked, this, &frmNewStyle::removeFont);
    connect(m_cmdFontFamilyUp, &QPushButton::clicked, this, &frmNewStyle::moveFontUp);
    connect(m_cmdFontFamilyDown, &QPushButton::clicked, this, &frmNewStyle::moveFontDown);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmNewStyle::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmNewStyle::reject);
    for (ColorControls *controls : {&m_foreground, &m_background}) {
        connect(controls->box, &QCheckBox::toggled, this, [controls](bool ticked) {
            controls->swatch->setEnabled(ticked);
            // Unticking drops a colour text kept from the file: OK then hands on no colour,
            // and ticking again hands on the swatch's colour.
            if (!ticked)
                controls->keptText.reset();
        });
        connect(controls->swatch, &ColorSwatch::clicked, this,
                [this, controls] { pickColor(*controls); });
    }
}

void frmNewStyle::setUpPreview()
{
    m_previewPanel = new PreviewPanel(m_fonts, this);
    m_previewPanel->setObjectName(QStringLiteral("previewPanel"));
    m_previewPanel->setGeometry(Twips::toPixels(
        this, QRect(4320, 120, PreviewPanel::designWidthTwips, PreviewPanel::designHeightTwips)));
}

void frmNewStyle::connectPreview()
{
    for (QLineEdit *box : {m_txtFontSize, m_txtLineHeight, m_txtLetterSpacing, m_txtWordSpacing})
        connect(box, &QLineEdit::textChanged, this, &frmNewStyle::updatePreview);
    for (QComboBox *list : {m_cboFontWeight, m_cboFontStyle, m_cboFontDecoration})
        connect(list, &QComboBox::currentTextChanged, this, &frmNewStyle::updatePreview);
    for (QCheckBox *box : {m_foreground.box, m_background.box})
        connect(box, &QCheckBox::toggled, this, &frmNewStyle::updatePreview);
    QAbstractItemModel *fonts = m_lstFontFamily->model();
    connect(fonts, &QAbstractItemModel::rowsInserted, this, &frmNewStyle::updatePreview);
    connect(fonts, &QAbstractItemModel::rowsRemoved, this, &frmNewStyle::updatePreview);
    connect(fonts, &QAbstractItemModel::rowsMoved, this, &frmNewStyle::updatePreview);
    connect(fonts, &QAbstractItemModel::dataChanged, this, &frmNewStyle::updatePreview);
    connect(fonts, &QAbstractItemModel::modelReset, this, &frmNewStyle::updatePreview);
}

StyleSampleView *frmNewStyle::preview() const
{
    return m_previewPanel->sample();
}

void frmNewStyle::setUserSettings(UserSettings &settings)
{
    m_settings = nullptr;
    if (const std::optional<QString> text = settings.sampleText())
        m_previewPanel->setSampleText(*text);
    m_settings = &settings;
}

StyleRule frmNewStyle::currentRule() const
{
    QStringList fonts;
    for (int k = 0; k < m_lstFontFamily->count(); ++k)
        fonts.append(m_lstFontFamily->item(k)->text());
    const QString tag = trimmed(m_txtHTMLTag->text());
    const QString name = trimmed(m_txtStyleName->text());
    const std::pair<Field, QString> fields[] = {
        {Field::FontFamily, JoinFontFamily(fonts)},
        {Field::FontSize, trimmed(m_txtFontSize->text())},
        {Field::FontWeight, trimmed(m_cboFontWeight->currentText())},
        {Field::FontStyle, trimmed(m_cboFontStyle->currentText())},
        {Field::FontDecoration, trimmed(m_cboFontDecoration->currentText())},
        {Field::LineHeight, trimmed(m_txtLineHeight->text())},
        {Field::LetterSpacing, trimmed(m_txtLetterSpacing->text())},
        {Field::WordSpacing, trimmed(m_txtWordSpacing->text())},
        {Field::FontColor, colorText(m_foreground)},
        {Field::BGColor, colorText(m_background)},
    };
    StyleRuleView view(tag, name);
    for (const auto &[field, text] : fields)
        view.setField(field, text);
    return savedRule(view);
}

void frmNewStyle::updatePreview()
{
    m_previewPanel->setRule(currentRule());
}

bool frmNewStyle::captionsFit() const
{
    return WindowLayout::captionsFit(this, this, layoutTable()) && m_previewPanel->captionsFit();
}

void frmNewStyle::load()
{
    const BusyPointer busy(m_windows);
    // Add starts from an empty rule.
    StyleRule rule;
    const StyleRule *selected = m_doc.intStyleEditMode == 2 ? m_table.SelectedItem() : nullptr;
    if (selected) {
        setWindowTitle(tr("Modify Existing Style"));
        rule = *selected;
    } else {
        setWindowTitle(tr("Add New Style"));
    }
    const auto text = [&rule](Field field) { return rule.field(field).toString(); };
    m_txtHTMLTag->setText(rule.htmlTag().toString());
    m_txtStyleName->setText(rule.styleName().toString());
    const std::pair<QLineEdit *, Field> measures[] = {{m_txtFontSize, Field::FontSize},
                                                      {m_txtLineHeight, Field::LineHeight},
                                                      {m_txtLetterSpacing, Field::LetterSpacing},
                                                      {m_txtWordSpacing, Field::WordSpacing}};
    for (const auto &[box, field] : measures)
        box->setText(isBlank(rule.field(field)) ? QString() : text(field));
    m_txtComment->setText(text(Field::Comment));
    for (QLineEdit *box : {m_txtHTMLTag, m_txtStyleName, m_txtFontSize, m_txtLineHeight,
                           m_txtLetterSpacing, m_txtWordSpacing, m_txtComment})
        box->setCursorPosition(0);
    FillFontFamilyList(text(Field::FontFamily));
    FillFontWeightList(text(Field::FontWeight));
    FillFontStyleList(text(Field::FontStyle));
    FillDecorationList(text(Field::FontDecoration));
    SetForegroundColor(text(Field::FontColor));
    SetBackgroundColor(text(Field::BGColor));
}

void frmNewStyle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_txtHTMLTag->setFocus(Qt::TabFocusReason);
}

void frmNewStyle::FillFontFamilyList(const QString &text)
{
    m_lstFontFamily->addItems(SplitFontFamily(text));
    m_lstFontFamily->setCurrentRow(-1);
    m_lstFontFamily->clearSelection();
}

void frmNewStyle::fillKeywordList(QComboBox *list, const QStringList &vocabulary,
                                  const QString &text)
{
    list->addItems(vocabulary);
    list->setCurrentIndex(0);
    if (isBlank(text))
        return;
    qsizetype found = vocabulary.indexOf(text);
    // A keyword from a hand-edited file that the list does not offer stays selectable, so
    // that OK without a change hands it back.
    if (found < 0) {
        list->addItem(text);
        found = list->count() - 1;
    }
    list->setCurrentIndex(int(found));
}

void frmNewStyle::FillFontWeightList(const QString &text)
{
    fillKeywordList(m_cboFontWeight, fontWeights(), text);
}

void frmNewStyle::FillFontStyleList(const QString &text)
{
    fillKeywordList(m_cboFontStyle, fontStyles(), text);
}

void frmNewStyle::FillDecorationList(const QString &text)
{
    fillKeywordList(m_cboFontDecoration, fontDecorations(), text);
}

void frmNewStyle::setColor(ColorControls &controls, const QString &text, ColorValue defaultValue)
{
    const CssColor color = CssHexToColor(text);
    controls.keptText.reset();
    switch (color.kind) {
    case CssColor::Kind::Value:
        controls.swatch->setColorValue(color.value);
        break;
    case CssColor::Kind::NoColor:
        controls.swatch->setColorValue(defaultValue);
        break;
    case CssColor::Kind::Unreadable: {
        controls.swatch->setColorValue(namedColor(text).value_or(defaultValue));
        break;
    }
    }
    const bool ticked = color.kind != CssColor::Kind::NoColor;
    controls.box->setChecked(ticked);
    controls.swatch->setEnabled(ticked);
    if (color.kind == CssColor::Kind::Unreadable)
        controls.keptText = text;
}

void frmNewStyle::SetForegroundColor(const QString &text)
{
    setColor(m_foreground, text, 0x000000);
}

void frmNewStyle::SetBackgroundColor(const QString &text)
{
    setColor(m_background, text, 0xFFFFFF);
}

QString frmNewStyle::colorText(const ColorControls &controls) const
{
    if (!controls.box->isChecked())
        return {};
    if (controls.keptText)
        return *controls.keptText;
    return ColorToCssHex(controls.swatch->colorValue());
}

void frmNewStyle::pickColor(ColorControls &controls)
{
    if (!controls.swatch->isEnabled())
        return;
    const std::optional<ColorValue> chosen = m_windows.chooseColor(m_chooserColor);
    if (!chosen)
        return;
    m_chooserColor = *chosen;
    controls.keptText.reset();
    controls.swatch->setColorValue(*chosen);
    updatePreview();
}

void frmNewStyle::addFont()
{
    QStringList entries;
    for (int k = 0; k < m_lstFontFamily->count(); ++k)
        entries.append(m_lstFontFamily->item(k)->text());
    frmFontSel picker(entries, m_screenFonts, m_windows, this);
    if (picker.exec() == QDialog::Accepted)
        m_lstFontFamily->addItems(picker.chosenNames());
}

void frmNewStyle::removeFont()
{
    QListWidgetItem *item = m_lstFontFamily->currentItem();
    if (!item || !item->isSelected())
        return;
    const BusyPointer busy(m_windows);
    delete item;
    m_lstFontFamily->setCurrentRow(-1);
    m_lstFontFamily->clearSelection();
}

void frmNewStyle::moveFontUp()
{
    const int row = m_lstFontFamily->currentRow();
    if (row <= 0 || !m_lstFontFamily->item(row)->isSelected())
        return;
    QListWidgetItem *item = m_lstFontFamily->takeItem(row);
    m_lstFontFamily->insertItem(row - 1, item);
    m_lstFontFamily->setCurrentRow(row - 1);
}

void frmNewStyle::moveFontDown()
{
    const int row = m_lstFontFamily->currentRow();
    if (row < 0 || row >= m_lstFontFamily->count() - 1 || !m_lstFontFamily->item(row)->isSelected())
        return;
    QListWidgetItem *item = m_lstFontFamily->takeItem(row);
    m_lstFontFamily->insertItem(row + 1, item);
    m_lstFontFamily->setCurrentRow(row + 1);
}

QString frmNewStyle::fontNameRefusal(const QString &name)
{
    const QString what = StyleSheetFormat::unkeptPart(name, StyleSheetFormat::RulePart::Value);
    if (what.isEmpty())
        return {};
    // A message box breaks a line of more than some 48 characters, and a sentence broken
    // before its last word reads badly: a long name is cut to keep the line short.
    const QString sentence = tr("Font \"%1\" cannot contain %2.");
    const qsizetype room = std::max<qsizetype>(12, 48 - sentence.arg(QString(), what).size());
    return sentence.arg(quotedFontName(name, room), what);
}

bool frmNewStyle::refuseUnsavableText()
{
    using StyleSheetFormat::RulePart;
    QList<FieldCheck> checks;
    checks.append(
        {m_txtHTMLTag, tr("HTML Tag"), trimmed(m_txtHTMLTag->text()), RulePart::SelectorPart});
    checks.append({m_txtStyleName, tr("Style Name"), trimmed(m_txtStyleName->text()),
                   RulePart::SelectorPart});
    for (int k = 0; k < m_lstFontFamily->count(); ++k)
        checks.append(
            {m_lstFontFamily, QString(), m_lstFontFamily->item(k)->text(), RulePart::Value, k});
    checks.append(
        {m_txtFontSize, tr("Font Size"), trimmed(m_txtFontSize->text()), RulePart::Value});
    checks.append({m_cboFontWeight, tr("Font Weight"), trimmed(m_cboFontWeight->currentText()),
                   RulePart::Keyword});
    checks.append({m_cboFontStyle, tr("Font Style"), trimmed(m_cboFontStyle->currentText()),
                   RulePart::Keyword});
    checks.append({m_cboFontDecoration, tr("Font Decoration"),
                   trimmed(m_cboFontDecoration->currentText()), RulePart::Keyword});
    checks.append(
        {m_txtLineHeight, tr("Line Height"), trimmed(m_txtLineHeight->text()), RulePart::Value});
    checks.append({m_txtLetterSpacing, tr("Letter Spacing"), trimmed(m_txtLetterSpacing->text()),
                   RulePart::Value});
    checks.append(
        {m_txtWordSpacing, tr("Word Spacing"), trimmed(m_txtWordSpacing->text()), RulePart::Value});
    checks.append({m_txtComment, tr("Comment"), trimmed(m_txtComment->text()), RulePart::Comment});

    for (const FieldCheck &check : std::as_const(checks)) {
        const QString what = StyleSheetFormat::unkeptPart(check.text, check.part);
        if (what.isEmpty())
            continue;
        const QString text = check.fontRow >= 0
                                 ? fontNameRefusal(check.text)
                                 : tr("%1 cannot contain %2.").arg(check.label, what);
        m_windows.showMessage(Message{text, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
                                      tr("Add New Style")});
        check.control->setFocus(Qt::OtherFocusReason);
        // The refused font entry is the selected one, ready for Remove Font.
        if (check.fontRow >= 0) {
            m_lstFontFamily->setCurrentRow(check.fontRow);
            m_lstFontFamily->scrollToItem(m_lstFontFamily->item(check.fontRow));
        }
        return true;
    }
    return false;
}

void frmNewStyle::done(int result)
{
    const QString sampleText = m_previewPanel->sampleText();
    if (m_settings && m_settings->sampleText() != sampleText)
        m_settings->setSampleText(sampleText);
    QDialog::done(result);
}

void frmNewStyle::accept()
{
    auto inform = [this](const QString &text) {
        m_windows.showMessage(Message{text, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
                                      tr("Add New Style")});
    };
    if (isBlank(m_txtStyleName->text())) {
        inform(tr("Style Name is required."));
        return;
    }
    if (m_lstFontFamily->count() == 0) {
        inform(tr("At least one Font has to be added to Font Family."));
        return;
    }
    if (refuseUnsavableText())
        return;

    QStringList fonts;
    for (int k = 0; k < m_lstFontFamily->count(); ++k)
        fonts.append(m_lstFontFamily->item(k)->text());
    // Each text beside the control it comes from: the tag, the name, then the fields.
    struct ControlText
    {
        QWidget *control;
        QString text;
    };
    const ControlText tag{m_txtHTMLTag, trimmed(m_txtHTMLTag->text())};
    const ControlText name{m_txtStyleName, trimmed(m_txtStyleName->text())};
    const std::pair<Field, ControlText> fields[] = {
        {Field::FontFamily, {m_lstFontFamily, JoinFontFamily(fonts)}},
        {Field::FontSize, {m_txtFontSize, trimmed(m_txtFontSize->text())}},
        {Field::FontWeight, {m_cboFontWeight, trimmed(m_cboFontWeight->currentText())}},
        {Field::FontStyle, {m_cboFontStyle, trimmed(m_cboFontStyle->currentText())}},
        {Field::FontDecoration, {m_cboFontDecoration, trimmed(m_cboFontDecoration->currentText())}},
        {Field::LineHeight, {m_txtLineHeight, trimmed(m_txtLineHeight->text())}},
        {Field::LetterSpacing, {m_txtLetterSpacing, trimmed(m_txtLetterSpacing->text())}},
        {Field::WordSpacing, {m_txtWordSpacing, trimmed(m_txtWordSpacing->text())}},
        {Field::FontColor, {m_foreground.swatch, colorText(m_foreground)}},
        {Field::BGColor, {m_background.swatch, colorText(m_background)}},
        {Field::Comment, {m_txtComment, trimmed(m_txtComment->text())}},
    };
    StyleRuleView rule(tag.text, name.text);
    QList<ControlText> texts{tag, name};
    for (const auto &[field, text] : fields) {
        rule.setField(field, text.text);
        texts.append(text);
    }

    // A document whose encoding cannot store a character of the texts asks whether to
    // switch to UTF-8; on No the focus goes to the control holding the first such character.
    QStringList storedTexts;
    for (const ControlText &text : std::as_const(texts))
        storedTexts.append(text.text);
    const FileEncoding encodingBefore = m_doc.encoding;
    const bool byteOrderMarkBefore = m_doc.byteOrderMark;
    if (!ConfirmEncoding(m_doc, m_windows, storedTexts)) {
        for (const ControlText &text : std::as_const(texts)) {
            if (!TextCodec::canStore(m_doc.encoding, text.text)) {
                if (text.control->isEnabled())
                    text.control->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return;
    }

    bool stored = false;
    if (m_doc.intStyleEditMode == 1) {
        stored = m_table.AddStyle(rule);
        if (stored)
            m_table.selectRow(m_table.Count() - 1);
    } else if (m_doc.intStyleEditMode == 2) {
        stored = m_table.ModifyStyle(rule);
    }
    if (!stored) {
        // Nothing was stored: the document keeps the encoding it had, and the question
        // comes again at the next OK.
        m_doc.encoding = encodingBefore;
        m_doc.byteOrderMark = byteOrderMarkBefore;
        inform(tr("You cannot have duplicate Style names!"));
        if (m_txtStyleName->isEnabled())
            m_txtStyleName->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_doc.markChanged();
    QDialog::accept();
}
