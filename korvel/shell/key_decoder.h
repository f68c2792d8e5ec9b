#pragma once

#include "korvel/shell/key_event.h"

#include <map>
#include <optional>
#include <string_view>

namespace korvel {

// Turns what ncurses' get_wch delivers (a character, or a KEY_ code with
// isKeyCode) into PC key events. The Ctrl forms of the cursor keys have no
// fixed KEY_ codes; the terminal registers the codes its terminfo gives the
// extended names (kLFT5 ...) with addNamedKey.
class KeyDecoder {
public:
    KeyDecoder();

    // Registers the key code that the terminal uses for a terminfo extended
    // name such as "kLFT5"; unknown names are ignored.
    void addNamedKey(std::string_view name, int keyCode);

    // The PC key, or nullopt for input without a PC key (KEY_RESIZE,
    // mouse, characters outside code page 437).
    std::optional<KeyEvent> decode(int value, bool isKeyCode) const;

    // The extended names with the scan code they stand for.
    static const std::map<std::string_view, std::uint8_t>& namedKeys();

private:
    std::map<int, KeyEvent> keyCodes_;
};

} // namespace korvel
