/*
 * Keys move from the source into queue_ in collect, lose refused pasted ones at the front in
 * dropRefusedPaste, and leave through take. Each reader runs those steps in that order, so an
 * empty queue means no acceptable key has arrived.
 */
#include "korvel/textui/keyboard.h"

#include <utility>

namespace korvel {

Keyboard::Keyboard(KeySource& source, kubel::Clock& clock, std::function<bool(bool waiting)> refresh)
    : source_(source), clock_(clock), refresh_(std::move(refresh))
{}

void Keyboard::collect()
{
    while (auto key = source_.poll()) queue_.push_back(*key);
    if (const int reason = source_.endRequest(); reason != 0 && endHandler_) endHandler_(reason);
}

// Stops at the first typed or accepted key. Pasted keys behind it are judged once they reach the
// front, by the target then set.
void Keyboard::dropRefusedPaste()
{
    while (!queue_.empty() && queue_.front().paste != 0 &&
           (pasteTarget_ == PasteTarget::Drop || queue_.front().paste == endedPaste_))
        queue_.pop_front();
}

KeyEvent Keyboard::take()
{
    KeyEvent key = queue_.front();
    queue_.pop_front();
    if (key.paste != 0 && pasteTarget_ == PasteTarget::Field && key.ch == 13) endedPaste_ = key.paste;
    return key;
}

bool Keyboard::keyPressed()
{
    if (secondCode_) return true;
    collect();
    dropRefusedPaste();
    if (!queue_.empty()) return true;
    bool changed = refresh_ ? refresh_(false) : false;
    if (!changed) clock_.sleepMilliseconds(kIdlePollSliceMs);
    return false;
}

bool Keyboard::waitForInput(int timeoutMs, int descriptor)
{
    collect();
    dropRefusedPaste();
    if (secondCode_ || !queue_.empty()) return true;
    return source_.waitForInput(timeoutMs, descriptor);
}

KeyEvent Keyboard::waitForKey()
{
    for (;;) {
        collect();
        dropRefusedPaste();
        if (!queue_.empty()) return take();
        // Tested only after the queue is empty, so keys collected before the source ended are
        // still delivered.
        if (source_.exhausted()) return escKey();
        if (refresh_) refresh_(true);
        if (!source_.waitForInput(-1, -1)) clock_.sleepMilliseconds(kWaitSliceMs);
    }
}

std::uint8_t Keyboard::readKey()
{
    if (secondCode_) {
        std::uint8_t code = *secondCode_;
        secondCode_.reset();
        return code;
    }
    KeyEvent key = waitForKey();
    // Up arrives as {0, 0x48}: this call returns 0, the next returns 0x48 without touching the
    // queue.
    if (key.ch == 0) secondCode_ = key.scan;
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
    collect();
    queue_.clear();
    // Otherwise the next readKey would return half of a discarded key.
    secondCode_.reset();
}

} // namespace korvel
