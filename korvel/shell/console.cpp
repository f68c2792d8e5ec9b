/*
 * Shows the screen when its revision has moved on, and goes on doing so, while also queueing keys,
 * for as long as a delay runs.
 */
#include "korvel/shell/console.h"

namespace korvel {

Console::Console(kubel::Clock& clock, KeySource& keys, Display* display)
    : clock_(clock), display_(display), keyboard_(keys, clock, [this] { return refresh(); }),
      windows_(screen_)
{
}

bool Console::refresh()
{
    if (screen_.revision() == shownRevision_)
        return false;
    shownRevision_ = screen_.revision();
    if (display_)
        display_->show(screen_);
    return true;
}

void Console::delay(std::uint32_t ms)
{
    refresh();
    std::uint32_t start = clock_.milliseconds();
    while (clock_.elapsedSince(start) < ms) {
        // Short slices let keys and output be served meanwhile: delay(25) sleeps 10, 10 and 5 ms
        // if each sleep is exact.
        std::uint32_t left = ms - clock_.elapsedSince(start);
        clock_.sleepMilliseconds(left < Keyboard::kWaitSliceMs ? left : Keyboard::kWaitSliceMs);
        keyboard_.collect();
        refresh();
    }
}

} // namespace korvel
