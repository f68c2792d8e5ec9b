#pragma once

#include <cstring>

// Byte strings that are not UTF-8, shared by the tests of every reader that
// decodes UTF-8 (the code pages, setup's names). Every byte of each case
// is malformed on its own: a reader that takes any of them as a character
// (an overlong "/" as a folder separator, an overlong "A" as a letter) is
// wrong.
struct MalformedUtf8 {
    const char* bytes;
    const char* what;
    std::size_t length() const { return std::strlen(bytes); }
};

inline constexpr MalformedUtf8 kMalformedUtf8[] = {
    {"\xFF", "a byte that leads nothing"},
    {"\x80", "a stray continuation byte"},
    {"\xC3", "cut short"},
    {"\xC0\x80", "overlong NUL"},
    {"\xC0\xAF", "overlong slash"},
    {"\xC1\x81", "overlong A"},
    {"\xE0\x80\xAF", "overlong slash in three bytes"},
    {"\xED\xA0\x80", "surrogate"},
    {"\xF4\x90\x80\x80", "beyond U+10FFFF"},
    {"\xF8\x88\x80\x80\x80", "five-byte form"},
};
