#pragma once

#include <string>
#include <string_view>

namespace tovk {

// A value of the .TVK head stays on its one line and reads back unchanged
// through the profile reader, which trims blanks and strips enclosing
// quotes. Written form:
//   "\\" for a backslash, "\n" for LF, "\r" for CR, "\t" for a tab,
//   "\s" for a blank at the start or end, "\"" for a quote at the start.
// Every other byte stands for itself, so head values of older files without
// these sequences read as they were written.
std::string encodeHeadValue(std::string_view value);
std::string decodeHeadValue(std::string_view written);

} // namespace tovk
