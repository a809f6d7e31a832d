#pragma once

#include <QFont>
#include <QWidget>

#include <functional>

// Picks the largest point size of the widget's font, from 9 points down, at which
// every caption of the window is fully visible, and sets it on the window.
inline void fitCaptionFont(QWidget *window, const std::function<bool()> &allCaptionsFit)
{
    QFont font = window->font();
    for (qreal size = 9.0; size >= 6.0; size -= 0.5) {
        font.setPointSizeF(size);
        window->setFont(font);
        if (allCaptionsFit())
            return;
    }
}

// True when the text, drawn in the widget's font, fits into the given width.
inline bool textFits(const QWidget *w, const QString &text, int width)
{
    QString shown = text;
    shown.remove(u'&');
    return w->fontMetrics().horizontalAdvance(shown) <= width;
}
