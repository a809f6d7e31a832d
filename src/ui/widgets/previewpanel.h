#pragma once

#include "field.h"
#include "layers.h"
#include "windowlayout.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

namespace orvanta::css {
class FontCatalogue;
}
class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace orvanta::ui {
class StyleSampleView;
}

namespace orvanta::model {
class StyleRule;
} // namespace orvanta::model

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The style editor's preview: a sample text drawn as a browser on this machine draws it
// in a rule, with the fonts the rule names, its contrast and what a browser would drop of
// it. The panel places its controls in whatever rectangle it is given: at its designed
// size as its layout table says; given more, every control takes the width, the drawn
// sample takes the height and the texts under it keep theirs.
class PreviewPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewPanel(const FontCatalogue &fonts, QWidget *parent = nullptr);

    static constexpr int designWidthTwips = 3975;
    static constexpr int designHeightTwips = 5535;
    // The places of the controls with a caption and of the sample text box, in twips
    // relative to the panel.
    static const LayoutTable &layoutTable();

    // Shows the rule as Save would write it; a rule too long to check draws in a browser's
    // defaults and says so.
    void setRule(const orvanta::model::StyleRule &rule);

    // What the file will hold instead of a number typed in a measure field, in plain words;
    // empty when it holds the number typed.
    static QString roundingNote(orvanta::model::Field field, const QString &typed);
    // The notes on what the file rounds, under the sample; nothing shows for an empty text.
    void setRoundingNote(const QString &text);

    // The text drawn in the rule: the specimen's pangram until it is set.
    QString sampleText() const;
    void setSampleText(const QString &text);

    StyleSampleView *sample() const { return m_picPreview; }
    // The panel's controls that take the keyboard focus, in their order.
    QList<QWidget *> focusOrder() const;
    bool captionsFit() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();

    const FontCatalogue &m_fonts;
    QLineEdit *m_txtSampleText = nullptr;
    StyleSampleView *m_picPreview = nullptr;
    QLabel *m_lblRoundingNote = nullptr;
    QLabel *m_lblFontChain = nullptr;
    QLabel *m_lblContrast = nullptr;
    QPlainTextEdit *m_txtFindings = nullptr;
    // Every control with its place in twips at the designed size.
    QList<std::pair<QWidget *, QRect>> m_places;
};

} // namespace orvanta::ui
