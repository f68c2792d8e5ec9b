#pragma once

#include "korvel/editor/editor_state.h"
#include "korvel/editor/text_store.h"

#include <cstdint>
#include <string_view>

namespace korvel {

class Console;

// Where the cursor stands; the caller keeps it between editor calls.
struct EditPosition {
    int col = 1;
    int row = 1;
    int lineNo = 1;
};

// editText: the full-screen editor in the current window of the console.
// `lines` may be none (an empty line is made). Returns on Esc or ^K D with
// the cursor line stored and the position updated. The main program passes
// width 75, height 18 and the status row on.
void editText(Console& console, EditorState& state, TextLine*& lines, EditPosition& position, int width, int height,
              bool showStatus);

// The characters words are made of for word movement, ^T and whole-word
// search: digits, ASCII letters and the German letters of code page 437.
bool isWordChar(std::uint8_t ch);

// The memory-full condition: the largest free block is below 1000 bytes.
bool memoryFull(const TextHeap& heap);

} // namespace korvel

namespace korvel {
// lastMatchBefore: the start column of the last match (overlapping ones
// included) whose last character lies at or before `column`; 0 for none.
int lastMatchBefore(std::string_view pattern, std::string_view text, int column, bool ignoreCase);
} // namespace korvel
