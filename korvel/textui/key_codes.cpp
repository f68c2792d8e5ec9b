/*
 * Reduces keyboard input to single WordStar codes. readKeyCode delivers a waiting second code
 * first, then reads a key and sends extended ones through translateScanCode. Console's pendingKey
 * carries the second code from one call to the next.
 */
#include "korvel/textui/key_codes.h"

#include "korvel/textui/console.h"

namespace korvel {

TranslatedKey translateScanCode(std::uint8_t scanCode)
{
    using namespace code;
    switch (scanCode) {
    case scan::kHome: return {kCtrlQ, kCtrlS};
    case scan::kUp: return {kCtrlE, 0};
    case scan::kPageUp: return {kCtrlR, 0};
    case scan::kLeft: return {kCtrlS, 0};
    case scan::kRight: return {kCtrlD, 0};
    case scan::kEnd: return {kCtrlQ, kCtrlD};
    case scan::kDown: return {kCtrlX, 0};
    case scan::kPageDown: return {kCtrlC, 0};
    case scan::kInsert: return {kCtrlV, 0};
    case scan::kDelete: return {kCtrlG, 0};
    case scan::kCtrlLeft: return {kCtrlA, 0};
    case scan::kCtrlRight: return {kCtrlF, 0};
    case scan::kCtrlEnd: return {kCtrlQ, kCtrlX};
    case scan::kCtrlPageDown: return {kCtrlQ, kCtrlC};
    case scan::kCtrlHome: return {kCtrlQ, kCtrlE};
    case scan::kCtrlPageUp: return {kCtrlQ, kCtrlR};
    default: return {0, 0};
    }
}

std::uint8_t readKeyCode(Console& console)
{
    // Must come before any reading, or another key would slip between ^Q and its second half.
    if (console.pendingKey != 0) {
        std::uint8_t code = console.pendingKey;
        console.pendingKey = 0;
        return code;
    }
    Keyboard& keyboard = console.keyboard();
    std::uint8_t ch = keyboard.readKey();
    if (ch != 0) return ch;
    // A 0 announces a scan code; if none is waiting, return instead of blocking on the next key.
    if (!keyboard.keyPressed()) return 0;
    TranslatedKey t = translateScanCode(keyboard.readKey());
    console.pendingKey = t.pending;
    return t.code;
}

} // namespace korvel
