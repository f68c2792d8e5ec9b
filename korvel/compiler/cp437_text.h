#pragma once

#include "codepage/codepage.h"

#include <string>
#include <string_view>

namespace korvel {

// A byte that starts or continues a word: anything above the blank.
inline bool isVisible(char c)
{
    return static_cast<unsigned char>(c) > 32;
}

// Appends `c` in upper case (a to z only) while the field is shorter than
// `limit`.
inline void appendLimited(std::string& field, char c, std::size_t limit)
{
    if (field.size() < limit) field.push_back(kubel::codepage::asciiUpper(c));
}

} // namespace korvel
