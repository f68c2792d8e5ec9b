#pragma once

#include "korvel/textui/heap_text.h"

#include <cstdint>
#include <string>

namespace korvel {

// Option letters of find and replace.
struct SearchOptions {
    std::string letters;      // as typed, up to 32 characters
    bool ignoreCase = false;  // U
    bool wholeWords = false;  // W
    bool backwards = false;   // B
    bool global = false;      // G
    bool noQuestions = false; // N

    // Rebuilds the set from the letters; other characters are ignored.
    void parse();
};

enum class SearchKind { Find, Replace };

// The editor's records that last for the whole run of the program, from
// one editText call to the next: the mode, the search texts and options,
// and the heap the lines live on.
struct EditorState {
    TextHeap heap;

    bool insertMode = true;
    std::uint8_t repeatKey = 0;

    std::string searchText;  // up to 32 characters
    std::string replaceText; // up to 32 characters
    SearchOptions options;
    SearchKind lastSearchKind = SearchKind::Find;
    bool redrawAfterFind = true;

    // A file of which only a part (or nothing) could be loaded: ^K W, Save
    // and the work file must not write over it, or the rest would be lost.
    // Empty when none.
    std::string partlyLoadedFile;

    bool editingAllowed = true;    // false while a block is being marked
    bool redrawAfterInsert = true; // false only for the move's own insertion

    // Text rows drawn since the start, so that tests and benchmarks can see
    // how much a command redraws.
    std::uint64_t rowsDrawn = 0;
};

} // namespace korvel
