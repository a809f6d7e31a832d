/*
 * Shows a style rule as a drawn sample and, below it, what the check says of its fonts, contrast
 * and findings. A new rule goes to the sample view and to the check, whose result the helpers here
 * turn into text. The sample text goes straight from its field to the sample view, without a new
 * check. The note on rounding is worked out and shown by two separate calls. Changed texts can
 * need more room, so the methods that set them finish by placing the controls anew from their
 * design rectangles.
 */
#include "previewpanel.h"

#include "declarationparser.h"
#include "fontcatalogue.h"
#include "layers.h"
#include "measure.h"
#include "rulecheck.h"
#include "rulesample.h"
#include "samplepage.h"
#include "stylelistmodel.h"
#include "stylerule.h"
#include "stylesample.h"
#include "stylesheetformat.h"
#include "styletable.h"
#include "textutil.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

// The places of the controls that the layout table has no kind for: the drawn sample, and
// the texts that follow the rule (a label of the table shows a fixed caption).
const QRect sampleTwips(0, 840, PreviewPanel::designWidthTwips, 1800);
// The note on numbers the file rounds stands right under the sample and takes no room
// while it says nothing.
const QRect roundingNoteTwips(0, 2700, PreviewPanel::designWidthTwips, 0);
// These heights are the least a text gets: 495 twips are 33 pixels at 96 dpi. The tops count too,
// as placeControls compares them to tell which controls lie below a text that grows.
const QRect fontChainTwips(0, 3000, PreviewPanel::designWidthTwips, 495);
const QRect contrastTwips(0, 3840, PreviewPanel::designWidthTwips, 495);
const QRect findingsTwips(0, 4680, PreviewPanel::designWidthTwips, 855);

QString fontChainText(const RuleCheck::Result &check)
{
    using Status = RuleCheck::FontEntry::Status;
    QStringList entries;
    for (const RuleCheck::FontEntry &font : check.fonts) {
        switch (font.status) {
        case Status::Installed:
            entries << PreviewPanel::tr("\u2713 %1").arg(font.name);
            break;
        case Status::Missing:
            entries << PreviewPanel::tr("\u2717 %1").arg(font.name);
            break;
        case Status::Generic:
            entries << PreviewPanel::tr("%1 \u2192 %2").arg(font.name, font.face);
            break;
        case Status::LookAlike:
            entries << PreviewPanel::tr("%1 \u2192 %2, a look-alike").arg(font.name, font.face);
            break;
        case Status::Alias:
            entries
                << PreviewPanel::tr("%1 \u2192 %2, the system's choice").arg(font.name, font.face);
            break;
        case Status::NoFace:
            entries << PreviewPanel::tr("%1 \u2192 no face").arg(font.name);
            break;
        // An empty source marks a face of the sheet that does not serve this text. A source that
        // begins with data: or local( is no path and is shown whole, while fonts/a.woff2 is cut to
        // a.woff2.
        case Status::Sheet:
            if (font.source.isEmpty()) {
                entries << PreviewPanel::tr("\u2713 %1 (from the sheet, not for this text)")
                               .arg(font.name);
                break;
            }
            // The file's name is enough here; the check's report gives its folder.
            entries << PreviewPanel::tr("\u2713 %1 (from the sheet: %2)")
                           .arg(font.name, font.source.startsWith(u"data:") ||
                                                   font.source.startsWith(u"local(")
                                               ? font.source
                                               : QFileInfo(font.source).fileName());
            break;
        }
    }
    const QString used = PreviewPanel::tr("Drawn in %1.").arg(check.used);
    if (entries.isEmpty())
        return PreviewPanel::tr("No font set.") + u' ' + used;
    return entries.join(QStringLiteral("   ")) + u'\n' + used;
}

