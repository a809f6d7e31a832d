#include "stylesample.h"

#include "cssvalues.h"
#include "genericfamilies.h"
#include "layers.h"
#include "qtfontcatalogue.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

// Qt's fonts come in whole pixel sizes; beyond this size the glyphs are drawn scaled up
// from it, which keeps huge sizes cheap without changing their shapes.
constexpr int largestFontPixels = 2000;

// Qt lays text out in fixed point, 1/64 pixel in 32 bits, and breaks a line that grows
// past 2^23 pixels of its font wherever it stands. Spacing that would take a line that far
// shows no more on any screen than the first letter, so it is cut to what keeps the line
// within half that, which leaves the other half to the letters themselves.
constexpr qreal longestQtLine = 1 << 22;

// The largest tile of a wavy line, in device pixels; a thicker wave is drawn as itself.
constexpr qreal largestWaveTile = 2048;

// The style as a browser could draw it: finite figures within a browser's limits, the
// largest font size and the longest length of its layout. A figure that is not a number
// is unset, the browser's default.
SampleStyle drawableStyle(SampleStyle style)
{
    const qreal longest = CssValues::largestLengthPx;
    const auto length = [longest](qreal px, qreal unset) {
        return std::isnan(px) ? unset : std::clamp(px, -longest, longest);
    };
    style.pixelSize = std::isnan(style.pixelSize)
                          ? SampleStyle().pixelSize
                          : std::clamp(style.pixelSize, qreal(0), CssValues::largestFontSizePx);
    if (style.lineHeight && std::isnan(*style.lineHeight))
        style.lineHeight.reset();
    else if (style.lineHeight)
        style.lineHeight = length(*style.lineHeight, 0);
    if (style.decorationThickness && std::isnan(*style.decorationThickness))
        style.decorationThickness.reset();
    else if (style.decorationThickness)
        style.decorationThickness = length(*style.decorationThickness, 0);
    style.letterSpacing = length(style.letterSpacing, 0);
    style.wordSpacing = length(style.wordSpacing, 0);
    return style;
}

// A spacing handed to Qt for a text of this many characters: within what keeps its line
// inside Qt's reach.
qreal qtSpacing(qreal spacing, qsizetype characters)
{
    const qreal room = longestQtLine / qreal(characters + 1);
    return std::clamp(spacing, -room, room);
}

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

// The family list as Qt's font matching takes it: generic keywords by the names the
// platform resolves (system-ui as the desktop's own face), quoted names without their
// quotes, and the browser's default face at the end for a list that ends with no generic
// family, so that a list of which nothing is installed draws as a browser draws it.
QStringList qtFamilies(const QStringList &families, QFont::StyleHint *hint)
{
    QStringList out;
    out.reserve(families.size() + 1);
    const GenericFamily *last = nullptr;
    *hint = QFont::AnyStyle;
    for (const QString &entry : families) {
        const QString name = entry.trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
            const QString literal = name.mid(1, name.size() - 2);
            last = nullptr;
            // A family named like a keyword exists only when it is installed under that
            // name: Qt would take the name as the platform's alias.
            if (!findGenericFamily(literal) || QFontDatabase::hasFamily(literal))
                out << literal;
            continue;
        }
        if (name.isEmpty())
            continue;
        last = findGenericFamily(name);
        if (!last) {
            out << name;
            continue;
        }
        if (*hint == QFont::AnyStyle)
            *hint = QtFontCatalogue::styleHint(last->kind);
        if (last->kind == GenericKind::System)
            out << QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        else
            out << last->keyword.toString();
    }
    if (!last) {
        out << QStringLiteral("serif");
        if (*hint == QFont::AnyStyle)
            *hint = QFont::Serif;
    }
    return out;
}

// A wavy line: a sine wave of the line's thickness t, about as high and as long as a
// browser's; its half length is whole pixels so that its tiles join.
qreal waveAmplitude(qreal t)
{
    return std::max(qreal(1), t) + 0.5;
}

qreal waveHalfLength(qreal t)
{
    return std::round(2 * waveAmplitude(t) + t);
}

