#pragma once

#include "clock/clock.h"
#include "korvel/textui/key_event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace korvel {

// The BIOS keyboard: a queue of keys filled from a KeySource. Waiting blocks
// in the source (the terminal waits in poll) or, for a source that cannot
// block, sleeps in short slices on the clock, so no core is burnt and tests
// with a manual clock never sleep.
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
    // When the source asks to end the program, the end handler runs.
    void collect();

    // Blocks until a key may be there or `descriptor` has input, at most
    // `timeoutMs` (-1: no limit); true at once while keys wait. False when
    // the source cannot wait (the caller sleeps a slice on its clock).
    bool waitForInput(int timeoutMs, int descriptor = -1);

    // Where pasted text goes (keys of a bracketed paste): dropped (menus,
    // the file box, questions: pasted letters must not choose anything),
    // typed into a text, or typed into a field, where a line break ends the
    // field and the rest of that paste is dropped.
    enum class PasteTarget { Drop, Text, Field };
    PasteTarget pasteTarget() const { return pasteTarget_; }
    void setPasteTarget(PasteTarget target) { pasteTarget_ = target; }

    // Called with the source's end request (a signal number or
    // KeySource::kEndByUser) when it asks to end the program; the handler
    // does not return. Without one the source simply runs dry.
    void setEndHandler(std::function<void(int)> handler) { endHandler_ = std::move(handler); }

    bool exhausted() const { return source_.exhausted(); }
    bool hasQueuedKeys() const { return secondCode_.has_value() || !queue_.empty(); }

    static constexpr std::uint32_t kWaitSliceMs = 10;
    static constexpr std::uint32_t kIdlePollSliceMs = 1;

private:
    KeyEvent waitForKey();
    void dropRefusedPaste();
    KeyEvent take();

    KeySource& source_;
    kubel::Clock& clock_;
    std::function<bool(bool waiting)> refresh_;
    std::deque<KeyEvent> queue_;
    std::optional<std::uint8_t> secondCode_;
    PasteTarget pasteTarget_ = PasteTarget::Drop;
    std::uint8_t endedPaste_ = 0; // a paste cut off by a line break in a field
    std::function<void(int)> endHandler_;
};

// Sets where pasted text goes while a screen runs, and back afterwards.
class PasteScope {
public:
    PasteScope(Keyboard& keyboard, Keyboard::PasteTarget target) : keyboard_(keyboard), before_(keyboard.pasteTarget())
    {
        keyboard_.setPasteTarget(target);
    }
    ~PasteScope() { keyboard_.setPasteTarget(before_); }
    PasteScope(const PasteScope&) = delete;
    PasteScope& operator=(const PasteScope&) = delete;

private:
    Keyboard& keyboard_;
    Keyboard::PasteTarget before_;
};

} // namespace korvel
