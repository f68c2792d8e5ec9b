/*
 * Decodes the character that starts at a given byte, which must lie inside the text, and falls
 * back to a single byte when the sequence is broken.
 */
#include "setup/core/utf8.h"

namespace setup {

Utf8Character utf8CharacterAt(std::string_view text, std::size_t at)
{
    const unsigned char first = static_cast<unsigned char>(text[at]);
    const int extra = first >= 0xF8   ? -1
                      : first >= 0xF0 ? 3
                      : first >= 0xE0 ? 2
                      : first >= 0xC0 ? 1
                      : first >= 0x80 ? -1
                                      : 0;
    if (extra == 0) return {first, 1, true};
    if (extra < 0) return {first, 1, false};
    // The mask keeps the payload bits of the lead byte. E2 82 AC has two extra bytes, so the mask
    // is 0F and the result is 20AC.
    char32_t codePoint = first & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // A cut-off or broken sequence uses up only its first byte, so the bytes after it are read
        // again as characters of their own.
        if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return {first, 1, false};
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    return {codePoint, static_cast<std::size_t>(extra) + 1, true};
}

} // namespace setup
