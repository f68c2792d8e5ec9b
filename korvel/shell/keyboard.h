#pragma once

#include "korvel/shell/key_event.h"

#include "clock/clock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace korvel {

// The BIOS keyboard: a queue of keys filled from a KeySource. Waiting polls
// the source in short sleeping slices on the clock, so no core is burnt and
// tests with a manual clock never sleep.
class Keyboard {
public:
    // `refresh(waiting)` keeps the display up to date: before each slice of
    // a wait (waiting true) it shows the screen; from keyPressed (false) it
    // tells whether the screen changed since the last poll and may show it.
    // keyPressed sleeps a short slice only when nothing changed, so a polling
    // loop does not spin while output between polls runs at full speed.
    Keyboard(KeySource& source, kubel::Clock& clock, std::function<bool(bool waiting)> refresh = {});

    // Crt form, as the DOS program read keys: readKey returns the character
    // code; for an extended key it returns 0 and keeps the scan code for the
    // next call. keyPressed is true while a key or that second code waits.
    bool keyPressed();
    std::uint8_t readKey();

    // BIOS form: the whole key. A second code left by readKey comes first,
    // as {0, scan}.
    bool keyAvailable() { return keyPressed(); }
    KeyEvent readKeyEvent();

    // Drops every key typed ahead.
    void discardPending();

    // Takes keys that have arrived at the source into the queue (called
    // while the program waits for other things, so keys are not lost).
    void collect();

    static constexpr std::uint32_t kWaitSliceMs = 10;
    static constexpr std::uint32_t kIdlePollSliceMs = 1;

private:
    KeyEvent waitForKey();

    KeySource& source_;
    kubel::Clock& clock_;
    std::function<bool(bool waiting)> refresh_;
    std::deque<KeyEvent> queue_;
    std::optional<std::uint8_t> secondCode_;
};

} // namespace korvel
