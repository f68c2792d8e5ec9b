/*
 * Queues keys from the source and hands them out whole or, in readKey, as two halves. A half kept
 * in `secondCode_` goes out before anything queued, so both read methods test it before they call
 * waitForKey.
 */
#include "korvel/shell/keyboard.h"

#include <utility>

namespace korvel {

Keyboard::Keyboard(KeySource& source, kubel::Clock& clock, std::function<bool(bool waiting)> refresh)
    : source_(source), clock_(clock), refresh_(std::move(refresh))
{
}

void Keyboard::collect()
{
    while (auto key = source_.poll())
        queue_.push_back(*key);
}

bool Keyboard::keyPressed()
{
    if (secondCode_ || !queue_.empty())
        return true;
    collect();
    if (!queue_.empty())
        return true;
    bool changed = refresh_ ? refresh_(false) : false;
    if (!changed)
        clock_.sleepMilliseconds(kIdlePollSliceMs);
    return false;
}

KeyEvent Keyboard::waitForKey()
{
    collect();
    while (queue_.empty()) {
        // Asked only once the queue is empty, so the last keys are still delivered; after that
        // each wait ends with Esc instead of running forever.
        if (source_.exhausted())
            return escKey();
        if (refresh_)
            refresh_(true);
        clock_.sleepMilliseconds(kWaitSliceMs);
        collect();
    }
    KeyEvent key = queue_.front();
    queue_.pop_front();
    return key;
}

std::uint8_t Keyboard::readKey()
{
    if (secondCode_) {
        std::uint8_t code = *secondCode_;
        secondCode_.reset();
        return code;
    }
    KeyEvent key = waitForKey();
    // For the up arrow, {0, 0x48}, this call returns 0 and the next one 0x48.
    if (key.ch == 0)
        secondCode_ = key.scan;
    return key.ch;
}

KeyEvent Keyboard::readKeyEvent()
{
    if (secondCode_) {
        KeyEvent key{0, *secondCode_};
        secondCode_.reset();
        return key;
    }
    return waitForKey();
}

void Keyboard::discardPending()
{
    // Collecting first means that keys still at the source are dropped too.
    collect();
    queue_.clear();
    secondCode_.reset();
}

} // namespace korvel
