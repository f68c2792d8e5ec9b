#pragma once

#include "korvel/textui/heap_text.h"

#include <string_view>

namespace korvel {

// One line of the source text: its heap text of 0 to 255 characters (code
// page 437) and its neighbours in the doubly linked list.
struct TextLine {
    HeapText text;
    TextLine* next = nullptr;
    TextLine* previous = nullptr;
};

// insertLineAfter: makes a new line owning `text` and links it after
// `line`; with `line` none the new line is a one-line list. `line` then
// designates the new line. False (nothing changed) when no node can be had.
bool insertLineAfter(HeapText text, TextLine*& line);

// removeLine: unlinks the line, releases it and sets the reference to none.
// Keeping the list's first-line reference right is the caller's task.
void removeLine(TextLine*& line);

// freeText: releases every line of the list; the list becomes none.
void freeText(TextLine*& first);

int countLines(const TextLine* first);

// The list a text owns between editor calls: freed with its owner.
class SourceText {
public:
    SourceText() = default;
    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;
    ~SourceText() { freeText(first); }

    // Replaces the text by `lines` (which may be none); the old one is freed.
    void replace(TextLine* lines)
    {
        freeText(first);
        first = lines;
    }

    TextLine* first = nullptr;
};

} // namespace korvel
