#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvel {

// The standard integer conversion of the workbench: leading blanks, an
// optional sign, then decimal digits, or "$" and hexadecimal digits. Nothing
// may follow. The result is not bounded to 16 bits (it saturates far outside
// any byte), so callers decide what a large number means.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The same conversion into a 16-bit integer, as the terminal reads its input
// line: decimal must fit -32768..32767; "$" takes up to four hexadecimal
// digits as a 16-bit pattern ("$FFFF" is -1).
std::optional<int> parseInteger16(std::string_view text);

// A value word of the Korvel language, decided by its last character:
// a digit: decimal (or "$" hexadecimal), a malformed word reads as 0;
// "H": hexadecimal, at most two digits; "B": binary with 1/I and 0/O.
// Errors (error 7) go to `errorCode`: a word longer than 3 characters or
// without digits before "H", a bad digit, and any other last character.
int parseValue(std::string_view word, int& errorCode);

} // namespace korvel
