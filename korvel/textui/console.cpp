/*
 * Decides when the screen's cells reach the display, by comparing the screen's revision number
 * with the one shown last. The keyboard's callback leads to refresh when it waits and to
 * refreshWhilePolling otherwise, while delay refreshes by itself. A request to end also comes
 * through the keyboard and runs endNow.
 */
#include "korvel/textui/console.h"

namespace korvel {

Console::Console(kubel::Clock& clock, KeySource& keys, Display* display)
    : clock_(clock), display_(display),
      keyboard_(keys, clock, [this](bool waiting) { return waiting ? refresh() : refreshWhilePolling(); }),
      windows_(screen_)
{
    keyboard_.setEndHandler([this](int reason) { endNow(reason); });
}

void Console::endNow(int reason)
{
    // Without a handler the save hooks do not run either.
    if (!endHandler_) return;
    // A hook that reads keys must not start the end a second time.
    keyboard_.setEndHandler({});
    for (auto hook = saveHooks_.rbegin(); hook != saveHooks_.rend(); ++hook) (*hook)();
    endHandler_(reason);
}

bool Console::keysRunDry()
{
    return keyboard_.exhausted() && !keyboard_.keyPressed() && pendingKey == 0;
}

bool Console::refresh()
{
    pendingShow_ = false;
    polledRevision_ = screen_.revision();
    if (screen_.revision() == shownRevision_) return false;
    shownRevision_ = screen_.revision();
    if (display_) display_->show(screen_);
    return true;
}

bool Console::refreshWhilePolling()
{
    const std::uint64_t revision = screen_.revision();
    // Compared with the last poll, not with what was shown, so a change is reported once even
    // while its display is held back.
    const bool changed = revision != polledRevision_;
    polledRevision_ = revision;
    if (revision == shownRevision_) {
        pendingShow_ = false;
        return changed;
    }
    // The time runs from the first unshown change and later ones do not restart it, so steady
    // output still appears.
    if (!pendingShow_) {
        pendingShow_ = true;
        pendingSince_ = clock_.milliseconds();
    } else if (clock_.elapsedSince(pendingSince_) >= kLiveRefreshMs) {
        refresh();
    }
    return changed;
}

void Console::delay(std::uint32_t ms)
{
    refresh();
    std::uint32_t start = clock_.milliseconds();
    while (clock_.elapsedSince(start) < ms) {
        std::uint32_t left = ms - clock_.elapsedSince(start);
        // Keys typed meanwhile wake the wait, are kept, and it goes on.
        if (keyboard_.hasQueuedKeys() || !keyboard_.waitForInput(static_cast<int>(left)))
            clock_.sleepMilliseconds(left < Keyboard::kWaitSliceMs ? left : Keyboard::kWaitSliceMs);
        keyboard_.collect();
        refresh();
    }
}

} // namespace korvel
