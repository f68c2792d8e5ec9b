#pragma once

#include <string>
#include <string_view>

namespace tovk {

// Values of the .TVK head stand on their line as they are: a reader takes
// the bytes behind "=" byte for byte (trimming blanks at the ends and one
// pair of enclosing quotes, as settings files are read). Only a line break
// cannot stand there, so each one in a value (CR LF, LF or CR) is written
// as the pilcrow, Windows-1252 0xB6; the description reads each pilcrow
// back as CR LF, its line break. A pilcrow that the user typed into the
// description therefore comes back as a line break. A value in enclosing
// quotes is written inside one more pair, so that its own quotes read back.
// Blanks at its ends are not kept.
inline constexpr char kHeadLineBreak = '\xB6';

std::string headLineValue(std::string_view value);
std::string descriptionFromHead(std::string_view written);

} // namespace tovk
