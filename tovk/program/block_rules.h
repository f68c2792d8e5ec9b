#pragma once

#include "tovk/program/program_line.h"

#include <string_view>
#include <vector>

namespace tovk {

// The rules that keep blocks ("Wiederhole" … "Bis", "Wenn" … "Sonst" …
// "EndeWenn") whole when lines are taken, pasted or deleted. They work on
// the line list by index; line 0 is the head line, the last the end line.
// Each group of rules has its own significant characters and case rule.

using ProgramLines = std::vector<ProgramLine>;

// Block line tests of selection, cut, copy, paste and block selection:
// case-insensitive, so that the end line "ENDE." passes as a decision end
// and is excluded by its position instead.
bool isLoopStart(std::string_view line);      // "Wiederhole", 3
bool isLoopEnd(std::string_view line);        // "Bis", 3
bool isDecisionStart(std::string_view line);  // "Wenn", 2
bool isDecisionMiddle(std::string_view line); // "Sonst", 3
bool isDecisionEnd(std::string_view line);    // "Ende", 3
bool isAnyBlockLine(std::string_view line);

// Whether the selected lines (ascending indices) may be copied or cut.
bool selectionMayBeTaken(const ProgramLines& lines, const std::vector<int>& selected);

// The depth that pasted lines take when pasted in front of line `at`.
int pasteTargetDepth(const ProgramLines& lines, int at);

// Shifts every pasted line by (targetDepth - tabs of the first line):
// tabs are put in front, or removed from the front (never more than the
// line has there).
void reindentPastedLines(std::vector<ProgramLine>& pasted, int targetDepth);

// What the Delete key does with line `c` (case-sensitive tests).
enum class DeleteAction {
    Nothing,            // head line, end line, no such line
    AskElse,            // "Sonst": ask first, then delete it alone
    DeleteLine,         // an ordinary line
    DeleteWithPrevious, // "Bis" or "EndeWenn" right behind its opening line
    DeleteWithNext,     // "Wiederhole" or "Wenn" right in front of its closing line
    LoopNotEmpty,       // refused: "Wiederhole-Bis-Struktur nicht leer"
    DecisionNotEmpty,   // refused: "Wenn-Dann-Sonst-Struktur nicht leer"
};
DeleteAction deleteAction(const ProgramLines& lines, int c);

// The lines that "select block" adds, starting from a "Wiederhole",
// "Sonst" or "EndeWenn" line `s` (the start line included), in the order
// visited. Any other line gives just `s`.
std::vector<int> blockLines(const ProgramLines& lines, int s);

// The depth of a command inserted in front of line `at` (at >= 1): the
// tabs of the line above, one more behind an opening "Wiederhole", "Wenn"
// or "Sonst" (exact, 3/2/3 characters).
int insertionDepth(const ProgramLines& lines, int at);

} // namespace tovk
