/*
 * Keeps the doubly linked list of text lines consistent while lines are added, removed, freed and
 * counted. Freeing and counting follow `next` only, so they must be given the first line.
 */
#include "korvel/editor/text_store.h"

#include <new>
#include <utility>

namespace korvel {

bool insertLineAfter(HeapText text, TextLine*& line)
{
    auto* node = new (std::nothrow) TextLine;
    if (!node) return false;
    node->text = std::move(text);
    if (line) {
        node->previous = line;
        node->next = line->next;
        // Done before `line->next` is overwritten: afterwards this expression would reach the new
        // node, not the old successor.
        if (line->next) line->next->previous = node;
        line->next = node;
    }
    line = node;
    return true;
}

void removeLine(TextLine*& line)
{
    if (!line) return;
    if (line->previous) line->previous->next = line->next;
    if (line->next) line->next->previous = line->previous;
    delete line;
    line = nullptr;
}

void freeText(TextLine*& first)
{
    while (first) {
        TextLine* next = first->next;
        delete first;
        first = next;
    }
}

int countLines(const TextLine* first)
{
    int n = 0;
    for (; first; first = first->next) ++n;
    return n;
}

} // namespace korvel
