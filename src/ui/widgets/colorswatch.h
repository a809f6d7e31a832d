#pragma once

#include "csscolor.h"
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

// A colour swatch: shows one colour as its fill and reports clicks while enabled. It shows
// a colour as the preview draws it: one with alpha over a chequer, and one that only the
// page decides (currentcolor, a variable, a system colour) hatched, never as a colour of
// its own.
class ColorSwatch : public QFrame
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    // The opaque colour value the swatch holds; for a colour the page decides, the value
    // it held before.
    ColorValue colorValue() const { return m_value; }
    // From 0 (transparent) to 255 (opaque).
    int alpha() const { return m_alpha; }
    // True while the swatch shows a colour that only the page or the browser decides.
    bool pageDecides() const { return m_pageDecides; }
    // An opaque colour.
    void setColorValue(ColorValue value);
    void setColorValue(ColorValue value, int alpha);
    // A colour as CSS reads it.
    void setCssColor(const CssColor4::Color &color);

    static QColor toQColor(ColorValue value);
    static QColor toQColor(ColorValue value, int alpha);
    static ColorValue fromQColor(const QColor &color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setPageDecides(bool pageDecides, const QString &why);

    ColorValue m_value = 0;
    int m_alpha = 255;
    bool m_pageDecides = false;
};

} // namespace orvanta::ui
