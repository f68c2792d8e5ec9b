/*
 * Watches key events to follow Escape and count presses, and lets them pass except while
 * discardPendingKeys swallows them. One key press can reach eventFilter several times on its way
 * up the parents, so the last one counted is remembered.
 */
#include "tovk/shell/ui/key_state.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tovk {

KeyStateFilter::KeyStateFilter(QObject* parent) : QObject(parent) {}

bool KeyStateFilter::isCtrlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void KeyStateFilter::discardPendingKeys()
{
    discarding_ = true;
    // Other waiting events, such as timers and mouse clicks, are handled normally here, so their
    // handlers can run before this returns.
    QCoreApplication::processEvents();
    discarding_ = false;
}

bool KeyStateFilter::takeEscapePressed()
{
    // An Escape pressed and released between two calls is still reported, once.
    const bool pressed = escapePressed_;
    escapePressed_ = false;
    return pressed;
}

bool KeyStateFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) {
        escapeDown_ = false; // the release goes to another program
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (discarding_)
        return true;
    // A key event that a widget ignores is offered to its parents; count it
    // only at the first widget that sees it.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // lastReceiver_ stays at the first widget during propagation, so a key passed from a field to
    // its group and then to the dialog is skipped at both ancestors.
    if (event == lastEvent_ && type == lastType_ && key->timestamp() == lastTimestamp_ && lastReceiver_ &&
        lastReceiver_ != widget && widget->isAncestorOf(lastReceiver_))
        return false;
    lastEvent_ = event;
    lastType_ = type;
    lastTimestamp_ = key->timestamp();
    lastReceiver_ = widget;

    if (type == QEvent::KeyPress) {
        if (!key->isAutoRepeat())
            ++keyPresses_;
        // Repeats count here too, so a held Escape is reported again after takeEscapePressed has
        // cleared it.
        if (key->key() == Qt::Key_Escape) {
            escapeDown_ = true;
            escapePressed_ = true;
        }
    } else if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
        // A repeating key can send releases while it is still held, so only a release that is no
        // repeat ends the hold.
        escapeDown_ = false;
    }
    return false;
}

} // namespace tovk