qreal waveTileHeight(qreal t)
{
    return std::ceil(2 * waveAmplitude(t) + t) + 2;
}

// The wave that starts at origin, from left to right around the middle, as a band of its
// thickness to fill: far cheaper to draw than a stroked curve, and the same to the eye at
// these slopes.
QPolygonF waveBand(qreal origin, qreal left, qreal right, qreal middle, qreal t)
{
    const qreal amplitude = waveAmplitude(t);
    const qreal halfWave = waveHalfLength(t);
    const qreal step = std::min(qreal(1), halfWave / 6);
    const int points = int(std::ceil((right - left) / step)) + 1;
    QPolygonF band(2 * points);
    for (int i = 0; i < points; ++i) {
        const qreal x = std::min(right, left + i * step);
        const qreal y = middle - amplitude * std::sin(M_PI * (x - origin) / halfWave);
        band[i] = QPointF(x, y - t / 2);
        band[2 * points - 1 - i] = QPointF(x, y + t / 2);
    }
    return band;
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

SampleFonts::SampleFonts(int capacity) : m_fonts(std::max(1, capacity)) {}

SampleFonts::~SampleFonts() = default;

SampleFonts::Font SampleFonts::make(const QStringList &families, QFont::StyleHint hint, int pixels,
                                    int weight, QFont::Style style)
{
    Font made;
    made.font.setFamilies(families);
    made.font.setStyleHint(hint);
    made.font.setPixelSize(pixels);
    made.font.setWeight(QFont::Weight(weight));
    made.font.setStyle(style);
    const QFontMetricsF metrics(made.font);
    made.ascent = metrics.ascent();
    made.descent = metrics.descent();
    made.leading = metrics.leading();
    made.underlinePos = metrics.underlinePos();
    made.strikeOutPos = metrics.strikeOutPos();
    made.lineWidth = metrics.lineWidth();
    return made;
}

SampleFonts::Font SampleFonts::font(const QStringList &families, QFont::StyleHint hint, int pixels,
                                    int weight, QFont::Style style)
{
    QString key = families.join(u'\n');
    key += u'\t' + QString::number(int(hint)) + u'\t' + QString::number(pixels) + u'\t' +
           QString::number(weight) + u'\t' + QString::number(int(style));
    if (const Font *known = m_fonts.object(key))
        return *known;
    Font *made = new Font(make(families, hint, pixels, weight, style));
    const Font copy = *made;
    m_fonts.insert(key, made);
    return copy;
}

SampleLayout::SampleLayout(const SampleStyle &given, SampleFonts *fonts)
    : m_style(drawableStyle(given))
{
    const SampleStyle &style = m_style;
    QFont::StyleHint hint = QFont::AnyStyle;
    const QStringList families = qtFamilies(style.families, &hint);
    m_hasText = style.pixelSize > 0;
    const int fontPixels =
        std::clamp(int(std::lround(std::min(style.pixelSize, qreal(largestFontPixels)))), 1,
                   largestFontPixels);
    m_scale = m_hasText ? style.pixelSize / fontPixels : 0;
    const int weight = std::clamp(style.weight, 1, 1000);
    QFont::Style slant = QFont::StyleNormal;
    switch (style.fontStyle) {
    case SampleStyle::FontStyle::Normal:
        break;
    case SampleStyle::FontStyle::Italic:
        slant = QFont::StyleItalic;
        break;
    case SampleStyle::FontStyle::Oblique:
        slant = QFont::StyleOblique;
        break;
    }
    const SampleFonts::Font font =
        fonts ? fonts->font(families, hint, fontPixels, weight, slant)
              : SampleFonts::make(families, hint, fontPixels, weight, slant);
    m_font = font.font;
    if (m_hasText) {
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing / m_scale);
        m_font.setWordSpacing(style.wordSpacing / m_scale);
    }

    // The metrics of the first available face, rounded to whole pixels as browsers
    // round them for the line box.
    if (m_hasText) {
        m_ascent = std::round(font.ascent * m_scale);
        m_descent = std::round(font.descent * m_scale);
    }
    const qreal gap = m_hasText ? std::round(std::max(qreal(0), font.leading) * m_scale) : 0;
    m_lineBox =
        style.lineHeight ? std::max(qreal(0), *style.lineHeight) : m_ascent + m_descent + gap;
    m_underlineOffset = std::max(qreal(1), std::round(font.underlinePos * m_scale));
    m_strikeOutOffset = font.strikeOutPos * m_scale;
    const qreal thickness = style.decorationThickness && *style.decorationThickness > 0
                                ? *style.decorationThickness
                                : font.lineWidth * m_scale;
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
        QFont font = m_font;
        const qsizetype characters = layout.text().size();
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              qtSpacing(m_font.letterSpacing(), characters));
        font.setWordSpacing(qtSpacing(m_font.wordSpacing(), characters));
        layout.setFont(font);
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
    // The block is laid out as a browser lays it out: no longer than its longest length.
    const qreal longest = CssValues::largestLengthPx;
    return QSizeF(std::min(lines->widest, longest), std::min(count * m_lineBox, longest));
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
            paintDecoration(painter, rect, SampleStyle::Underline, left, right, baseline);
        if (decoration & SampleStyle::Overline)
            paintDecoration(painter, rect, SampleStyle::Overline, left, right, baseline);
        painter.save();
        painter.translate(rect.left(), baseline);
        painter.scale(m_scale, m_scale);
        painter.setPen(colour);
        line.draw(&painter, QPointF(0, -line.y() - line.ascent()));
        painter.restore();
        if (decoration & SampleStyle::LineThrough)
            paintDecoration(painter, rect, SampleStyle::LineThrough, left, right, baseline);
    }
    painter.restore();
}

