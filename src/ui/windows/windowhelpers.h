#pragma once
#include "layers.h"

class QAbstractItemView;
class QAction;
class QEvent;
class QObject;
class QString;
class QWidget;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// What several windows do alike.
namespace WindowHelpers {

// Moves the window, frame and all, to the middle of the primary screen's free area.
void centreOnScreen(QWidget *window);

// Enter on a focused button presses it, as Space does: true when event was such a key on
// watched, a button, which an event filter then eats.
bool pressFocusedButton(QObject *watched, QEvent *event);

// The view's own Enter key (without modifiers, in the view and its children), which
// modifies the current row as a double click does; the caller connects its triggered().
QAction *addModifyKey(QAbstractItemView *view, const QString &objectName);

} // namespace WindowHelpers

} // namespace orvanta::ui
