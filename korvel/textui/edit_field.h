#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace korvel {

class Console;

// Settings of the line-input field, global for the whole run.
struct FieldSettings {
    bool beepOn = true;                                  // FieldBeepOn: refused keys ring the bell
    std::bitset<256> terminators = defaultTerminators(); // FieldTerminators
    std::uint8_t lastKey = 0;                            // LastFieldKey: the code that ended the last field

    static std::bitset<256> defaultTerminators()
    {
        std::bitset<256> set;
        set.set(27);
        set.set(13);
        return set;
    }
};

// Word characters of the field: digits, ASCII letters, code page 437's
// accented letters 128..154 and ß (225).
bool isFieldWordChar(std::uint8_t ch);

// editField: edits `text` (code page 437) in place at the cursor of the
// current window, in a field of up to maxLen columns that ends before window
// column 80 (before the right edge of a narrower window). Returns when a code of console.field.terminators was read;
// the text is the edited text whatever the terminator, and console.field.lastKey tells which code ended the input.
void editField(Console& console, std::string& text, int maxLen);

} // namespace korvel
