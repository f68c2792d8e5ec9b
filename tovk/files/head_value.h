#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// Values of the .TVK head stand on their line as they are: the reader takes
// the bytes behind "=" byte for byte, blanks at either end included, so
// that the date " 5.1.2027" (its day right-aligned) opens as it was saved;
// only one pair of enclosing double quotes is dropped, as settings files
// are read, and a value that has such quotes itself is written inside one
// more pair. A line break cannot stand on a head line, so each one in a
// value (CR LF, LF or CR) is written as the pilcrow, Windows-1252 0xB6;
// the description reads each pilcrow back as CR LF, its line break. A
// pilcrow that the user typed into the description therefore comes back
// as a line break.
inline constexpr char kHeadLineBreak = '\xB6';

std::string headLineValue(std::string_view value);
std::string descriptionFromHead(std::string_view written);

// The value of `key` in section `section` of the head lines, as described
// above. Section and key names compare case-insensitively (ASCII) with the
// blanks around them ignored; the first matching section and the first
// matching key in it win. Nothing when the key is not there.
std::optional<std::string> findHeadValue(const std::vector<std::string_view>& headLines, std::string_view section,
                                         std::string_view key);

// A head number as settings files read it: leading blanks, an optional
// '-', the decimal digits up to the first other character (none give 0).
int headNumber(std::string_view value);

} // namespace tovk
