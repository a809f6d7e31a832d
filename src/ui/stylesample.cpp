#include "stylesample.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Qt's fonts come in whole pixel sizes; beyond this size the glyphs are drawn scaled up
// from it, which keeps huge sizes cheap without changing their shapes.
constexpr int largestFontPixels = 2000;

bool isDocumentSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The text as HTML shows it by default: every run of spaces, tabs and line breaks is one
// space, and none is left at either end. Other spaces (a no-break space) stay as they are.
QString collapsedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (const QChar c : text) {
        if (isDocumentSpace(c)) {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    return out;
}

// The generic families of CSS that the platform's font matching resolves by their names,
// and the style hint that leads Qt's fallback for glyphs that the faces lack.
struct Generic
{
    const char16_t *keyword;
    QFont::StyleHint hint;
};
constexpr Generic generics[] = {
    {u"serif", QFont::Serif},
    {u"sans-serif", QFont::SansSerif},
    {u"monospace", QFont::Monospace},
    {u"cursive", QFont::Cursive},
    {u"fantasy", QFont::Fantasy},
    {u"system-ui", QFont::System},
    {u"math", QFont::AnyStyle},
    {u"emoji", QFont::AnyStyle},
    {u"fangsong", QFont::Serif},
    {u"ui-serif", QFont::Serif},
    {u"ui-sans-serif", QFont::SansSerif},
    {u"ui-monospace", QFont::Monospace},
    {u"ui-rounded", QFont::SansSerif},
};

const Generic *genericFamily(const QString &name)
{
    for (const Generic &g : generics) {
        if (name.compare(QStringView(g.keyword), Qt::CaseInsensitive) == 0)
            return &g;
    }
    return nullptr;
}

// The family list as Qt's font matching takes it: generic keywords by the names the
// platform resolves (system-ui as the desktop's own face), quoted names without their
// quotes, and the browser's default face at the end for a list that ends with no generic
// family, so that a list of which nothing is installed draws as a browser draws it.
QStringList qtFamilies(const QStringList &families, QFont::StyleHint *hint)
{
    QStringList out;
    out.reserve(families.size() + 1);
    const Generic *last = nullptr;
    *hint = QFont::AnyStyle;
    for (const QString &entry : families) {
        const QString name = entry.trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
            const QString literal = name.mid(1, name.size() - 2);
            last = nullptr;
            // A family named like a keyword exists only when it is installed under that
            // name: Qt would take the name as the platform's alias.
            if (!genericFamily(literal) || QFontDatabase::hasFamily(literal))
                out << literal;
            continue;
        }
        if (name.isEmpty())
            continue;
        last = genericFamily(name);
        if (!last) {
            out << name;
            continue;
        }
        if (*hint == QFont::AnyStyle)
            *hint = last->hint;
        if (last->hint == QFont::System)
            out << QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        else
            out << QString::fromUtf16(last->keyword);
    }
    if (!last) {
        out << QStringLiteral("serif");
        if (*hint == QFont::AnyStyle)
            *hint = QFont::Serif;
    }
    return out;
}

QColor textColour(const SampleStyle &style)
{
    return style.color.isValid() ? style.color : QColor(Qt::black);
}

} // namespace

struct SampleLayout::Lines
{
    QString text;
    qreal width = 0;
    QTextLayout layout;
    qreal widest = 0; // in pixels
};

SampleLayout::SampleLayout(const SampleStyle &style) : m_style(style)
{
    QFont::StyleHint hint = QFont::AnyStyle;
    m_font.setFamilies(qtFamilies(style.families, &hint));
    m_font.setStyleHint(hint);
    m_hasText = style.pixelSize > 0;
    const int fontPixels =
        std::clamp(int(std::lround(std::min(style.pixelSize, qreal(largestFontPixels)))), 1,
                   largestFontPixels);
    m_font.setPixelSize(fontPixels);
    m_scale = m_hasText ? style.pixelSize / fontPixels : 0;
    m_font.setWeight(QFont::Weight(std::clamp(style.weight, 1, 1000)));
    switch (style.fontStyle) {
    case SampleStyle::FontStyle::Normal:
        m_font.setStyle(QFont::StyleNormal);
        break;
    case SampleStyle::FontStyle::Italic:
        m_font.setStyle(QFont::StyleItalic);
        break;
    case SampleStyle::FontStyle::Oblique:
        m_font.setStyle(QFont::StyleOblique);
        break;
    }
    if (m_hasText) {
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing / m_scale);
        m_font.setWordSpacing(style.wordSpacing / m_scale);
    }

    // The metrics of the first available face, rounded to whole pixels as browsers
    // round them for the line box.
    const QFontMetricsF metrics(m_font);
    if (m_hasText) {
        m_ascent = std::round(metrics.ascent() * m_scale);
        m_descent = std::round(metrics.descent() * m_scale);
    }
    const qreal gap = m_hasText ? std::round(std::max(qreal(0), metrics.leading()) * m_scale) : 0;
    m_lineBox =
        style.lineHeight ? std::max(qreal(0), *style.lineHeight) : m_ascent + m_descent + gap;
    m_underlineOffset = std::max(qreal(1), std::round(metrics.underlinePos() * m_scale));
    m_strikeOutOffset = metrics.strikeOutPos() * m_scale;
    const qreal thickness = style.decorationThickness && *style.decorationThickness > 0
                                ? *style.decorationThickness
                                : metrics.lineWidth() * m_scale;
    m_thickness = std::max(qreal(1), std::round(thickness));
}

