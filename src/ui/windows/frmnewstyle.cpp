#include "frmnewstyle.h"

#include "captionfont.h"
#include "colorswatch.h"
#include "csscolor.h"
#include "cssvalues.h"
#include "documentstate.h"
#include "fieldfacts.h"
#include "filecommands.h"
#include "frmfontsel.h"
#include "layers.h"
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
#include <iterator>
#include <optional>
#include <variant>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

using orvanta::model::Field;
using orvanta::model::StyleRule;
using orvanta::model::StyleRuleView;
using StyleSheetFormat::RulePart;

namespace {

enum class SelectorPart { HtmlTag, StyleName };
// A text of a rule: a part of its selector or one of its fields.
using RuleText = std::variant<SelectorPart, Field>;

// The kinds of control that show a text of the rule.
enum class Shows {
    Text,     // a text box
    FontList, // the font list, one entry a font
    Keyword,  // a drop-down list of keywords
    Colour,   // a check box with its colour swatch
};

// One text of the rule and the control that shows it. The editor fills its controls,
// reads them, refuses what the file cannot keep of them and follows them in the preview
// by this table; its order is the order of the texts that OK hands to the table.
struct RuleTextRow
{
    RuleText text;
    Shows shows;
    // The control's object name; a colour's swatch.
    QStringView control;
    // The label that names the control; a colour's check box.
    QStringView label;
    // The control's name in a refusal; none where the refusal quotes the text instead.
    const char *name;
    // Where the text stands in the file, which decides what the file keeps of it; none
    // for a colour, whose text the editor writes itself or hands back as it was read.
    std::optional<RulePart> part;
    // A drop-down list's keywords.
    const QStringList &(*vocabulary)() = nullptr;
    // The colour a swatch shows for a rule without the colour.
    ColorValue noColor = 0;
};

constexpr RuleTextRow ruleTexts[] = {
    {SelectorPart::HtmlTag, Shows::Text, u"txtHTMLTag", u"Label7",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "HTML Tag"), RulePart::SelectorPart},
    {SelectorPart::StyleName, Shows::Text, u"txtStyleName", u"Label1",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Style Name"), RulePart::SelectorPart},
    {Field::FontFamily, Shows::FontList, u"lstFontFamily", u"Label2", nullptr, RulePart::Value},
    {Field::FontSize, Shows::Text, u"txtFontSize", u"Label4",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Font Size"), RulePart::Value},
    {Field::FontWeight, Shows::Keyword, u"cboFontWeight", u"Label5",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Font Weight"), RulePart::Keyword,
     &frmNewStyle::fontWeights},
    {Field::FontStyle, Shows::Keyword, u"cboFontStyle", u"Label3",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Font Style"), RulePart::Keyword,
     &frmNewStyle::fontStyles},
    {Field::FontDecoration, Shows::Keyword, u"cboFontDecoration", u"Label6",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Font Decoration"), RulePart::Keyword,
     &frmNewStyle::fontDecorations},
    {Field::LineHeight, Shows::Text, u"txtLineHeight", u"Label10",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Line Height"), RulePart::Value},
    {Field::LetterSpacing, Shows::Text, u"txtLetterSpacing", u"Label11",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Letter Spacing"), RulePart::Value},
    {Field::WordSpacing, Shows::Text, u"txtWordSpacing", u"Label13",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Word Spacing"), RulePart::Value},
    {Field::FontColor, Shows::Colour, u"picColor", u"chkForeground", nullptr, std::nullopt, nullptr,
     0x000000},
    {Field::BGColor, Shows::Colour, u"picBGColor", u"chkBackground", nullptr, std::nullopt, nullptr,
     0xFFFFFF},
    {Field::Comment, Shows::Text, u"txtComment", u"Label8",
     QT_TRANSLATE_NOOP("orvanta::ui::frmNewStyle", "Comment"), RulePart::Comment},
};
constexpr qsizetype ruleTextCount = qsizetype(std::size(ruleTexts));

constexpr qsizetype rowOf(const RuleText &text)
{
    for (qsizetype k = 0; k < ruleTextCount; ++k) {
        if (ruleTexts[k].text == text)
            return k;
    }
    return -1;
}

constexpr bool rowsFollowTheTexts()
{
    if (ruleTextCount != 2 + orvanta::model::FieldCount || rowOf(SelectorPart::HtmlTag) != 0 ||
        rowOf(SelectorPart::StyleName) != 1)
        return false;
    for (int k = 0; k < orvanta::model::FieldCount; ++k) {
        if (rowOf(orvanta::model::allFields[size_t(k)]) != k + 2)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheTexts(), "ruleTexts must list the tag, the name, then the fields");

// The texts that the preview follows: those that declare a property.
bool isDrawn(const RuleTextRow &row)
{
    const Field *field = std::get_if<Field>(&row.text);
    return field && !orvanta::model::factsOf(*field).property.isEmpty();
}

QString ruleText(const StyleRule &rule, const RuleText &text)
{
    if (const Field *field = std::get_if<Field>(&text))
        return rule.field(*field).toString();
    return std::get<SelectorPart>(text) == SelectorPart::HtmlTag ? rule.htmlTag().toString()
                                                                 : rule.styleName().toString();
}

void setRuleText(StyleRuleView &rule, const RuleText &text, QStringView value)
{
    if (const Field *field = std::get_if<Field>(&text))
        rule.setField(*field, value);
    else if (std::get<SelectorPart>(text) == SelectorPart::HtmlTag)
        rule.setHtmlTag(value);
    else
        rule.setStyleName(value);
}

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

// The colour text OK hands on for a chosen colour: the hex form, with the opacity as two
// more digits when the colour has one.
QString chosenColorText(const ChooserColor &color)
{
    const QString hex = ColorToCssHex(color.value);
    if (color.alpha >= 255)
        return hex;
    return hex + QStringLiteral("%1").arg(std::clamp(color.alpha, 0, 255), 2, 16, QChar(u'0'));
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
                          Qt::WindowCloseButtonHint),
      m_doc(doc), m_table(table), m_windows(windows), m_fonts(fonts)
{
    // The picker offers the screen's families by the names that a style rule can use.
    m_screenFonts = frmFontSel::cssFontNames(m_fonts.screenFamilies());
    setObjectName(QStringLiteral("frmNewStyle"));
    setModal(true);
    createControls();
    fitCaptionFont(this, [this] { return captionsFit(); });
    // Made larger, the controls stay where they are and the preview takes the room.
    const QSize design(Twips::toPixelsX(this, clientWidthTwips),
                       Twips::toPixelsY(this, clientHeightTwips));
    setMinimumSize(design);
    resize(design);
    load();
    connectPreview();
    updatePreview();
}

frmNewStyle::~frmNewStyle()
{
    // The controls go after this part of the editor; what they signal as they go (the font
    // list empties its model) must not reach the preview.
    for (const TextControl &control : m_textControls) {
        disconnect(control.control, nullptr, this, nullptr);
        if (control.box)
            disconnect(control.box, nullptr, this, nullptr);
    }
    disconnect(m_lstFontFamily->model(), nullptr, this, nullptr);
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
    for (const RuleTextRow &row : ruleTexts) {
        TextControl control;
        switch (row.shows) {
        case Shows::Text:
            control.control = WindowLayout::control<QLineEdit>(this, row.control);
            break;
        case Shows::FontList:
            control.control = WindowLayout::control<QListWidget>(this, row.control);
            break;
        case Shows::Keyword:
            control.control = WindowLayout::control<QComboBox>(this, row.control);
            break;
        case Shows::Colour:
            control.control = WindowLayout::control<ColorSwatch>(this, row.control);
            control.box = WindowLayout::control<QCheckBox>(this, row.label);
            break;
        }
        m_textControls.push_back(std::move(control));
    }
    m_txtHTMLTag = WindowLayout::control<QLineEdit>(this, u"txtHTMLTag");
    m_txtStyleName = WindowLayout::control<QLineEdit>(this, u"txtStyleName");
    m_lstFontFamily = WindowLayout::control<QListWidget>(this, u"lstFontFamily");
    m_cmdAddFont = WindowLayout::control<QPushButton>(this, u"cmdAddFont");
    m_cmdRemoveFont = WindowLayout::control<QPushButton>(this, u"cmdRemoveFont");
    m_cmdFontFamilyUp = WindowLayout::control<QPushButton>(this, u"cmdFontFamilyUp");
    m_cmdFontFamilyDown = WindowLayout::control<QPushButton>(this, u"cmdFontFamilyDown");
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
    for (qsizetype k = 0; k < ruleTextCount; ++k) {
        if (ruleTexts[k].shows != Shows::Colour)
            WindowLayout::control<QLabel>(this, ruleTexts[k].label)
                ->setBuddy(m_textControls[size_t(k)].control);
    }
}

void frmNewStyle::setTabOrders()
{
    const QStringView names[] = {u"txtHTMLTag",        u"txtStyleName",   u"lstFontFamily",
                                 u"cmdAddFont",        u"cmdRemoveFont",  u"cmdFontFamilyUp",
                                 u"cmdFontFamilyDown", u"cboFontWeight",  u"cboFontStyle",
                                 u"cboFontDecoration", u"txtFontSize",    u"txtLineHeight",
                                 u"txtLetterSpacing",  u"txtWordSpacing", u"chkForeground",
                                 u"picColor",          u"chkBackground",  u"picBGColor",
                                 u"txtComment",        u"cmdOK",          u"cmdCancel"};
    QList<QWidget *> order;
    for (const QStringView name : names)
        order.append(WindowLayout::control(this, name));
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
    // The vector is complete: the controls keep their places in it.
    for (TextControl &control : m_textControls) {
        if (!control.box)
            continue;
        TextControl *colour = &control;
        connect(colour->box, &QCheckBox::toggled, this, [colour](bool ticked) {
            colour->control->setEnabled(ticked);
            // Unticking drops a colour text kept from the file: OK then hands on no colour,
            // and ticking again hands on the swatch's colour value, which the swatch then
            // shows as it is, opaque.
            if (!ticked) {
                colour->keptText.reset();
                auto *swatch = static_cast<ColorSwatch *>(colour->control);
                swatch->setColorValue(swatch->colorValue());
            }
        });
        connect(static_cast<ColorSwatch *>(colour->control), &ColorSwatch::clicked, this,
                [this, colour] { pickColor(*colour); });
    }
}

void frmNewStyle::setUpPreview()
{
    m_previewPanel = new PreviewPanel(m_fonts, this);
    m_previewPanel->setObjectName(QStringLiteral("previewPanel"));
    placePreview();
}

void frmNewStyle::placePreview()
{
    QRect place = Twips::toPixels(
        this, QRect(4320, 120, PreviewPanel::designWidthTwips, PreviewPanel::designHeightTwips));
    const QSize extra = (size() - minimumSize()).expandedTo(QSize(0, 0));
    place.setSize(place.size() + extra);
    m_previewPanel->setGeometry(place);
}

void frmNewStyle::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_previewPanel)
        placePreview();
}

void frmNewStyle::connectPreview()
{
    for (qsizetype k = 0; k < ruleTextCount; ++k) {
        if (!isDrawn(ruleTexts[k]))
            continue;
        const TextControl &control = m_textControls[size_t(k)];
        switch (ruleTexts[k].shows) {
        case Shows::Text:
            connect(static_cast<QLineEdit *>(control.control), &QLineEdit::textChanged, this,
                    &frmNewStyle::updatePreview);
            break;
        case Shows::Keyword:
            connect(static_cast<QComboBox *>(control.control), &QComboBox::currentTextChanged, this,
                    &frmNewStyle::updatePreview);
            break;
        case Shows::Colour:
            // A picked colour updates the preview itself.
            connect(control.box, &QCheckBox::toggled, this, &frmNewStyle::updatePreview);
            break;
        case Shows::FontList: {
            QAbstractItemModel *fonts = static_cast<QListWidget *>(control.control)->model();
            connect(fonts, &QAbstractItemModel::rowsInserted, this, &frmNewStyle::updatePreview);
            connect(fonts, &QAbstractItemModel::rowsRemoved, this, &frmNewStyle::updatePreview);
            connect(fonts, &QAbstractItemModel::rowsMoved, this, &frmNewStyle::updatePreview);
            connect(fonts, &QAbstractItemModel::dataChanged, this, &frmNewStyle::updatePreview);
            connect(fonts, &QAbstractItemModel::modelReset, this, &frmNewStyle::updatePreview);
            break;
        }
        }
    }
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
    if (const QSize size = settings.editorSize(); size.isValid())
        resize(size.expandedTo(minimumSize()));
    m_settings = &settings;
}

QStringList frmNewStyle::fontEntries() const
{
    QStringList entries;
    for (int k = 0; k < m_lstFontFamily->count(); ++k)
        entries.append(m_lstFontFamily->item(k)->text());
    return entries;
}

QString frmNewStyle::controlText(qsizetype row) const
{
    const TextControl &control = m_textControls[size_t(row)];
    switch (ruleTexts[row].shows) {
    case Shows::Text:
        return trimmed(static_cast<const QLineEdit *>(control.control)->text());
    case Shows::FontList:
        // Each entry as it stands: a font name may begin or end with a space.
        return JoinFontFamily(fontEntries());
    case Shows::Keyword:
        return trimmed(static_cast<const QComboBox *>(control.control)->currentText());
    case Shows::Colour:
        return colorText(control);
    }
    Q_UNREACHABLE();
}

void frmNewStyle::fillControl(qsizetype row, const QString &text)
{
    const RuleTextRow &facts = ruleTexts[row];
    TextControl &control = m_textControls[size_t(row)];
    switch (facts.shows) {
    case Shows::Text: {
        // A blank measure shows as an empty box; a blank comment stays as it is.
        const Field *field = std::get_if<Field>(&facts.text);
        const bool blankMeasure = field && orvanta::model::isMeasureField(*field) && isBlank(text);
        auto *box = static_cast<QLineEdit *>(control.control);
        box->setText(blankMeasure ? QString() : text);
        box->setCursorPosition(0);
        break;
    }
    case Shows::FontList:
        m_lstFontFamily->addItems(SplitFontFamily(text));
        m_lstFontFamily->setCurrentRow(-1);
        m_lstFontFamily->clearSelection();
        break;
    case Shows::Keyword:
        fillKeywordList(static_cast<QComboBox *>(control.control), facts.vocabulary(), text);
        break;
    case Shows::Colour:
        setColor(control, text, facts.noColor);
        break;
    }
}

StyleRule frmNewStyle::currentRule() const
{
    QStringList texts;
    for (qsizetype k = 0; k < ruleTextCount; ++k)
        texts.append(isDrawn(ruleTexts[k]) ? controlText(k) : QString());
    StyleRuleView view;
    for (qsizetype k = 0; k < ruleTextCount; ++k)
        setRuleText(view, ruleTexts[k].text, texts[k]);
    return savedRule(view);
}

void frmNewStyle::updatePreview()
{
    m_previewPanel->setRule(currentRule());
    QStringList notes;
    for (qsizetype k = 0; k < ruleTextCount; ++k) {
        const Field *field = std::get_if<Field>(&ruleTexts[k].text);
        if (!field || !orvanta::model::isMeasureField(*field))
            continue;
        if (const QString note = PreviewPanel::roundingNote(*field, controlText(k));
            !note.isEmpty())
            notes.append(note);
    }
    m_previewPanel->setRoundingNote(notes.join(u'\n'));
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
    for (qsizetype k = 0; k < ruleTextCount; ++k)
        fillControl(k, ruleText(rule, ruleTexts[k].text));
}

void frmNewStyle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_txtHTMLTag->setFocus(Qt::TabFocusReason);
}

void frmNewStyle::FillFontFamilyList(const QString &text)
{
    fillControl(rowOf(Field::FontFamily), text);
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
    fillControl(rowOf(Field::FontWeight), text);
}

void frmNewStyle::FillFontStyleList(const QString &text)
{
    fillControl(rowOf(Field::FontStyle), text);
}

void frmNewStyle::FillDecorationList(const QString &text)
{
    fillControl(rowOf(Field::FontDecoration), text);
}

void frmNewStyle::setColor(TextControl &controls, const QString &text, ColorValue noColor)
{
    auto *swatch = static_cast<ColorSwatch *>(controls.control);
    const CssColor color = CssHexToColor(text);
    controls.keptText.reset();
    switch (color.kind) {
    case CssColor::Kind::Value:
        swatch->setColorValue(color.value);
        break;
    case CssColor::Kind::NoColor:
        swatch->setColorValue(noColor);
        break;
    case CssColor::Kind::Unreadable:
        // Read as the preview reads it; a text a browser drops leaves the default, which
        // the preview draws too.
        swatch->setColorValue(noColor);
        showCssColor(controls, text);
        break;
    }
    const bool ticked = color.kind != CssColor::Kind::NoColor;
    controls.box->setChecked(ticked);
    swatch->setEnabled(ticked);
    if (color.kind == CssColor::Kind::Unreadable)
        controls.keptText = text;
}

void frmNewStyle::showCssColor(TextControl &controls, const QString &text)
{
    auto *swatch = static_cast<ColorSwatch *>(controls.control);
    const QString value = trimmed(text);
    const QStringView colour = CssValues::withoutImportant(value);
    if (const std::optional<CssColor4::Color> parsed = CssColor4::parse(colour)) {
        swatch->setCssColor(*parsed);
        return;
    }
    // Kept by a browser yet no colour of its own (a variable, inherit): the page gives it.
    const Field field = std::get<Field>(ruleTexts[&controls - m_textControls.data()].text);
    if (!CssValues::whyDropped(orvanta::model::factsOf(field).property, value))
        swatch->setCssColor(CssColor4::Color{CssColor4::Color::Kind::Contextual});
}

void frmNewStyle::SetForegroundColor(const QString &text)
{
    fillControl(rowOf(Field::FontColor), text);
}

void frmNewStyle::SetBackgroundColor(const QString &text)
{
    fillControl(rowOf(Field::BGColor), text);
}

QString frmNewStyle::colorText(const TextControl &controls) const
{
    if (!controls.box->isChecked())
        return {};
    if (controls.keptText)
        return *controls.keptText;
    return ColorToCssHex(static_cast<const ColorSwatch *>(controls.control)->colorValue());
}

void frmNewStyle::pickColor(TextControl &controls)
{
    auto *swatch = static_cast<ColorSwatch *>(controls.control);
    if (!swatch->isEnabled())
        return;
    const QString before = colorText(controls);
    ColorChooserRequest request;
    // A colour the page decides has no colour of its own to start on: the value it holds.
    request.start = {swatch->colorValue(), swatch->pageDecides() ? 255 : swatch->alpha()};
    // Only a colour with an opacity of its own is offered one: an opaque colour stays so.
    request.showAlpha = request.start.alpha < 255;
    request.changed = [this, &controls](const ChooserColor &color) {
        showChosenColor(controls, color);
    };
    const std::optional<ChooserColor> chosen = m_windows.chooseColor(request);
    if (!chosen) {
        // The field and the preview go back to what they showed before the chooser.
        const qsizetype row = &controls - m_textControls.data();
        setColor(controls, before, ruleTexts[row].noColor);
        updatePreview();
        return;
    }
    showChosenColor(controls, *chosen);
}

void frmNewStyle::showChosenColor(TextControl &controls, const ChooserColor &color)
{
    static_cast<ColorSwatch *>(controls.control)->setColorValue(color.value, color.alpha);
    if (color.alpha < 255)
        controls.keptText = chosenColorText(color);
    else
        controls.keptText.reset();
    updatePreview();
}

void frmNewStyle::addFont()
{
    frmFontSel picker(fontEntries(), m_screenFonts, m_fonts, m_windows, this);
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
    const QString what =
        StyleSheetFormat::unkeptPart(name, *ruleTexts[rowOf(Field::FontFamily)].part);
    if (what.isEmpty())
        return {};
    // A message box breaks a line of more than some 48 characters, and a sentence broken
    // before its last word reads badly: a long name is cut to keep the line short.
    const QString sentence = tr("Font \"%1\" cannot contain %2.");
    const qsizetype room = std::max<qsizetype>(12, 48 - sentence.arg(QString(), what).size());
    return sentence.arg(quotedFontName(name, room), what);
}

void frmNewStyle::inform(const QString &text)
{
    m_windows.showMessage(Message{text, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
                                  tr("Add New Style")});
}

bool frmNewStyle::refuseUnsavableText()
{
    for (qsizetype k = 0; k < ruleTextCount; ++k) {
        const RuleTextRow &row = ruleTexts[k];
        if (!row.part)
            continue;
        QWidget *control = m_textControls[size_t(k)].control;
        if (row.shows == Shows::FontList) {
            const QStringList entries = fontEntries();
            for (int entry = 0; entry < entries.size(); ++entry) {
                const QString refusal = fontNameRefusal(entries[entry]);
                if (refusal.isEmpty())
                    continue;
                inform(refusal);
                control->setFocus(Qt::OtherFocusReason);
                // The refused entry is the selected one, ready for Remove Font.
                m_lstFontFamily->setCurrentRow(entry);
                m_lstFontFamily->scrollToItem(m_lstFontFamily->item(entry));
                return true;
            }
            continue;
        }
        const QString what = StyleSheetFormat::unkeptPart(controlText(k), *row.part);
        if (what.isEmpty())
            continue;
        inform(tr("%1 cannot contain %2.").arg(tr(row.name), what));
        control->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void frmNewStyle::done(int result)
{
    const QString sampleText = m_previewPanel->sampleText();
    if (m_settings && m_settings->sampleText() != sampleText)
        m_settings->setSampleText(sampleText);
    if (m_settings && m_settings->editorSize() != size())
        m_settings->setEditorSize(size());
    QDialog::done(result);
}

void frmNewStyle::accept()
{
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

    QStringList texts;
    for (qsizetype k = 0; k < ruleTextCount; ++k)
        texts.append(controlText(k));
    StyleRuleView rule;
    for (qsizetype k = 0; k < ruleTextCount; ++k)
        setRuleText(rule, ruleTexts[k].text, texts[k]);

    // A document whose encoding cannot store a character of the texts asks whether to
    // switch to UTF-8; on No the focus goes to the control holding the first such character.
    const FileEncoding encodingBefore = m_doc.encoding;
    const bool byteOrderMarkBefore = m_doc.byteOrderMark;
    if (!ConfirmEncoding(m_doc, m_windows, texts)) {
        for (qsizetype k = 0; k < ruleTextCount; ++k) {
            if (!TextCodec::canStore(m_doc.encoding, texts[k])) {
                QWidget *control = m_textControls[size_t(k)].control;
                if (control->isEnabled())
                    control->setFocus(Qt::OtherFocusReason);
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

} // namespace orvanta::ui
