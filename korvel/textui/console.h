#pragma once

#include "clock/clock.h"
#include "korvel/textui/display.h"
#include "korvel/textui/edit_field.h"
#include "korvel/textui/key_event.h"
#include "korvel/textui/keyboard.h"
#include "korvel/textui/screen.h"
#include "korvel/textui/window_stack.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvel {

// The text-mode machine the workbench runs on: screen, keyboard, window
// stack, clock, and the program-wide input records of key reading and the
// line-input field. One instance for the whole run; every screen of the
// workbench takes it.
//
//   program: NcursesTerminal terminal; terminal.start(); kubel::SteadyClock clock;
//            Console console(clock, terminal, &terminal);
//   tests:   kubel::ManualClock clock; ScriptedKeys keys(&clock);
//            Console console(clock, keys);   // headless: read console.screen()
class Console {
public:
    // Without a display the console is headless: tests read the cells.
    Console(kubel::Clock& clock, KeySource& keys, Display* display = nullptr);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    Screen& screen() { return screen_; }
    Keyboard& keyboard() { return keyboard_; }
    WindowStack& windows() { return windows_; }
    kubel::Clock& clock() { return clock_; }

    // A timed delay of the DOS program: a sleeping wait of at least `ms`
    // milliseconds on the clock. The display is brought up to date first
    // and keys typed meanwhile are kept.
    void delay(std::uint32_t ms);

    // True when no key will come any more: the key source has run dry (a
    // script's end, a terminal gone) and nothing typed waits.
    bool keysRunDry();

    // Shows the screen on the display now; true when it had changed since
    // the last refresh.
    bool refresh();

    // For polling loops: true when the screen changed since the last call.
    // Changes are shown once they have stood for kLiveRefreshMs, so that
    // long output (a compile listing) stays visible while a redraw that is
    // finished within a moment (the editor's rows) reaches the terminal
    // only once, complete.
    bool refreshWhilePolling();
    static constexpr std::uint32_t kLiveRefreshMs = 20;

    // Ending at once (a signal, or Ctrl-C at the too-small notice): the
    // save hooks of the screens that hold work not yet in the text (the
    // editor's cursor line) run, newest first, then the handler, which
    // saves the text, gives the terminal back and ends the program. It is
    // called from a key wait, never from a signal handler.
    void setEndHandler(std::function<void(int reason)> handler) { endHandler_ = std::move(handler); }
    void pushSaveHook(std::function<void()> hook) { saveHooks_.push_back(std::move(hook)); }
    void popSaveHook() { saveHooks_.pop_back(); }

    // Second code of a key that readKeyCode turns into two codes; 0 empty.
    std::uint8_t pendingKey = 0;
    // Settings and result of editField, set once at start.
    FieldSettings field;

private:
    void endNow(int reason);

    kubel::Clock& clock_;
    Display* display_;
    Screen screen_;
    Keyboard keyboard_;
    WindowStack windows_;
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
    std::uint64_t polledRevision_ = ~std::uint64_t{0};
    bool pendingShow_ = false;
    std::uint32_t pendingSince_ = 0;
    std::function<void(int)> endHandler_;
    std::vector<std::function<void()>> saveHooks_;
};

// Registers a save hook for as long as a screen runs.
class SaveOnEnd {
public:
    SaveOnEnd(Console& console, std::function<void()> hook) : console_(console)
    {
        console_.pushSaveHook(std::move(hook));
    }
    ~SaveOnEnd() { console_.popSaveHook(); }
    SaveOnEnd(const SaveOnEnd&) = delete;
    SaveOnEnd& operator=(const SaveOnEnd&) = delete;

private:
    Console& console_;
};

} // namespace korvel