// One decoration line over [left, right]. Solid, double, dotted and dashed lines are
// drawn as browsers draw them, in whole pixels; a wavy line is a smooth wave of the
// line's thickness, about as high and as long as a browser's.
void SampleLayout::paintDecoration(QPainter &painter, const QRectF &block,
                                   SampleStyle::DecorationLine which, qreal left, qreal right,
                                   qreal baseline) const
{
    const qreal blockTop = block.top();
    const qreal t = m_thickness;
    // Only the part inside the block shows: a line of widely spaced letters runs far past
    // it, and its pattern is drawn from the first period that reaches the block.
    const qreal origin = left;
    right = std::min(right, block.right() + t);
    if (right <= left)
        return;
    const auto visibleFrom = [&](qreal period) {
        if (left >= block.left() - period)
            return left;
        return left + std::floor((block.left() - left) / period) * period;
    };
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
    case SampleStyle::Overline: {
        // A browser stands the overline on the top of the text's ascent, above it, which
        // with a normal line height is the line box's top edge. Above the first line that
        // is outside the block, where nothing would show it: there it lies on the block's
        // top edge, as it does on the padding of a table's header cell.
        top = baseline - m_ascent - t;
        second = top - 2 * t;
        const qreal highest = kind == SampleStyle::DecorationStyle::Double ? second : top;
        if (highest < blockTop) {
            top += blockTop - highest;
            second += blockTop - highest;
        }
        break;
    }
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
        left = visibleFrom(1);
        painter.fillRect(QRectF(left, top, right - left, t), colour);
        break;
    case SampleStyle::DecorationStyle::Double:
        left = visibleFrom(1);
        painter.fillRect(QRectF(left, top, right - left, t), colour);
        painter.fillRect(QRectF(left, second, right - left, t), colour);
        break;
    case SampleStyle::DecorationStyle::Dotted:
        left = visibleFrom(2 * t);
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
        left = visibleFrom(5 * t);
        for (qreal x = left; x < right; x += 5 * t)
            painter.fillRect(QRectF(x, top, std::min(3 * t, right - x), t), colour);
        break;
    case SampleStyle::DecorationStyle::Wavy: {
        // The band of the wave starts on a whole pixel, so that tiles and waves agree.
        // An overline's wave has its lowest point where a straight one has its bottom edge.
        qreal wanted = top + waveAmplitude(t);
        if (which == SampleStyle::LineThrough)
            wanted = top + t / 2;
        else if (which == SampleStyle::Overline)
            wanted = std::max(top + t / 2 - waveAmplitude(t), blockTop + waveTileHeight(t) / 2);
        const qreal middle = std::round(wanted - waveTileHeight(t) / 2) + waveTileHeight(t) / 2;
        const qreal period = 2 * waveHalfLength(t);
        const QTransform device = painter.deviceTransform();
        const qreal scale = std::max(qreal(1), std::abs(device.m22()));
        const bool tiled =
            period * scale <= largestWaveTile && waveTileHeight(t) * scale <= largestWaveTile;
        if (tiled && painter.paintEngine()->type() == QPaintEngine::Raster &&
            !device.isRotating()) {
            // On screen and in images, a tile of one wave repeated: drawing the wave itself
            // costs a hundred times as much.
            left = visibleFrom(period);
            const QRectF band(left, middle - waveTileHeight(t) / 2, right - left,
                              waveTileHeight(t));
            const QImage &tile = waveTile(colour, scale);
            QBrush brush(tile);
            brush.setTransform(QTransform::fromScale(2 * waveHalfLength(t) / tile.width(),
                                                     waveTileHeight(t) / tile.height()));
            painter.save();
            painter.setBrushOrigin(band.topLeft());
            painter.fillRect(band, brush);
            painter.restore();
        } else {
            // The wave itself, where it crosses the block.
            const qreal from = std::max(left, block.left() - 1);
            const qreal to = std::min(right, block.right() + 1);
            if (to <= from)
                break;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPolygon(waveBand(origin, from, to, middle, t));
            painter.restore();
        }
        break;
    }
    }
}

