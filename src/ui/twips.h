#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// Window layouts are given in twips: 1440 twips make one inch at the screen's logical
// resolution.
namespace Twips {

inline int toPixelsX(const QWidget *w, int twips)
{
    return qRound(twips * w->logicalDpiX() / 1440.0);
}

inline int toPixelsY(const QWidget *w, int twips)
{
    return qRound(twips * w->logicalDpiY() / 1440.0);
}

inline QRect toPixels(const QWidget *w, const QRect &twips)
{
    const int left = toPixelsX(w, twips.left());
    const int top = toPixelsY(w, twips.top());
    // Right and bottom edges are converted too, so that neighbours stay flush.
    const int right = toPixelsX(w, twips.left() + twips.width());
    const int bottom = toPixelsY(w, twips.top() + twips.height());
    return QRect(left, top, right - left, bottom - top);
}

} // namespace Twips

// One control of a window's layout table: its object name, caption and rectangle in twips.
struct ControlPlace
{
    QString name;
    QString caption;
    QRect twips;
};
