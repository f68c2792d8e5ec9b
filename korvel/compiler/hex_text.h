#pragma once

#include <string>
#include <string_view>

namespace korvel {

// Two upper-case hexadecimal digits of a value 0 to 255. Any other value sets
// error 7 in `errorCode` and gives "00".
std::string hexText(int value, int& errorCode);

// The value of a two-character hexadecimal text. A character other than 0-9
// or A-F sets error 7; the value is still computed from the character codes
// (a missing character counts as code 0), as the download sends it.
int parseHexText(std::string_view text, int& errorCode);

} // namespace korvel