const QImage &SampleLayout::waveTile(const QColor &colour, qreal scale) const
{
    if (!m_waveTile.isNull() && m_waveTileScale == scale && m_waveTileColour == colour)
        return m_waveTile;
    const qreal t = m_thickness;
    const qreal length = 2 * waveHalfLength(t);
    const qreal height = waveTileHeight(t);
    m_waveTile = QImage(int(std::lround(length * scale)), int(std::ceil(height * scale)),
                        QImage::Format_ARGB32_Premultiplied);
    m_waveTile.fill(Qt::transparent);
    QPainter painter(&m_waveTile);
    painter.scale(m_waveTile.width() / length, m_waveTile.height() / height);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // A little beyond both ends, so that the tiles join without a seam.
    painter.drawPolygon(waveBand(0, -length, 2 * length, height / 2, t));
    painter.end();
    m_waveTileScale = scale;
    m_waveTileColour = colour;
    return m_waveTile;
}

namespace {

// Everything that tells one prepared sample from another.
QString preparedKey(const SampleStyle &style, const QString &text, qreal width)
{
    const auto number = [](qreal value) { return QString::number(value, 'g', 17); };
    const auto colour = [](const QColor &c) {
        return c.isValid() ? QString::number(c.rgba64(), 16) : QStringLiteral("-");
    };
    const auto optional = [&number](const std::optional<qreal> &value) {
        return value ? number(*value) : QStringLiteral("-");
    };
    const QStringList parts = {
        style.families.join(u'\n'),
        number(style.pixelSize),
        QString::number(style.weight),
        QString::number(int(style.fontStyle)),
        QString::number(int(style.decorationLines)),
        QString::number(int(style.decorationStyle)),
        colour(style.decorationColor),
        optional(style.decorationThickness),
        optional(style.lineHeight),
        number(style.letterSpacing),
        number(style.wordSpacing),
        colour(style.color),
        colour(style.backgroundColor),
        number(width),
        text,
    };
    return parts.join(u'\t');
}

// The tallest part of a sample drawn to load its glyphs: the lines below it are rare, and
// load theirs when they are drawn.
constexpr int tallestScratch = 1024;

} // namespace

PreparedSamples::PreparedSamples(SampleFonts &fonts, int capacity)
    : m_fonts(fonts), m_samples(std::max(1, capacity))
{
}

