/*
 * Steps through text one character at a time, taking a single raw byte where the kit's decoder
 * finds no character.
 */
#include "setup/core/utf8.h"

#include "codepage/codepage.h"

namespace setup {

Utf8Character utf8CharacterAt(std::string_view text, std::size_t at)
{
    std::size_t next = at;
    if (const std::optional<char32_t> codePoint = kubel::codepage::nextUtf8(text, next))
        return {*codePoint, next - at, true};
    // The cast keeps a byte such as 0xE4 at 228 where char is signed; `at` must lie below
    // text.size().
    return {static_cast<unsigned char>(text[at]), 1, false};
}

} // namespace setup
