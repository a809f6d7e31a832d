/*
 * Writes a style sheet as a PDF specimen, with each rule's selector beside its drawn sample and
 * the caption, comment and findings under it. write() goes over the rows twice: paginate() lays
 * them out for their heights and finds the first row of each page, then the drawing loop lays them
 * out again and paints them. The page breaks hold only while both passes get the same heights, so
 * both use entry(), title() and headHeight(). An entry lives for one turn of a loop, so a long
 * sheet does not keep all its layouts in memory. The file is committed only after the painter has
 * ended, and cancelled when the progress function returns false.
 */
#include "samplepdf.h"

#include "filereplacer.h"
#include "layers.h"
#include "rulecheck.h"
#include "rulesample.h"
#include "stylelistmodel.h"
#include "styletable.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

// The page, and the places on it in CSS pixels (96 to the inch), as a browser prints.
const QPageLayout pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
// The selector's column. With the gap it leaves about 514 of the page's 680 pixels to the sample
// and the texts under it.
constexpr qreal labelWidth = 150;
constexpr qreal columnGap = 16;
constexpr qreal entryPadding = 8;
constexpr qreal captionGap = 4;
constexpr qreal findingGap = 2;
constexpr qreal markSide = 11;
constexpr qreal markGap = 5;
// Used twice: between the running head and the page's content, and between the title and the first
// rule.
constexpr qreal headGap = 14;
// Every rule is counted in steps of this many between two calls of the progress.
constexpr int countingStep = 256;

const QColor inkColour(0x22, 0x22, 0x22);
const QColor captionColour(0x55, 0x55, 0x55);
const QColor findingColour(0x8a, 0x4b, 0x00);
const QColor separatorColour(0xd8, 0xd8, 0xd8);
const QColor markColour(0xf2, 0xb1, 0x00);
const QColor markEdgeColour(0x9a, 0x6a, 0x00);

// A text broken into lines at a width: measured and drawn from the same layout.
class Paragraph
{
public:
    // A paragraph without a layout has no height and draws nothing, so the optional texts of an
    // entry or title need no test where they are drawn.
    Paragraph() = default;
    Paragraph(const QString &text, const QFont &font, qreal width, bool breakAnywhere = false)
        : m_layout(std::make_unique<QTextLayout>(text, font))
    {
        QTextOption option(Qt::AlignLeft);
        // Plain word wrap lets a word wider than the column stick out. Selectors, sheet names and
        // findings can hold such words, so they ask for breaks inside a word.
        option.setWrapMode(breakAnywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                         : QTextOption::WordWrap);
        // Fixed, because the layout would otherwise take the direction from the text and start a
        // right-to-left one at the other edge.
        option.setTextDirection(Qt::LeftToRight);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            // The width comes first: it decides what fits in the line and so how high the line is.
            // The heights summed so far give the line its top.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout->endLayout();
    }

    qreal height() const { return m_height; }
    qreal firstLineHeight() const
    {
        return m_layout && m_layout->lineCount() > 0 ? m_layout->lineAt(0).height() : 0;
    }
    void draw(QPainter &painter, const QPointF &at, const QColor &colour) const
    {
        if (!m_layout)
            return;
        painter.setPen(colour);
        m_layout->draw(&painter, at);
    }

private:
    // QTextLayout cannot be copied; held by pointer, it lets a paragraph be moved into an entry
    // and into the vector of findings.
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
};