std::shared_ptr<const SampleLayout::Lines> SampleLayout::linesFor(const QString &text,
                                                                  qreal width) const
{
    if (m_lines && m_lines->width == width && m_lines->text == text)
        return m_lines;
    auto lines = std::make_shared<Lines>();
    lines->text = text;
    lines->width = width;
    if (m_hasText) {
        QTextLayout &layout = lines->layout;
        layout.setText(collapsedText(text));
        layout.setFont(m_font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        const qreal lineWidth = std::max(qreal(0), width / m_scale);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, 0));
            lines->widest = std::max(lines->widest, line.naturalTextWidth() * m_scale);
        }
        layout.endLayout();
    }
    m_lines = lines;
    return lines;
}

QSizeF SampleLayout::size(const QString &text, qreal width) const
{
    const std::shared_ptr<const Lines> lines = linesFor(text, width);
    const int count = std::max(1, lines->layout.lineCount());
    return QSizeF(lines->widest, count * m_lineBox);
}

void SampleLayout::paint(QPainter &painter, const QRectF &rect, const QString &text) const
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Qt::white);
    if (m_style.backgroundColor.isValid() && m_style.backgroundColor.alpha() > 0)
        painter.fillRect(rect, m_style.backgroundColor);

    const std::shared_ptr<const Lines> lines = linesFor(text, rect.width());
    const QTextLayout &layout = lines->layout;
    const qreal halfLeading = std::floor((m_lineBox - (m_ascent + m_descent)) / 2);
    const QColor colour = textColour(m_style);
    const SampleStyle::DecorationLines decoration = m_style.decorationLines;
    painter.setPen(colour);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal top = rect.top() + i * m_lineBox;
        if (top >= rect.bottom())
            break;
        if (top + m_lineBox <= rect.top())
            continue;
        const QTextLine line = layout.lineAt(i);
        const qreal baseline = top + halfLeading + m_ascent;
        const qreal left = rect.left() + line.x() * m_scale;
        const qreal right = left + line.naturalTextWidth() * m_scale;
        // Browsers draw the lines under and over the text first, the line through it last.
        if (decoration & SampleStyle::Underline)
            paintDecoration(painter, SampleStyle::Underline, left, right, baseline, m_ascent);
        if (decoration & SampleStyle::Overline)
            paintDecoration(painter, SampleStyle::Overline, left, right, baseline, m_ascent);
        painter.save();
        painter.translate(rect.left(), baseline);
        painter.scale(m_scale, m_scale);
        painter.setPen(colour);
        line.draw(&painter, QPointF(0, -line.y() - line.ascent()));
        painter.restore();
        if (decoration & SampleStyle::LineThrough)
            paintDecoration(painter, SampleStyle::LineThrough, left, right, baseline, m_ascent);
    }
    painter.restore();
}