QString contrastText(const RuleCheck::Result &check, const StyleRule &rule)
{
    // A missing contrast has two readings: with both colours blank the defaults are named, and
    // with either one set the colours could not be compared.
    if (!check.contrast) {
        if (isBlank(rule.field(Field::FontColor)) && isBlank(rule.field(Field::BGColor)))
            return PreviewPanel::tr("No colour set: black text on a white page.");
        return PreviewPanel::tr("None: a colour is one that only the page or the browser "
                                "decides, or one a browser drops.");
    }
    const RuleCheck::Contrast &c = *check.contrast;
    const QString pass = PreviewPanel::tr("passes");
    const QString fail = PreviewPanel::tr("fails");
    // The verdicts come from the check's flags, not from the rounded number: a ratio of 4.496
    // shows as 4.50 and can still stand beside a failed AA.
    QString text =
        PreviewPanel::tr("%1:1   AA %2   AAA %3")
            .arg(QString::number(c.ratio, 'f', 2), c.aa ? pass : fail, c.aaa ? pass : fail);
    text += u'\n';
    text += c.large ? PreviewPanel::tr("Large text.") : PreviewPanel::tr("Normal text.");
    if (c.assumed.contains(QStringLiteral("color")))
        text += u' ' + PreviewPanel::tr("Text colour assumed black.");
    if (c.assumed.contains(QStringLiteral("background-color")))
        text += u' ' + PreviewPanel::tr("Background assumed white.");
    return text;
}

QString findingsText(const RuleCheck::Result &check)
{
    if (check.findings.isEmpty())
        return PreviewPanel::tr("None: a browser takes the rule as it stands.");
    QStringList lines;
    for (const RuleCheck::Finding &finding : check.findings) {
        // All the texts go into one arg call, which fills the places in a single pass, so a value
        // that itself contains %1 is shown as it is.
        lines << (finding.value.isEmpty()
                      ? PreviewPanel::tr("%1: %2").arg(finding.property, finding.message)
                      : PreviewPanel::tr("%1 \"%2\": %3")
                            .arg(finding.property, finding.value, finding.message));
    }
    return lines.join(u'\n');
}

} // namespace

const LayoutTable &PreviewPanel::layoutTable()
{
    // Built on the first call and kept, so the captions take the translation in force then; a
    // translator has to be installed before the first panel is made.
    static const LayoutTable table = {
        {ControlKind::Label, QStringLiteral("Label14"), tr("Sample &Text"),
         QRect(0, 0, designWidthTwips, 255)},
        {ControlKind::TextBox, QStringLiteral("txtSampleText"), QString(),
         QRect(0, 240, designWidthTwips, 285)},
        {ControlKind::Label, QStringLiteral("Label15"), tr("Preview"),
         QRect(0, 600, designWidthTwips, 255)},
        {ControlKind::Label, QStringLiteral("Label16"), tr("Fonts"),
         QRect(0, 2760, designWidthTwips, 255)},
        {ControlKind::Label, QStringLiteral("Label17"), tr("Contrast"),
         QRect(0, 3600, designWidthTwips, 255)},
        {ControlKind::Label, QStringLiteral("Label18"), tr("Findings"),
         QRect(0, 4440, designWidthTwips, 255)},
    };
    return table;
}

PreviewPanel::PreviewPanel(const FontCatalogue &fonts, QWidget *parent)
    : QWidget(parent), m_fonts(fonts)
{
    const LayoutTable &table = layoutTable();
    // The controls must exist before they are looked up by name below. Each is then listed with
    // its design rectangle, and placeControls moves only what is in that list.
    WindowLayout::createControls(this, this, table);
    for (const LayoutRow &row : table)
        m_places.append({WindowLayout::control(this, row.name), row.twips});
    m_txtSampleText = WindowLayout::control<QLineEdit>(this, u"txtSampleText");

    m_picPreview = new StyleSampleView(this);
    m_picPreview->setObjectName(QStringLiteral("picPreview"));
    m_places.append({m_picPreview, sampleTwips});
    const auto makeLabel = [this](const QString &name, const QRect &twips) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        // With wrapping on, the label's height for a given width grows with its text, which is
        // what placeControls measures.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Names and values from the rule end up in these labels; as plain text, something like
        // <b>x</b> is shown letter by letter and not taken as markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_places.append({label, twips});
        return label;
    };
    m_lblRoundingNote = makeLabel(QStringLiteral("lblRoundingNote"), roundingNoteTwips);
    // Hidden here because setRoundingNote returns early when the text is unchanged, so a first
    // call with an empty text would not hide it.
    m_lblRoundingNote->hide();
    m_lblFontChain = makeLabel(QStringLiteral("lblFontChain"), fontChainTwips);
    m_lblContrast = makeLabel(QStringLiteral("lblContrast"), contrastTwips);
    m_txtFindings = new QPlainTextEdit(this);
    m_txtFindings->setObjectName(QStringLiteral("txtFindings"));
    m_txtFindings->setReadOnly(true);
    // Lets Tab leave the field for the next control, so that keyboard users are not held in it.
    m_txtFindings->setTabChangesFocus(true);
    m_txtFindings->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_places.append({m_txtFindings, findingsTwips});
    // Needs the sample view and the three labels above, whose texts it measures, so it cannot come
    // earlier.
    placeControls();

    // The labels name the control that follows them, for screen readers.
    WindowLayout::control<QLabel>(this, u"Label14")->setBuddy(m_txtSampleText);
    WindowLayout::control<QLabel>(this, u"Label18")->setBuddy(m_txtFindings);

    // Connected before the default text is set, so that this first text reaches the sample as
    // well.
    connect(m_txtSampleText, &QLineEdit::textChanged, m_picPreview, &StyleSampleView::setText);
    setSampleText(SpecimenPage::defaultSampleText());
}

