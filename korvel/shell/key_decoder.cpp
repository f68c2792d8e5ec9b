/*
 * Maps what ncurses delivers to PC key events. The constructor fills a table from key codes to
 * events, addNamedKey adds the codes a terminal uses for Ctrl with the cursor keys, and decode
 * looks key codes up there, while characters are worked out by rule. A named key has to be
 * registered before decode meets its code, or the result is nullopt.
 */
#include "korvel/shell/key_decoder.h"

#include "codepage/codepage.h"

#include <ncurses.h>

namespace korvel {

namespace {

// Scan codes of the letter keys, a to z.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The switch comes first because Backspace, Tab and Enter (8, 9 and 13) lie inside the range 1 to
// 26, which otherwise means Ctrl with a letter. Ctrl-C arrives as 3 and gives {3, 0x2E}, with the
// scan code of the c key; a and A both give 0x1E, since the scan code tells the key and not the
// character.
KeyEvent characterKey(std::uint8_t ch)
{
    switch (ch) {
    case 8:
    case 127: return backspaceKey();
    case 9: return {9, scan::kTab};
    case 13: return enterKey();
    case 27: return escKey();
    default: break;
    }
    if (ch >= 1 && ch <= 26)
        return {ch, kLetterScan[ch - 1]};
    if (ch >= 'a' && ch <= 'z')
        return {ch, kLetterScan[ch - 'a']};
    if (ch >= 'A' && ch <= 'Z')
        return {ch, kLetterScan[ch - 'A']};
    return charKey(ch);
}

} // namespace

const std::map<std::string_view, std::uint8_t>& KeyDecoder::namedKeys()
{
    // Ctrl forms (5) and Ctrl-Shift forms (6) of xterm-like terminfo entries.
    static const std::map<std::string_view, std::uint8_t> names = {
        {"kLFT5", scan::kCtrlLeft},     {"kLFT6", scan::kCtrlLeft},
        {"kRIT5", scan::kCtrlRight},    {"kRIT6", scan::kCtrlRight},
        {"kHOM5", scan::kCtrlHome},     {"kHOM6", scan::kCtrlHome},
        {"kEND5", scan::kCtrlEnd},      {"kEND6", scan::kCtrlEnd},
        {"kPRV5", scan::kCtrlPageUp},   {"kPRV6", scan::kCtrlPageUp},
        {"kNXT5", scan::kCtrlPageDown}, {"kNXT6", scan::kCtrlPageDown},
        {"kUP5", scan::kCtrlUp},        {"kUP6", scan::kCtrlUp},
        {"kDN5", scan::kCtrlDown},      {"kDN6", scan::kCtrlDown},
        {"kIC5", scan::kCtrlInsert},    {"kIC6", scan::kCtrlInsert},
        {"kDC5", scan::kCtrlDelete},    {"kDC6", scan::kCtrlDelete},
    };
    return names;
}

KeyDecoder::KeyDecoder()
{
    // Several curses codes lead to one PC key, so a shifted cursor key acts like the plain one.
    // Back-tab goes in as an extended key with Tab's scan code, while plain Tab is character 9 in
    // characterKey.
    const std::pair<int, std::uint8_t> cursorKeys[] = {
        {KEY_UP, scan::kUp},         {KEY_SR, scan::kUp},
        {KEY_DOWN, scan::kDown},     {KEY_SF, scan::kDown},
        {KEY_LEFT, scan::kLeft},     {KEY_SLEFT, scan::kLeft},
        {KEY_RIGHT, scan::kRight},   {KEY_SRIGHT, scan::kRight},
        {KEY_HOME, scan::kHome},     {KEY_SHOME, scan::kHome},     {KEY_A1, scan::kHome},
        {KEY_END, scan::kEnd},       {KEY_SEND, scan::kEnd},       {KEY_C1, scan::kEnd},
        {KEY_PPAGE, scan::kPageUp},  {KEY_SPREVIOUS, scan::kPageUp}, {KEY_A3, scan::kPageUp},
        {KEY_NPAGE, scan::kPageDown}, {KEY_SNEXT, scan::kPageDown}, {KEY_C3, scan::kPageDown},
        {KEY_IC, scan::kInsert},     {KEY_SIC, scan::kInsert},
        {KEY_DC, scan::kDelete},     {KEY_SDC, scan::kDelete},
        {KEY_BTAB, scan::kTab},
    };
    for (auto [code, scanCode] : cursorKeys)
        keyCodes_[code] = extendedKey(scanCode);
    for (int n = 1; n <= 10; ++n)
        keyCodes_[KEY_F(n)] = extendedKey(static_cast<std::uint8_t>(scan::kF1 + n - 1));
    keyCodes_[KEY_F(11)] = extendedKey(scan::kF11);
    keyCodes_[KEY_F(12)] = extendedKey(scan::kF12);
    keyCodes_[KEY_BACKSPACE] = backspaceKey();
    keyCodes_[KEY_ENTER] = enterKey();
}

void KeyDecoder::addNamedKey(std::string_view name, int keyCode)
{
    auto it = namedKeys().find(name);
    // A later registration of the same key code replaces the earlier one, including an entry made
    // by the constructor.
    if (it != namedKeys().end() && keyCode > 0)
        keyCodes_[keyCode] = extendedKey(it->second);
}

std::optional<KeyEvent> KeyDecoder::decode(int value, bool isKeyCode) const
{
    // Key codes and characters overlap in number, so the flag has to decide: 259 is KEY_UP as a
    // key code but U+0103 as a character.
    if (isKeyCode) {
        auto it = keyCodes_.find(value);
        if (it == keyCodes_.end())
            return std::nullopt;
        return it->second;
    }
    if (value < 0)
        return std::nullopt;
    if (value == 0)
        return KeyEvent{0, 0x03}; // Ctrl-@, as the BIOS gives it
    if (value < 128)
        return characterKey(static_cast<std::uint8_t>(value));
    // The code page byte goes to charKey, not to characterKey, so that a symbol with a low number,
    // such as the heart at 3, would not be taken for a Ctrl key.
    auto byte = kubel::codepage::unicodeToCp437(static_cast<char32_t>(value));
    if (!byte)
        return std::nullopt;
    return charKey(*byte);
}

} // namespace korvel
