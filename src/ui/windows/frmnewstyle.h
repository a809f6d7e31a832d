#pragma once

#include "fieldconversions.h"
#include "layers.h"
#include "stylerule.h"
#include "windowlayout.h"

#include <QDialog>

#include <optional>
#include <vector>

namespace orvanta::model {
class DocumentState;
}
namespace orvanta::css {
class FontCatalogue;
}
namespace orvanta::ui {
class PreviewPanel;
}
namespace orvanta::ui {
class StyleSampleView;
}
namespace orvanta::model {
class StyleTable;
}
namespace orvanta::commands {
class UserSettings;
}
namespace orvanta::commands {
class WindowSystem;
struct ChooserColor;
} // namespace orvanta::commands
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The style editor: adds a rule (edit mode 1) or changes the selected one (edit mode 2).
// A preview panel at its right shows the rule as the controls hold it at each moment, as
// a browser on this machine draws it, with its fonts, its contrast and what a browser
// would drop of it; none of that ever stops OK.
class frmNewStyle : public QDialog
{
    Q_OBJECT

public:
    frmNewStyle(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                const FontCatalogue &fonts, QWidget *parent = nullptr);
    ~frmNewStyle() override;

    static constexpr int clientWidthTwips = 8415;
    static constexpr int clientHeightTwips = 5895;
    static const LayoutTable &layoutTable();
    static const QStringList &fontWeights();
    static const QStringList &fontStyles();
    static const QStringList &fontDecorations();

    QListWidget *fontFamilyList() const { return m_lstFontFamily; }
    StyleSampleView *preview() const;

    // The preview's sample text comes from the settings, and goes back there when the editor
    // closes. Without settings it starts as the specimen's default text and is not remembered.
    void setUserSettings(UserSettings &settings);
    bool captionsFit() const;

    // The message that refuses a font name the style sheet file could not keep unchanged,
    // quoting the name; empty when the file keeps it. The font picker refuses a typed name
    // with it, as OK here refuses a font entry.
    static QString fontNameRefusal(const QString &name);

    void FillFontFamilyList(const QString &text);
    void FillFontWeightList(const QString &text);
    void FillFontStyleList(const QString &text);
    void FillDecorationList(const QString &text);
    void SetForegroundColor(const QString &text);
    void SetBackgroundColor(const QString &text);

    void addFont();
    void removeFont();
    void moveFontUp();
    void moveFontDown();
    void accept() override;
    // OK, Cancel, Esc and the close box all end here: the sample text is remembered then,
    // not at every keystroke.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The control of one row of the table of the rule's texts (frmnewstyle.cpp), found
    // once; m_textControls holds them in the table's order.
    struct TextControl
    {
        QWidget *control = nullptr;
        // A colour's check box; the control is its swatch.
        QCheckBox *box = nullptr;
        // A colour text from the file that names no colour value; handed back unchanged
        // until the user picks a colour or unticks the box.
        std::optional<QString> keptText;
    };
    // Builds the controls from the layout table in these steps.
    void createControls();
    void findControls();
    void setUpControls();
    void setBuddies();
    void setUpPreview();
    void placePreview();
    void setTabOrders();
    void connectControls();
    void load();
    void connectPreview();
    // The text of a row of the table as its control holds it, trimmed as OK trims it.
    QString controlText(qsizetype row) const;
    void fillControl(qsizetype row, const QString &text);
    // The rule as the controls hold it, before OK normalises it.
    orvanta::model::StyleRule currentRule() const;
    void updatePreview();
    QStringList fontEntries() const;
    void fillKeywordList(QComboBox *list, const QStringList &vocabulary, const QString &text);
    void setColor(TextControl &controls, const QString &text, ColorValue noColor);
    // A colour text that is no colour value, in the swatch as the preview reads it.
    void showCssColor(TextControl &controls, const QString &text);
    QString colorText(const TextControl &controls) const;
    void pickColor(TextControl &controls);
    // The colour the chooser gives, in the swatch, the colour text and the preview.
    void showChosenColor(TextControl &controls, const ChooserColor &color);
    void inform(const QString &text);
    // The first text of the rule that the file could not give back unchanged; shows why.
    bool refuseUnsavableText();

    DocumentState &m_doc;
    StyleTable &m_table;
    WindowSystem &m_windows;
    const FontCatalogue &m_fonts;
    // The font names that the font picker offers: the screen's font families as a style
    // rule can name them.
    QStringList m_screenFonts;

    std::vector<TextControl> m_textControls;
    QLineEdit *m_txtHTMLTag = nullptr;
    QLineEdit *m_txtStyleName = nullptr;
    QListWidget *m_lstFontFamily = nullptr;
    QPushButton *m_cmdAddFont = nullptr;
    QPushButton *m_cmdRemoveFont = nullptr;
    QPushButton *m_cmdFontFamilyUp = nullptr;
    QPushButton *m_cmdFontFamilyDown = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    PreviewPanel *m_previewPanel = nullptr;
    UserSettings *m_settings = nullptr;
};

} // namespace orvanta::ui
