#pragma once

#include "tovk/shell/device_link.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace tovk {

// Application-wide record of the keyboard, installed on the application as
// an event filter: whether Ctrl or Escape is held now, and a count of key
// presses that lets callers ask "any key since then?". Also the link's host.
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
    // Escape was pressed since the last call; clears the record.
    bool takeEscapePressed();
    // Increases with every key press anywhere in the program.
    std::uint64_t keyPressCount() const { return keyPresses_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool escapeDown_ = false;
    bool escapePressed_ = false;
    bool discarding_ = false;
    std::uint64_t keyPresses_ = 0;
    // The event last counted, its time stamp and its receiver, to see
    // through propagation. Events are often made at the same address, so
    // the address alone does not tell a new key from one passed on.
    const QEvent* lastEvent_ = nullptr;
    std::uint64_t lastTimestamp_ = 0;
    QEvent::Type lastType_ = QEvent::None;
    QPointer<QWidget> lastReceiver_;
};

} // namespace tovk
