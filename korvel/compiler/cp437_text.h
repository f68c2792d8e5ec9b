#pragma once

#include <string>
#include <string_view>

namespace korvel {

// Upper case for letters a to z only; every other byte stays as it is.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// A byte that starts or continues a word: anything above the blank.
inline bool isVisible(char c) { return static_cast<unsigned char>(c) > 32; }

inline void appendLimited(std::string& field, char c, std::size_t limit)
{
    if (field.size() < limit) field.push_back(upperAscii(c));
}

} // namespace korvel
