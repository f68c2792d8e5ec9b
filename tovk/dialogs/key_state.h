#pragma once

#include "tovk/device/device_link.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QKeyEvent;

namespace tovk {

// Application-wide record of the keyboard, installed on the application as
// an event filter: whether Ctrl or Escape is held now, which keys are held,
// and a count of key presses that lets callers ask "any key since then?".
// Also the link's host.
class KeyStateFilter : public QObject, public LinkHost {
    Q_OBJECT
public:
    explicit KeyStateFilter(QObject* parent = nullptr);

    // Whether Ctrl is held at this moment, asked of the window system.
    bool isCtrlDown() override;
    // Drops key events still waiting in the queue.
    void discardPendingKeys() override;

    // Escape is held (pressed and not yet released).
    bool isEscapeDown() const { return escapeDown_; }

    // Keys that count as a key press for a running program: every key but
    // Shift, Caps Lock, Num Lock and Scroll Lock (mouse buttons are no keys).
    static bool countsAsKeyPress(int qtKey);
    // Increases with every press of such a key anywhere in the program; a
    // key held down counts once, not at each repeat.
    std::uint64_t keyPressCount() const { return keyPresses_; }
    // Such a key is held now (and not set aside, see below).
    bool isCountedKeyDown() const;
    // The keys held now act no more until they are released: their repeats
    // and their release are dropped, and they no longer count as held. So a
    // key held to end a run does not go on to act in the window behind it.
    void ignoreHeldKeysUntilReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        quint32 scanCode; // 0 where the platform gives none
        int key;
        bool counted;
        bool ignored;
    };
    HeldKey* findHeld(const QKeyEvent& key);
    // Records the event; true when it is to be dropped.
    bool recordPress(const QKeyEvent& key);
    bool recordRelease(const QKeyEvent& key);

    bool escapeDown_ = false;
    bool discarding_ = false;
    std::uint64_t keyPresses_ = 0;
    std::vector<HeldKey> held_;
    // The event last counted, its time stamp and its receiver, to see
    // through propagation. Events are often made at the same address, so
    // the address alone does not tell a new key from one passed on.
    const QEvent* lastEvent_ = nullptr;
    std::uint64_t lastTimestamp_ = 0;
    QEvent::Type lastType_ = QEvent::None;
    QPointer<QWidget> lastReceiver_;
};

} // namespace tovk