// One decoration line over [left, right]. Solid, double, dotted and dashed lines are
// drawn as browsers draw them, in whole pixels; a wavy line is a smooth wave of the
// line's thickness, about as high and as long as a browser's.
void SampleLayout::paintDecoration(QPainter &painter, SampleStyle::DecorationLine which, qreal left,
                                   qreal right, qreal baseline, qreal ascent) const
{
    if (right <= left)
        return;
    const qreal t = m_thickness;
    const QColor colour =
        m_style.decorationColor.isValid() ? m_style.decorationColor : textColour(m_style);
    const SampleStyle::DecorationStyle kind = m_style.decorationStyle;
    // The top edge of the (first) line, and where a second line of a double one goes.
    qreal top = 0;
    qreal second = 0;
    switch (which) {
    case SampleStyle::Underline:
        top = baseline + m_underlineOffset;
        second = top + 2 * t;
        break;
    case SampleStyle::Overline:
        top = baseline - ascent;
        second = top - 2 * t;
        break;
    case SampleStyle::LineThrough:
        top = std::round(baseline - m_strikeOutOffset - t / 2);
        if (kind == SampleStyle::DecorationStyle::Double)
            top = std::round(baseline - m_strikeOutOffset - 1.5 * t);
        second = top + 2 * t;
        break;
    case SampleStyle::NoLine:
        return;
    }

    switch (kind) {
    case SampleStyle::DecorationStyle::Solid:
        painter.fillRect(QRectF(left, top, right - left, t), colour);
        break;
    case SampleStyle::DecorationStyle::Double:
        painter.fillRect(QRectF(left, top, right - left, t), colour);
        painter.fillRect(QRectF(left, second, right - left, t), colour);
        break;
    case SampleStyle::DecorationStyle::Dotted:
        // Dots one thickness wide with as much room between them; round where they are
        // large enough to show it.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, t >= 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (qreal x = left; x + t <= right + 0.5; x += 2 * t) {
            if (t >= 3)
                painter.drawEllipse(QRectF(x, top, t, t));
            else
                painter.fillRect(QRectF(x, top, t, t), colour);
        }
        painter.restore();
        break;
    case SampleStyle::DecorationStyle::Dashed:
        for (qreal x = left; x < right; x += 5 * t)
            painter.fillRect(QRectF(x, top, std::min(3 * t, right - x), t), colour);
        break;
    case SampleStyle::DecorationStyle::Wavy: {
        const qreal amplitude = std::max(qreal(1), t) + 0.5;
        const qreal halfWave = 2 * amplitude + t;
        const qreal middle = which == SampleStyle::LineThrough ? top + t / 2 : top + amplitude;
        QPainterPath path(QPointF(left, middle));
        int n = 0;
        for (qreal x = left; x < right; x += halfWave, ++n) {
            const qreal crest = n % 2 == 0 ? middle - 2 * amplitude : middle + 2 * amplitude;
            path.quadTo(QPointF(x + halfWave / 2, crest), QPointF(x + halfWave, middle));
        }
        painter.save();
        painter.setClipRect(
            QRectF(left, middle - 2 * amplitude - t, right - left, 4 * amplitude + 2 * t),
            Qt::IntersectClip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, t, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.restore();
        break;
    }
    }
}

void paintSample(QPainter &painter, const QRectF &rect, const SampleStyle &style,
                 const QString &text)
{
    SampleLayout(style).paint(painter, rect, text);
}

QSizeF sampleSize(const SampleStyle &style, const QString &text, qreal width)
{
    return SampleLayout(style).size(text, width);
}

StyleSampleView::StyleSampleView(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(tr("Sample"));
}

void StyleSampleView::setSampleStyle(const SampleStyle &style)
{
    if (style == m_layout.style())
        return;
    m_layout = SampleLayout(style);
    updateGeometry();
    update();
}

void StyleSampleView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QRectF StyleSampleView::sampleRect() const
{
    const QRectF page = contentsRect();
    const qreal width = std::max(qreal(0), page.width() - 2 * pageMargin);
    const qreal height = m_layout.size(m_text, width).height();
    return QRectF(page.left() + pageMargin, page.top() + pageMargin, width, height);
}

QSize StyleSampleView::sizeHint() const
{
    const int width = 320;
    return QSize(width, heightForWidth(width));
}

QSize StyleSampleView::minimumSizeHint() const
{
    const QMargins frame = contentsMargins();
    return QSize(frame.left() + frame.right() + 2 * pageMargin + 40,
                 frame.top() + frame.bottom() + 2 * pageMargin + 20);
}

int StyleSampleView::heightForWidth(int width) const
{
    const QMargins frame = contentsMargins();
    const qreal inside = width - frame.left() - frame.right() - 2 * pageMargin;
    const qreal height = m_layout.size(m_text, std::max(qreal(0), inside)).height();
    return int(std::ceil(height)) + 2 * pageMargin + frame.top() + frame.bottom();
}

void StyleSampleView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect(), Qt::white);
    painter.setClipRect(contentsRect());
    m_layout.paint(painter, sampleRect(), m_text);
}