QString PreviewPanel::sampleText() const
{
    return m_txtSampleText->text();
}

void PreviewPanel::setSampleText(const QString &text)
{
    m_txtSampleText->setText(text);
    // Setting the text leaves the cursor at its end; moving it back shows a long text from its
    // beginning.
    m_txtSampleText->setCursorPosition(0);
}

QList<QWidget *> PreviewPanel::focusOrder() const
{
    return {m_txtSampleText, m_txtFindings};
}

bool PreviewPanel::captionsFit() const
{
    // Covers the fixed captions of the table only; the texts that follow the rule are given more
    // height instead.
    return WindowLayout::captionsFit(this, this, layoutTable());
}

void PreviewPanel::setRule(const StyleRule &rule)
{
    // A rule of megabytes would take seconds a keystroke: the list passes over it too.
    qsizetype length = 0;
    for (const Field field : orvanta::model::allFields)
        length += rule.field(field).size();
    if (length > StyleListModel::checkedLength) {
        // The default style takes the previous rule's look off the sample, which would otherwise
        // stand beside a message about another rule.
        m_picPreview->setSampleStyle(SampleStyle());
        const QString tooLong = tr("The rule is too long to check.");
        m_lblFontChain->setText(tooLong);
        m_lblFontChain->setToolTip(QString());
        m_lblContrast->setText(tooLong);
        m_txtFindings->setPlainText(tooLong);
        placeControls();
        return;
    }
    m_picPreview->setSampleStyle(ruleSampleStyle(orvanta::model::StyleRuleView(rule), m_fonts));
    const RuleCheck::Result check = RuleCheck::check(rule, m_fonts);
    const QString fonts = fontChainText(check);
    m_lblFontChain->setText(fonts);
    m_lblFontChain->setToolTip(fonts);
    m_lblContrast->setText(contrastText(check, rule));
    const QString findings = findingsText(check);
    // Setting the same text again would throw away the scroll position and the selection, so a
    // rule change that leaves the findings alone does not touch the field.
    if (m_txtFindings->toPlainText() != findings)
        m_txtFindings->setPlainText(findings);
    placeControls();
}

// Gives the note for a measure as typed, or an empty string when there is nothing to say. It shows
// nothing itself. The first case is a number whose fraction is lost on saving, the second a value
// with "pt" that changes when it is read back.
QString PreviewPanel::roundingNote(Field field, const QString &typed)
{
    if (!orvanta::model::isMeasureField(field))
        return {};
    const QString number = trimmed(typed);
    if (Measure::losesFraction(number)) {
        const QString stored = StyleTable::normalizeMeasure(number);
        // A negative number gets the plain note, since a line height cannot be negative in CSS and
        // advice to write it in em would not help.
        if (field == Field::LineHeight && !number.startsWith(u'-')) {
            return tr("%1 is saved as %2pt (the file keeps whole points); write %1em for a "
                      "line height of %1 lines.")
                .arg(number, stored);
        }
        return tr("%1 is saved as %2pt (the file keeps whole points).").arg(number, stored);
    }
    // Saved as typed, yet the next Open takes every "pt" out of a measure and rounds what is
    // then a number: 12.5pt comes back as 12pt.
    if (!number.contains(u"pt") ||
        !StyleSheetFormat::unkeptPart(number, StyleSheetFormat::RulePart::Value).isEmpty())
        return {};
    // The value is written into a small rule and parsed again with the format's own code, so the
    // note follows what that code does and not a second set of rules kept here. Only the one field
    // is looked at afterwards.
    orvanta::model::StyleRuleView written(u"p", u"x");
    written.setField(field, number);
    const QString line = StyleSheetFormat::ruleLine(StyleRule(written));
    orvanta::model::StyleRuleView read;
    StyleSheetFormat::DeclarationCopies copies;
    if (!StyleSheetFormat::parseRuleLine(line, read, copies))
        return {};
    const QString readText = read.field(field).toString();
    if (StyleTable::IsNumericText(readText)) {
        // A whole number survives the trip: 12pt that is read as 12 means the same, so it gets no
        // note.
        if (!Measure::losesFraction(readText))
            return {};
        return tr("%1 is read back as %2pt (the file keeps whole points).")
            .arg(number, StyleTable::normalizeMeasure(readText));
    }
    if (readText == number)
        return {};
    return tr("%1 is read back as %2 (the file takes \"pt\" out of a measure).")
        .arg(number, readText);
}

