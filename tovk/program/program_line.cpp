/*
 * Counts the tabs that carry a line's nesting and builds display texts from lines, leaving the
 * stored line unchanged.
 */
#include "tovk/program/program_line.h"

#include "tovk/program/keyword_match.h"

#include <algorithm>
#include <cstdio>

namespace tovk {

int lineDepth(std::string_view line)
{
    return static_cast<int>(std::count(line.begin(), line.end(), '\t'));
}

int decisionIndentation(std::string_view line)
{
    int tabs = 0;
    for (const char c : line) {
        // Compared as unsigned, so that a byte such as 0xE4 ends the indentation instead of
        // counting as negative.
        if (static_cast<unsigned char>(c) >= 33) break;
        if (c == '\t') ++tabs;
    }
    return tabs;
}

std::string numberedLineText(int index, std::string_view line)
{
    // The longest int takes 11 characters, which with two blanks and the terminator makes 14.
    char number[16];
    std::snprintf(number, sizeof number, "%5d  ", index);
    std::string text = number;
    text += behindIndentation(line);
    return text;
}

std::string indentedLineText(std::string_view line)
{
    std::string text;
    text.reserve(line.size() + 8);
    for (char c : line) {
        if (c == '\t')
            text += "  ";
        else
            text += c;
    }
    return text;
}

} // namespace tovk
