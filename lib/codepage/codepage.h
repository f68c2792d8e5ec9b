#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kubel::codepage {

// The two single-byte character sets of the system: Windows-1252 for tovk and
// setup, code page 437 for korvel. Every one of the 256 bytes maps to one
// Unicode character and back, so bytes survive a round trip through Unicode.
// Windows-1252's five unassigned bytes (81 8D 8F 90 9D) map to the C1
// controls of the same number, as Windows does; code page 437's 01..1F and
// 7F map to their screen glyphs (☺ ☻ ♥ … ⌂), 00 to U+0000; towards code
// page 437 the control characters U+0001..U+001F and U+007F are accepted as
// well and give their own bytes (tab, line ends).

char32_t windows1252ToUnicode(unsigned char byte);
std::optional<unsigned char> unicodeToWindows1252(char32_t ch);

char32_t cp437ToUnicode(unsigned char byte);
std::optional<unsigned char> unicodeToCp437(char32_t ch);

// The one UTF-8 decoder of the kit: the character at `pos` of `text`, with
// `pos` moved past it; nullopt for a malformed sequence (a stray or invalid
// lead byte, an overlong form, a surrogate, beyond U+10FFFF, cut short), of
// which one byte is consumed. `pos` must be below `text.size()`.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& pos);

// Whole strings, UTF-8 on the Unicode side. Characters without a byte in the
// code page become `replacement`; malformed UTF-8 counts as such a character.
std::string windows1252ToUtf8(std::string_view bytes);
std::string utf8ToWindows1252(std::string_view utf8, char replacement = '?');
std::string cp437ToUtf8(std::string_view bytes);
std::string utf8ToCp437(std::string_view utf8, char replacement = '?');

// Capitals as Windows-1252's upper-casing gives them: a to z, the small
// letters E0 to FE except the division sign F7, and the three pairs
// š Š, œ Œ, ž Ž plus ÿ Ÿ. ß, µ and every other byte stay as they are, so a
// name keeps its length and its umlauts.
unsigned char windows1252Upper(unsigned char byte);
std::string windows1252Upper(std::string_view bytes);
// The same rule on UTF-8 text; characters outside Windows-1252 and
// malformed bytes are kept unchanged.
std::string windows1252UpperUtf8(std::string_view utf8);

// Capitals of a to z only. Every other byte stays, so text of any encoding,
// UTF-8 as well, keeps its other characters untouched: for names and
// keywords that are plain ASCII by definition (port names, operands).
char asciiUpper(char c);
std::string asciiUpper(std::string_view text);
// Small letters of A to Z only, by the same rule.
char asciiLower(char c);
std::string asciiLower(std::string_view text);

} // namespace kubel::codepage
