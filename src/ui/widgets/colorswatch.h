#pragma once

#include "fieldconversions.h"
#include "layers.h"

#include <QColor>
#include <QFrame>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// A colour swatch: shows one colour value as its fill and reports clicks while enabled.
class ColorSwatch : public QFrame
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    ColorValue colorValue() const { return m_value; }
    void setColorValue(ColorValue value);

    static QColor toQColor(ColorValue value);
    static ColorValue fromQColor(const QColor &color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ColorValue m_value = 0;
};

} // namespace orvanta::ui
