#pragma once
#include "layers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// Every window, menu and message box of the program shows its text at this size: legible
// at 96 dpi (about 11 pixels), and the same everywhere.
inline constexpr qreal programPointSize = 8.0;

// The program's font for menus and message boxes, which take the application's font.
inline QFont programFont(QFont font)
{
    font.setPointSizeF(programPointSize);
    return font;
}

// Gives the application font, which menus and message boxes take, the program's size.
inline void useProgramFont()
{
    QApplication::setFont(programFont(QApplication::font()));
}

// Sets the program's size on the window. Where the window's face is too wide at that size
// for every caption to be fully visible in the place the window's layout gives it, the
// condensed member of the family is used instead, at the same size.
inline void fitCaptionFont(QWidget *window, const std::function<bool()> &allCaptionsFit)
{
    QFont font = programFont(window->font());
    window->setFont(font);
    if (allCaptionsFit())
        return;
    font.setStretch(QFont::Condensed);
    window->setFont(font);
}

// True when the text, drawn in the widget's font, fits into the given width.
inline bool textFits(const QWidget *w, const QString &text, int width)
{
    QString shown = text;
    shown.remove(u'&');
    return w->fontMetrics().horizontalAdvance(shown) <= width;
}

// True when the caption of the control fits the rectangle that the layout gives it:
// buttons, check boxes and option buttons with their indicator, labels on as many lines
// as their height holds, a frame's title within its width.
inline bool captionFits(const QWidget *w, const QRect &r)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap())
            return label->heightForWidth(r.width()) <= r.height();
        return textFits(label, label->text(), r.width() - 2) &&
               label->fontMetrics().height() <= r.height();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->sizeHint().width() <= r.width() &&
               button->fontMetrics().height() <= r.height();
    if (const auto *group = qobject_cast<const QGroupBox *>(w))
        return textFits(group, group->title(),
                        r.width() - 2 * group->fontMetrics().averageCharWidth());
    return true;
}

} // namespace orvanta::ui