// A warning sign drawn as paths, which print sharp at every size, unlike an icon's pixels.
void drawMark(QPainter &painter, const QRectF &box)
{
    // The mark changes the pen, the brush and the antialiasing, which the texts drawn after it
    // must not inherit.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is as wide as this inset and is centred on the path, so half of it reaches
    // outwards and still stays inside the box.
    const qreal edge = box.width() / 12;
    QPainterPath triangle;
    triangle.moveTo(box.center().x(), box.top() + edge);
    triangle.lineTo(box.right() - edge, box.bottom() - edge);
    triangle.lineTo(box.left() + edge, box.bottom() - edge);
    triangle.closeSubpath();
    painter.setPen(QPen(markEdgeColour, edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(markColour);
    painter.drawPath(triangle);
    // The exclamation mark is placed in fractions of the box: the bar runs from 34% to 66% of the
    // height and the dot is centred at 78%, which leaves a gap between them at every size.
    const qreal stroke = box.width() * 0.13;
    const qreal x = box.center().x();
    QPainterPath bang;
    bang.addRoundedRect(
        QRectF(x - stroke / 2, box.top() + box.height() * 0.34, stroke, box.height() * 0.32),
        stroke / 2, stroke / 2);
    bang.addEllipse(QPointF(x, box.top() + box.height() * 0.78), stroke * 0.6, stroke * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(inkColour);
    painter.drawPath(bang);
    painter.restore();
}

// A measure as a caption writes it: at most two decimals, no trailing zeros.
QString number(qreal value)
{
    // Rounding comes first, then the 'g' format drops the zeros: 16.666 gives 16.67 and 1.50 gives
    // 1.5. QString::number writes a decimal point in every locale.
    return QString::number(std::round(value * 100) / 100, 'g', 12);
}

// The characters of the selector and all fields together, which entry() holds against the limit
// for checking.
qsizetype ruleLength(const orvanta::model::StyleRule &rule)
{
    qsizetype length = rule.selector().size();
    for (const orvanta::model::Field field : orvanta::model::allFields)
        length += rule.field(field).size();
    return length;
}

} // namespace

// The program's face in its sizes for the page, in pixels, which the scaled painter takes
// as CSS pixels.
struct SpecimenPdf::Fonts
{
    QFont text;
    QFont label;
    QFont comment;
    QFont title;

    explicit Fonts(QFont font)
    {
        // A font set in points reports no pixel size, so it is converted at 96 pixels to 72
        // points: 9 pt becomes 12 px. The lower bound of 1 is there because Qt refuses a pixel
        // size of zero.
        if (font.pixelSize() <= 0)
            font.setPixelSize(std::max(1, qRound(font.pointSizeF() * 96 / 72)));
        text = font;
        label = font;
        label.setBold(true);
        comment = font;
        comment.setItalic(true);
        title = font;
        title.setBold(true);
        title.setPixelSize(std::max(1, font.pixelSize() * 2));
    }
};

// One rule laid out for its page, its places from its own top.
struct SpecimenPdf::Entry
{
    explicit Entry(SampleLayout sample) : layout(std::move(sample)) {}

    SampleLayout layout;
    qreal sampleHeight = 0;
    Paragraph label;
    // The label's top is stored because it depends on the sample's first line. The places of the
    // other parts are not: drawEntry() adds them up again from the heights.
    qreal labelTop = 0;
    Paragraph caption;
    Paragraph comment;
    std::vector<Paragraph> findings;
    // Includes the padding above and below, so the next entry starts exactly this far down.
    qreal height = 0;
};

// The first page's heading.
struct SpecimenPdf::Title
{
    Paragraph name;
    Paragraph details;
    Paragraph sample;
    // Filled only for a sheet without rules.
    Paragraph empty;
    qreal height = 0;
};

SpecimenPdf::SpecimenPdf(const StyleTable &table, const FontCatalogue &fonts)
    : m_table(table), m_catalogue(fonts)
{
}

SpecimenPdf::~SpecimenPdf() = default;

QSizeF SpecimenPdf::contentSize()
{
    // The paint rectangle leaves out the margins. In points it is scaled by 96/72, which gives
    // about 680 by 1009 CSS pixels.
    return pageLayout.paintRect(QPageLayout::Point).size() * (96.0 / 72);
}

QString SpecimenPdf::faceCaption(const QString &face, const SampleStyle &style)
{
    QString weight;
    switch (style.weight) {
    case 100:
        weight = tr("thin");
        break;
    case 200:
        weight = tr("extra-light");
        break;
    case 300:
        weight = tr("light");
        break;
    case 400:
        weight = tr("regular");
        break;
    case 500:
        weight = tr("medium");
        break;
    case 600:
        weight = tr("semi-bold");
        break;
    case 700:
        weight = tr("bold");
        break;
    case 800:
        weight = tr("extra-bold");
        break;
    case 900:
        weight = tr("black");
        break;
    default:
        // Weights between the named hundreds are written as numbers, such as 650.
        weight = tr("weight %1").arg(style.weight);
        break;
    }
    if (style.fontStyle == SampleStyle::FontStyle::Italic)
        weight = tr("%1 italic").arg(weight);
    else if (style.fontStyle == SampleStyle::FontStyle::Oblique)
        weight = tr("%1 oblique").arg(weight);
    QString line = tr("normal");
    // The line height is held in pixels and shown as a multiple of the font size. At a size of
    // zero there is nothing to divide by, so the pixels are shown.
    if (style.lineHeight)
        line = style.pixelSize > 0 ? number(*style.lineHeight / style.pixelSize)
                                   : tr("%1 px").arg(number(*style.lineHeight));
    // The face is empty for a rule too long to be checked; the caption then starts with the size.
    if (face.isEmpty())
        return tr("%1 px %2, line %3").arg(number(style.pixelSize), weight, line);
    return tr("%1 %2 px %3, line %4").arg(face, number(style.pixelSize), weight, line);
}

// Lays out one row without painting it. The gaps and heights are added up here in the same order
// as in drawEntry(), and a change to one needs the same change in the other, or the parts no
// longer fit the entry's height.
SpecimenPdf::Entry SpecimenPdf::entry(int row, const Fonts &fonts) const
{
    const orvanta::model::StyleRule &rule = m_table.row(row);
    const SampleStyle style = ruleSampleStyle(rule, m_catalogue);
    const qreal sampleWidth = contentSize().width() - labelWidth - columnGap;
    Entry e(SampleLayout(style, &m_sampleFonts));
    e.sampleHeight = e.layout.size(m_sampleText, sampleWidth).height();

    // The list checks no rule beyond its limit, and neither does the page.
    QString face;
    QStringList findings;
    // A longer rule still gets its sample, selector and comment, but no face name in the caption
    // and no findings.
    if (ruleLength(rule) <= StyleListModel::checkedLength) {
        const RuleCheck::Result check = RuleCheck::check(rule, m_catalogue);
        face = check.used;
        for (const RuleCheck::Finding &finding : check.findings)
            findings.append(StyleListModel::findingText(
                finding.property, StyleListModel::displayText(finding.value), finding.message));
    }

    e.label =
        Paragraph(StyleListModel::displayText(rule.selector()), fonts.label, labelWidth, true);
    // Beside the middle of the sample's first line, where its text stands.
    e.labelTop = entryPadding +
                 std::max(qreal(0), (e.layout.lineBoxHeight() - e.label.firstLineHeight()) / 2);

    qreal y = entryPadding + e.sampleHeight + captionGap;
    e.caption = Paragraph(faceCaption(face, style), fonts.text, sampleWidth);
    y += e.caption.height();
    const QString comment = rule.field(orvanta::model::Field::Comment).trimmed().toString();
    // The test is needed because a layout of an empty text still has one line, which would leave a
    // blank line under the caption.
    if (!comment.isEmpty()) {
        e.comment = Paragraph(StyleListModel::displayText(comment), fonts.comment, sampleWidth);
        y += e.comment.height();
    }
    for (const QString &finding : findings) {
        e.findings.emplace_back(finding, fonts.text, sampleWidth - markSide - markGap, true);
        // A finding is at least as high as its mark: a text of 9 px takes 2 + 11 = 13 px, and one
        // of 30 px takes 32.
        y += findingGap + std::max(markSide, e.findings.back().height());
    }
    // The two columns stand side by side, so the taller one decides: a selector broken into many
    // lines can reach below the findings.
    e.height = std::max(y, e.labelTop + e.label.height()) + entryPadding;
    return e;
}

SpecimenPdf::Title SpecimenPdf::title(const Fonts &fonts) const
{
    const qreal width = contentSize().width();
    Title t;
    t.name =
        Paragraph(m_sheetName.isEmpty() ? tr("Untitled") : m_sheetName, fonts.title, width, true);
    // tr() fills in %n with the number of rules and picks the plural form, and leaves %1 for the
    // date.
    t.details = Paragraph(tr("%1. Rules: %n.", nullptr, m_table.Count())
                              .arg(QLocale().toString(m_date, QLocale::LongFormat)),
                          fonts.text, width);
    t.sample = Paragraph(tr("Sample text: %1").arg(StyleListModel::displayText(m_sampleText)),
                         fonts.text, width);
    // Ends with the gap before the first rule and leaves out the running head, which paginate()
    // and write() add themselves.
    t.height = t.name.height() + captionGap + t.details.height() + t.sample.height() + headGap;
    if (m_table.Count() == 0) {
        t.empty = Paragraph(tr("The style sheet has no rules."), fonts.comment, width);
        t.height += t.empty.height();
    }
    return t;
}

// Returns the first row of each page: {0, 7, 15} means that rows 0 to 6 stand on the first page.
// Nothing is returned when the progress function asks to stop.
std::optional<QList<int>> SpecimenPdf::paginate(const Fonts &fonts,
                                                const ProgressFunction &progress) const
{
    const int rows = m_table.Count();
    const qreal bottom = contentSize().height();
    const qreal top = headHeight(fonts);
    // The first page is there from the start, so a sheet without rules still gets a page for its
    // title.
    QList<int> starts{0};
    // Only the first page gives up room to the title; later ones start right under the running
    // head.
    qreal y = top + title(fonts).height;
    for (int row = 0; row < rows; ++row) {
        const qreal height = entry(row, fonts).height;
        // A rule never breaks across pages; one taller than a page has one of its own.
        if (y + height > bottom && y > top) {
            // On the first page the title already puts y below the top, so a first rule that does
            // not fit under it moves on as well. The list then starts {0, 0} and the first page
            // holds the title alone.
            starts.append(row);
            y = top;
        }
        y += height;
        // The two passes share one scale of twice the rows: with 1000 rows this pass reports 256,
        // 512 and 768 of 2000. The number of pages is not known yet and goes out as 0.
        if (progress && (row + 1) % countingStep == 0 &&
            !progress(Progress{row + 1, 2 * rows, int(starts.size()), 0}))
            return std::nullopt;
    }
    return starts;
}

qreal SpecimenPdf::headHeight(const Fonts &fonts)
{
    return QFontMetricsF(fonts.text).height() + headGap;
}

void SpecimenPdf::drawHead(QPainter &painter, const Fonts &fonts, int page, int pages) const
{
    const qreal width = contentSize().width();
    const QFontMetricsF metrics(fonts.text);
    const QString number = tr("page %1 of %2").arg(page).arg(pages);
    const qreal numberWidth = metrics.horizontalAdvance(number);
    painter.setFont(fonts.text);
    painter.setPen(captionColour);
    // The page number keeps its full width and the name gets the rest. It is shortened in the
    // middle, so its beginning and its end stay readable.
    const QString name = metrics.elidedText(m_sheetName, Qt::ElideMiddle,
                                            std::max(qreal(0), width - numberWidth - columnGap));
    painter.drawText(QRectF(0, 0, width, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    painter.drawText(QRectF(0, 0, width, metrics.height()),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, number);
    // The line stands a third of the way into the gap, about 4.7 px under the text, which leaves
    // some 8.6 px before the content.
    painter.fillRect(QRectF(0, metrics.height() + headGap / 3, width, 0.75), separatorColour);
}

void SpecimenPdf::drawEntry(QPainter &painter, const Entry &e, qreal y) const
{
    const QSizeF page = contentSize();
    const qreal sampleLeft = labelWidth + columnGap;
    const qreal sampleWidth = page.width() - sampleLeft;
    painter.save();
    // A rule taller than the page is cut at its end.
    painter.setClipRect(QRectF(0, y, page.width(), std::min(e.height, page.height() - y)));
    e.label.draw(painter, QPointF(0, y + e.labelTop), inkColour);
    e.layout.paint(painter, QRectF(sampleLeft, y + entryPadding, sampleWidth, e.sampleHeight),
                   m_sampleText);
    // The same sum as in entry(), started from the entry's place on the page.
    qreal at = y + entryPadding + e.sampleHeight + captionGap;
    e.caption.draw(painter, QPointF(sampleLeft, at), captionColour);
    at += e.caption.height();
    // Without a comment this draws nothing and the next line adds zero.
    e.comment.draw(painter, QPointF(sampleLeft, at), inkColour);
    at += e.comment.height();
    for (const Paragraph &finding : e.findings) {
        at += findingGap;
        const qreal line = finding.firstLineHeight();
        // The mark is centred on the finding's first line, not on the whole text: in a line of 17
        // px it starts 3 px down. In a line lower than the mark it starts at the line's top.
        drawMark(painter, QRectF(sampleLeft, at + std::max(qreal(0), (line - markSide) / 2),
                                 markSide, markSide));
        finding.draw(painter, QPointF(sampleLeft + markSide + markGap, at), findingColour);
        at += std::max(markSide, finding.height());
    }
    // The separator takes the last half pixel of the entry's own height. In an entry cut at the
    // page's end it falls outside the clip and is not drawn.
    painter.fillRect(QRectF(0, y + e.height - 0.5, page.width(), 0.5), separatorColour);
    painter.restore();
}

orvanta::model::Outcome<SpecimenPdf::Ending>
SpecimenPdf::write(const QString &path, const ProgressFunction &progress) const
{
    const auto failed = [](const QString &reason) { return orvanta::model::Failure{reason}; };
    FileReplacer file(path);
    const orvanta::model::Outcome<QIODevice *> begun = file.begin();
    if (!begun)
        return failed(begun.reason());
    QIODevice *device = begun.value();

    const Fonts fonts(m_font);
    // Comes before any drawing, because the head of the first page already names the total number
    // of pages.
    const std::optional<QList<int>> starts = paginate(fonts, progress);
    if (!starts) {
        file.cancel();
        return Ending::Cancelled;
    }
    const int rows = m_table.Count();
    const int pages = int(starts->size());
    bool cancelled = false;
    {
        // The writer and the painter live in a block of their own, so both are gone, and no longer
        // use the device, before the file is committed or cancelled.
        QPdfWriter writer(device);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Orvanta"));
        writer.setPageLayout(pageLayout);
        // Declared after the writer, so it is destroyed first on every way out of the block; a
        // painter must not outlive the device it paints on.
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(device->errorString());
        // The page in CSS pixels, as a browser prints: 96 to the inch.
        const qreal scale = writer.resolution() / 96.0;
        // The writer's resolution is in dots per inch, so 1200 would give a scale of 12.5. The
        // scale is set once and stays in force on the following pages.
        painter.scale(scale, scale);
        const qreal top = headHeight(fonts);
        for (int page = 0; page < pages && !cancelled; ++page) {
            // Beginning to paint opens the first page, so a new one is asked for only from the
            // second on.
            if (page > 0 && !writer.newPage()) {
                painter.end();
                return failed(device->errorString());
            }
            drawHead(painter, fonts, page + 1, pages);
            qreal y = top;
            if (page == 0) {
                const Title t = title(fonts);
                t.name.draw(painter, QPointF(0, y), inkColour);
                y += t.name.height() + captionGap;
                t.details.draw(painter, QPointF(0, y), captionColour);
                y += t.details.height();
                t.sample.draw(painter, QPointF(0, y), captionColour);
                y += t.sample.height();
                t.empty.draw(painter, QPointF(0, y), inkColour);
                // Set from the title's full height and not from the sum so far, because paginate()
                // placed the first rule there; the sum lacks the gap and the line for an empty
                // sheet.
                y = top + t.height;
                painter.fillRect(QRectF(0, y - 1.5, contentSize().width(), 1.5), inkColour);
            }
            // A page ends where the next one starts and the last page ends with the rows. With
            // equal starts, or no rows, the loop below draws nothing.
            const int end = page + 1 < pages ? (*starts)[page + 1] : rows;
            for (int row = (*starts)[page]; row < end; ++row) {
                const Entry e = entry(row, fonts);
                drawEntry(painter, e, y);
                y += e.height;
            }
            // This pass counts on from the first: with 1000 rows, a page that ends before row 40
            // reports 1040 of 2000. A false answer after the last page still cancels the file.
            cancelled = progress && !progress(Progress{rows + end, 2 * rows, page + 1, pages});
        }
        // end() stands first in the condition so that it runs after a cancellation too, where its
        // failure does not matter.
        if (!painter.end() && !cancelled)
            return failed(device->errorString());
    }
    if (cancelled) {
        file.cancel();
        return Ending::Cancelled;
    }
    // The commit can fail after all pages are drawn, so Written is returned only once it has
    // succeeded.
    if (const orvanta::model::Outcome<> committed = file.commit(); !committed)
        return failed(committed.reason());
    return Ending::Written;
}

} // namespace orvanta::ui
