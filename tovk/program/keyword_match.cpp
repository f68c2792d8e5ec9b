#include "tovk/program/keyword_match.h"

#include <algorithm>

namespace tovk {

unsigned char upperWindows1252(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        return static_cast<unsigned char>(byte - 'a' + 'A');
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return static_cast<unsigned char>(byte - 0x20);
    return byte;
}

bool startsWithKeyword(std::string_view text, std::string_view keyword, std::size_t significant,
                       LetterCase letterCase)
{
    significant = std::min(significant, keyword.size());
    if (text.size() < significant)
        return false;
    for (std::size_t i = 0; i < significant; ++i) {
        auto a = static_cast<unsigned char>(text[i]);
        auto b = static_cast<unsigned char>(keyword[i]);
        if (letterCase == LetterCase::Either) {
            a = upperWindows1252(a);
            b = upperWindows1252(b);
        }
        if (a != b)
            return false;
    }
    return true;
}

std::string_view behindIndentation(std::string_view line)
{
    const auto start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

} // namespace tovk
