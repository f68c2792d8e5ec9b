#include "tovk/dialogs/key_state.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace tovk {

KeyStateFilter::KeyStateFilter(QObject* parent) : QObject(parent) {}

bool KeyStateFilter::isCtrlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void KeyStateFilter::discardPendingKeys()
{
    discarding_ = true;
    QCoreApplication::processEvents();
    discarding_ = false;
}

bool KeyStateFilter::countsAsKeyPress(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return false;
    default: return true;
    }
}

bool KeyStateFilter::isCountedKeyDown() const
{
    return std::any_of(held_.begin(), held_.end(), [](const HeldKey& k) { return k.counted && !k.ignored; });
}

void KeyStateFilter::ignoreHeldKeysUntilReleased()
{
    for (HeldKey& k : held_) k.ignored = true;
}

KeyStateFilter::HeldKey* KeyStateFilter::findHeld(const QKeyEvent& key)
{
    // The scan code names the key itself; the key code can change with the
    // modifiers between press and release ("1" pressed, "!" released).
    const quint32 scanCode = key.nativeScanCode();
    const auto it = std::find_if(held_.begin(), held_.end(), [&](const HeldKey& k) {
        return scanCode != 0 ? k.scanCode == scanCode : k.key == key.key();
    });
    return it == held_.end() ? nullptr : &*it;
}

bool KeyStateFilter::recordPress(const QKeyEvent& key)
{
    HeldKey* held = findHeld(key);
    if (key.isAutoRepeat() && held && held->ignored) return true;
    if (!key.isAutoRepeat()) {
        const bool counted = countsAsKeyPress(key.key());
        if (held)
            *held = {key.nativeScanCode(), key.key(), counted, false}; // its release went astray
        else
            held_.push_back({key.nativeScanCode(), key.key(), counted, false});
        if (counted) ++keyPresses_;
    }
    if (key.key() == Qt::Key_Escape) {
        escapeDown_ = true;
    }
    return false;
}

bool KeyStateFilter::recordRelease(const QKeyEvent& key)
{
    HeldKey* held = findHeld(key);
    const bool ignored = held && held->ignored;
    if (key.isAutoRepeat()) // the release between two repeats
        return ignored;
    if (held) held_.erase(held_.begin() + (held - held_.data()));
    if (key.key() == Qt::Key_Escape) escapeDown_ = false;
    return ignored;
}

bool KeyStateFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) {
        escapeDown_ = false; // the releases go to another program
        held_.clear();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // A key event that a widget ignores is offered to its parents; count it
    // only at the first widget that sees it.
    if (!watched->isWidgetType()) return discarding_;
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (event == lastEvent_ && type == lastType_ && key->timestamp() == lastTimestamp_ && lastReceiver_ &&
        lastReceiver_ != widget && widget->isAncestorOf(lastReceiver_))
        return discarding_;
    lastEvent_ = event;
    lastType_ = type;
    lastTimestamp_ = key->timestamp();
    lastReceiver_ = widget;

    if (discarding_) {
        // Dropped, but a release still ends the key's hold.
        if (type == QEvent::KeyRelease) recordRelease(*key);
        return true;
    }
    return type == QEvent::KeyPress ? recordPress(*key) : recordRelease(*key);
}

} // namespace tovk
