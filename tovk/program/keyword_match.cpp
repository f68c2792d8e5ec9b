/*
 * Compares line starts with keywords byte by byte and steps over indentation, working on views
 * without copying text.
 */
#include "tovk/program/keyword_match.h"

#include "codepage/codepage.h"

#include <algorithm>

namespace tovk {

bool startsWithKeyword(std::string_view text, std::string_view keyword, std::size_t significant, LetterCase letterCase)
{
    // A count beyond the keyword's length is cut to it, so keyword[i] stays in range; a count of 0
    // matches any text.
    significant = std::min(significant, keyword.size());
    if (text.size() < significant) return false;
    for (std::size_t i = 0; i < significant; ++i) {
        auto a = static_cast<unsigned char>(text[i]);
        auto b = static_cast<unsigned char>(keyword[i]);
        if (letterCase == LetterCase::Either) {
            a = kubel::codepage::windows1252Upper(a);
            b = kubel::codepage::windows1252Upper(b);
        }
        if (a != b) return false;
    }
    return true;
}

std::string_view behindIndentation(std::string_view line)
{
    const auto start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

} // namespace tovk
