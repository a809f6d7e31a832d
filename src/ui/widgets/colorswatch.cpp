/*
 * Holds one colour, paints it as the fill of a sunken frame, and turns a left click or the space
 * key into the same signal. What the setters are given is reduced to three members: a 24-bit value
 * with red in the lowest byte, an alpha, and a flag for a colour that the page decides. Painting
 * goes by these members and the palette, and the flag wins over the value and the alpha.
 */
#include "colorswatch.h"
#include "layers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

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

constexpr QRgb chequerLight = 0xFFFFFFFF;
constexpr QRgb chequerDark = 0xFFCCCCCC;

} // namespace

ColorSwatch::ColorSwatch(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColorValue(ColorValue value)
{
    setColorValue(value, 255);
}

void ColorSwatch::setColorValue(ColorValue value, int alpha)
{
    m_value = value & 0xFFFFFF;
    m_alpha = std::clamp(alpha, 0, 255);
    // Ends any hatched state that an earlier CSS colour left, along with its tool tip; otherwise
    // the new value would be stored but not drawn.
    setPageDecides(false, QString());
    update();
}

void ColorSwatch::setCssColor(const CssColor4::Color &color)
{
    using Kind = CssColor4::Color::Kind;
    switch (color.kind) {
    case Kind::Rgb: {
        const auto channel = [](double value) {
            return int(std::lround(std::clamp(value, 0.0, 1.0) * 255));
        };
        // Full red with half green is 255 | 128 << 8, which is 0x0080FF. The call also clears the
        // flag and asks for the repaint, so this case returns rather than breaks.
        setColorValue(ColorValue(channel(color.red)) | ColorValue(channel(color.green)) << 8 |
                          ColorValue(channel(color.blue)) << 16,
                      channel(color.alpha));
        return;
    }
    case Kind::CurrentColor:
        setPageDecides(true, tr("currentcolor: the text's own colour, which the page decides"));
        break;
    case Kind::Contextual:
        setPageDecides(true, tr("A colour that only the page or the browser decides"));
        break;
    }
    update();
}

void ColorSwatch::setPageDecides(bool pageDecides, const QString &why)
{
    m_pageDecides = pageDecides;
    setToolTip(why);
}

QColor ColorSwatch::toQColor(ColorValue value)
{
    return toQColor(value, 255);
}

QColor ColorSwatch::toQColor(ColorValue value, int alpha)
{
    // The alpha must lie within 0 to 255, or QColor gives back an invalid colour; the member's own
    // alpha has been clamped by setColorValue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), alpha);
}

ColorValue ColorSwatch::fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The alpha of the colour is dropped, so a round trip through toQColor gives an opaque colour.
    return ColorValue(rgb.red()) | ColorValue(rgb.green()) << 8 | ColorValue(rgb.blue()) << 16;
}

void ColorSwatch::paintEvent(QPaintEvent *event)
{
    // The frame's own painter ends before this one begins.
    if (isEnabled())
        QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (!isEnabled()) {
        // A disabled swatch shows its colour as it is, black as black; its frame is drawn
        // flat and dimmed, halfway between the sunken frame's shadow and the window, as it
        // takes no clicks.
        const QColor shadow = palette().color(QPalette::Active, QPalette::Dark);
        const QColor window = palette().color(QPalette::Active, QPalette::Window);
        const QColor dimmed((shadow.red() + window.red()) / 2,
                            (shadow.green() + window.green()) / 2,
                            (shadow.blue() + window.blue()) / 2);
        const QRegion frame = QRegion(rect()).subtracted(QRegion(inside));
        for (const QRect &part : frame)
            painter.fillRect(part, dimmed);
    }
    if (m_pageDecides) {
        // No colour of its own: lines of the text colour over the base, as no value ever
        // draws.
        painter.fillRect(inside, palette().color(QPalette::Base));
        painter.fillRect(inside, QBrush(palette().color(QPalette::Text), Qt::BDiagPattern));
    } else {
        if (m_alpha < 255) {
            // What shows through a translucent colour: a light and a dark grey square.
            constexpr int square = 4;
            for (int y = inside.top(); y <= inside.bottom(); y += square) {
                for (int x = inside.left(); x <= inside.right(); x += square) {
                    // Squares are counted from the inner corner: at offsets 4 and 0 the sum is 1,
                    // so dark, and at 4 and 4 it is 2, so light.
                    const bool dark =
                        ((x - inside.left()) / square + (y - inside.top()) / square) % 2;
                    painter.fillRect(QRect(x, y, square, square).intersected(inside),
                                     QColor(dark ? chequerDark : chequerLight));
                }
            }
        }
        painter.fillRect(inside, toQColor(m_value, m_alpha));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom sides one pixel beyond the rectangle's size,
        // hence the smaller rectangle.
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
    }
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the swatch, after dragging off it, counts as no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void ColorSwatch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace orvanta::ui