void PreviewPanel::setRoundingNote(const QString &text)
{
    // Spares a new layout when the note stays as it is.
    if (m_lblRoundingNote->text() == text)
        return;
    m_lblRoundingNote->setText(text);
    m_lblRoundingNote->setVisible(!text.isEmpty());
    placeControls();
}

void PreviewPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

// Works out every rectangle from the design in twips and not from the present geometry, so
// repeated calls do not drift. Extra width goes to all controls, extra height to the sample, and
// texts that need more room take it from the sample and push down what lies below them.
void PreviewPanel::placeControls()
{
    const QSize design =
        Twips::toPixels(this, QRect(0, 0, designWidthTwips, designHeightTwips)).size();
    // A panel smaller than the design counts as having no extra room: the controls keep their
    // design size and run past its edge.
    const QSize extra = (size() - design).expandedTo(QSize(0, 0));
    const QRect sample = Twips::toPixels(this, sampleTwips);
    const int width = sample.width() + extra.width();
    // A text that wraps to more lines than its place holds takes the lines from the drawn
    // sample, which scrolls, rather than being cut off.
    QList<std::pair<int, int>> grown; // top in twips, pixels more
    int growth = 0;
    const std::pair<QLabel *, QRect> texts[] = {{m_lblRoundingNote, roundingNoteTwips},
                                                {m_lblFontChain, fontChainTwips},
                                                {m_lblContrast, contrastTwips}};
    for (const auto &[label, twips] : texts) {
        const int lines = label->text().isEmpty() ? 0 : label->heightForWidth(width);
        // Only the surplus counts. The rounding note's place has no height, so a note of 16 pixels
        // adds all 16, while a font text of 30 pixels in a place of 33 adds none.
        const int more = std::max(0, lines - Twips::toPixels(this, twips).height());
        grown.append({twips.top(), more});
        growth += more;
    }
    const int sampleHeight = sample.height() + extra.height();
    // The sample keeps at least a third of its height. With 120 pixels by design and 60 extra it
    // has 180: a growth of 30 leaves 150, but a growth of 150 leaves 60 and not 30, and the rest
    // runs off the bottom.
    const int shownSample = std::max(sampleHeight - growth, sampleHeight / 3);

    for (const auto &[control, twips] : std::as_const(m_places)) {
        QRect place = Twips::toPixels(this, twips);
        place.setWidth(width);
        if (control == m_picPreview) {
            place.setHeight(shownSample);
        } else if (twips.top() > sampleTwips.top()) {
            // How far the sample's lower edge has moved from the design, negative when it shrank.
            // In the case of 150 shown pixels this is 30, and the 30 of growth bring the lowest
            // control down by 60, the panel's whole extra height.
            int below = shownSample - sample.height();
            for (const auto &[top, more] : std::as_const(grown)) {
                // A text's own growth makes it taller but does not move it; only controls with a
                // greater top move. Equal tops stand for the same control, so no other control may
                // share the top of a growing text.
                if (top < twips.top())
                    below += more;
                else if (top == twips.top())
                    place.setHeight(place.height() + more);
            }
            place.translate(0, below);
        }
        control->setGeometry(place);
    }
}

} // namespace orvanta::ui
