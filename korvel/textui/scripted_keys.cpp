/*
 * Queues keys in call order and hands out the front one once its time has come; without a clock,
 * at once.
 */
#include "korvel/textui/scripted_keys.h"

namespace korvel {

ScriptedKeys& ScriptedKeys::key(KeyEvent k, std::uint32_t atMs)
{
    script_.push_back({k, atMs});
    return *this;
}

ScriptedKeys& ScriptedKeys::text(std::string_view cp437)
{
    for (char c : cp437) {
        auto b = static_cast<std::uint8_t>(c);
        key(b == 13 ? enterKey() : b == 27 ? escKey() : b == 8 ? backspaceKey() : charKey(b));
    }
    return *this;
}

std::optional<KeyEvent> ScriptedKeys::poll()
{
    if (script_.empty()) return std::nullopt;
    // Only the front key's time counts: one for 0 behind one for 300 waits until 300.
    if (clock_ && clock_->milliseconds() < script_.front().atMs) return std::nullopt;
    KeyEvent k = script_.front().key;
    script_.pop_front();
    return k;
}

} // namespace korvel
