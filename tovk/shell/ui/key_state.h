#pragma once

#include "tovk/shell/device_link.h"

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
    // The event last counted and its receiver, to see through propagation.
    const QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};

} // namespace tovk
