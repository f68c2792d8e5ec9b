#pragma once

#include <cstdint>

namespace korvel {

class Console;

// Control codes of the WordStar key map. ^I and ^M are kTab and kEnter.
namespace code {
inline constexpr std::uint8_t kCtrlA = 1, kCtrlB = 2, kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kCtrlF = 6, kCtrlG = 7,
                              kCtrlH = 8, kTab = 9, kCtrlJ = 10, kCtrlK = 11, kCtrlL = 12, kEnter = 13, kCtrlN = 14,
                              kCtrlO = 15, kCtrlP = 16, kCtrlQ = 17, kCtrlR = 18, kCtrlS = 19, kCtrlT = 20, kCtrlU = 21,
                              kCtrlV = 22, kCtrlW = 23, kCtrlX = 24, kCtrlY = 25, kCtrlZ = 26, kEsc = 27;
} // namespace code

// readKeyCode: waits for a key and returns its code; the PC's extended keys
// become WordStar control codes (Home is ^Q, then ^S from console.pendingKey
// at the next call). 0 for a key without meaning.
std::uint8_t readKeyCode(Console& console);

// The code an extended key's scan code translates to, and the second code
// left in pendingKey (0 for none).
struct TranslatedKey {
    std::uint8_t code = 0;
    std::uint8_t pending = 0;
};
TranslatedKey translateScanCode(std::uint8_t scanCode);

} // namespace korvel
