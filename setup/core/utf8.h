#pragma once

#include <cstddef>
#include <string_view>

namespace setup {

// One character of UTF-8 text that may be malformed (file names on Linux
// are bytes): a malformed byte counts as a character of its own, so any
// name can be read to its end. The decoding itself is the kit's one
// decoder (kubel::codepage::nextUtf8): overlong forms, surrogates and code
// points above U+10FFFF are malformed.
struct Utf8Character {
    char32_t codePoint = 0; // the byte itself when malformed
    std::size_t length = 1;
    bool wellFormed = true;
};

Utf8Character utf8CharacterAt(std::string_view text, std::size_t at);

} // namespace setup
