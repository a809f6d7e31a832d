/*
 * Free functions that keep no state between calls: one places a window, and the other two make
 * Enter act, either through an event filter on a button or through an action held by a view.
 */
#include "windowhelpers.h"
#include "layers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace WindowHelpers {

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        // move() takes the corner of the frame, not of the client area, so the centred frame's
        // corner goes in unchanged.
        window->move(frame.topLeft());
    }
}

bool pressFocusedButton(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the keypad carries KeypadModifier, which is masked out here; Ctrl+Enter and the
    // like pass through.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    // A held key clicks once; its repeats, like Enter on a disabled button, are eaten without a
    // click.
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    return true;
}

QAction *addModifyKey(QAbstractItemView *view, const QString &objectName)
{
    auto *modifyKey = new QAction(view);
    modifyKey->setObjectName(objectName);
    modifyKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    modifyKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The parent only settles ownership; the shortcut works in the view because the action is
    // added to it.
    view->addAction(modifyKey);
    return modifyKey;
}

} // namespace WindowHelpers

} // namespace orvanta::ui