PreparedSamples::Entry *PreparedSamples::entry(const SampleStyle &style, const QString &text,
                                               qreal width)
{
    const QString key = preparedKey(style, text, width);
    if (Entry *known = m_samples.object(key))
        return known;
    auto *made = new Entry(SampleLayout(style, &m_fonts));
    // Shaped now, at the width it is drawn at.
    made->layout.size(text, width);
    m_samples.insert(key, made);
    return made;
}

const SampleLayout &PreparedSamples::layout(const SampleStyle &style, const QString &text,
                                            qreal width)
{
    return entry(style, text, width)->layout;
}

bool PreparedSamples::isPrepared(const SampleStyle &style, const QString &text, qreal width) const
{
    const Entry *known = m_samples.object(preparedKey(style, text, width));
    return known && known->drawnAtRatio > 0;
}

void PreparedSamples::setCapacity(int capacity)
{
    m_samples.setMaxCost(std::max(1, capacity));
}

void PreparedSamples::prepare(const SampleStyle &style, const QString &text, qreal width,
                              qreal devicePixelRatio)
{
    Entry *prepared = entry(style, text, width);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    if (prepared->drawnAtRatio == ratio)
        return;
    const QSizeF size = prepared->layout.size(text, width);
    const QSize pixels(std::max(1, int(std::ceil(width * ratio))),
                       std::clamp(int(std::ceil(size.height() * ratio)), 1, tallestScratch));
    // Made for the one sample and let go: kept, it would hold the largest sample's pixels.
    QImage scratch(pixels, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    QPainter painter(&scratch);
    prepared->layout.paint(painter, QRectF(QPointF(0, 0), QSizeF(width, pixels.height() / ratio)),
                           text);
    painter.end();
    prepared->drawnAtRatio = ratio;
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
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("sampleScrollBar"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->hide();
    m_scroll->setRange(0, 0);
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void StyleSampleView::setSampleStyle(const SampleStyle &style)
{
    if (style == m_layout.style())
        return;
    m_layout = SampleLayout(style);
    updateScrollBar();
    updateGeometry();
    update();
}

void StyleSampleView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateScrollBar();
    updateGeometry();
    update();
}

QRectF StyleSampleView::sampleRect() const
{
    const QRectF page = pageRect();
    const qreal width = std::max(qreal(0), page.width() - 2 * pageMargin);
    const qreal height = m_layout.size(m_text, width).height();
    return QRectF(page.left() + pageMargin, page.top() + pageMargin - m_scroll->value(), width,
                  height);
}

QRect StyleSampleView::pageRect() const
{
    QRect page = contentsRect();
    if (!m_scroll->isHidden())
        page.setRight(m_scroll->geometry().left() - 1);
    return page;
}

void StyleSampleView::updateScrollBar()
{
    const QRect page = contentsRect();
    const auto overflow = [this](const QRect &inside) {
        const qreal width = std::max(qreal(0), qreal(inside.width()) - 2 * pageMargin);
        const int height = int(std::ceil(m_layout.size(m_text, width).height())) + 2 * pageMargin;
        return height - inside.height();
    };
    // The bar takes its width from the page only when the sample needs it.
    if (overflow(page) <= 0) {
        m_scroll->hide();
        m_scroll->setRange(0, 0);
        return;
    }
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    m_scroll->setGeometry(page.right() + 1 - bar, page.top(), bar, page.height());
    QRect beside = page;
    beside.setRight(page.right() - bar);
    m_scroll->setRange(0, std::max(0, overflow(beside)));
    m_scroll->setPageStep(std::max(1, page.height()));
    m_scroll->setSingleStep(std::max(1, fontMetrics().height()));
    m_scroll->show();
}

void StyleSampleView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateScrollBar();
}

void StyleSampleView::wheelEvent(QWheelEvent *event)
{
    if (m_scroll->isHidden()) {
        QFrame::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_scroll, event);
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
    const QRect page = pageRect();
    painter.fillRect(page, Qt::white);
    painter.setClipRect(page);
    m_layout.paint(painter, sampleRect(), m_text);
}

} // namespace orvanta::ui
