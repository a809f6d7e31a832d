#include "colorswatch.h"
#include "layers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

ColorSwatch::ColorSwatch(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColorValue(ColorValue value)
{
    m_value = value & 0xFFFFFF;
    update();
}

QColor ColorSwatch::toQColor(ColorValue value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ColorValue ColorSwatch::fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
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
    painter.fillRect(inside, toQColor(m_value));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
    }
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent *event)
{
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
