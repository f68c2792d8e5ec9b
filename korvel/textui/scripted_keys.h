#pragma once

#include "clock/clock.h"
#include "korvel/textui/key_event.h"

#include <cstdint>
#include <deque>
#include <string_view>

namespace korvel {

// Keys for tests: a script of keys, each available from a time on the
// clock (0: at once). At the end of the script the source is exhausted and
// waiting reads return Esc, so a test never hangs.
class ScriptedKeys final : public KeySource {
public:
    explicit ScriptedKeys(const kubel::Clock* clock = nullptr) : clock_(clock) {}

    ScriptedKeys& key(KeyEvent k, std::uint32_t atMs = 0);
    ScriptedKeys& ch(std::uint8_t c) { return key(charKey(c)); }
    ScriptedKeys& text(std::string_view cp437); // each byte a character key
    ScriptedKeys& extended(std::uint8_t scanCode) { return key(extendedKey(scanCode)); }
    ScriptedKeys& enter() { return key(enterKey()); }
    ScriptedKeys& esc() { return key(escKey()); }

    std::optional<KeyEvent> poll() override;
    bool exhausted() const override { return script_.empty(); }
    std::size_t remaining() const { return script_.size(); }

private:
    struct Timed {
        KeyEvent key;
        std::uint32_t atMs;
    };
    const kubel::Clock* clock_;
    std::deque<Timed> script_;
};

} // namespace korvel
