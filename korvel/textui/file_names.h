#pragma once

#include <string>
#include <string_view>

namespace korvel {

// File names are bytes in the locale's character set (LC_CTYPE): Latin-1
// names in a Latin-1 locale. A UTF-8 locale and the plain C locale, which
// cannot tell such bytes apart, take names as UTF-8, the usual encoding of
// file names today. The screen shows code page 437; a character without a
// place on the other side becomes "?".
std::string nativeNameToCp437(std::string_view native);
std::string cp437ToNativeName(std::string_view cp437);

// A name for a place of `room` characters: as it is when it fits, else its
// end behind "..." (the end of a path says most).
std::string shortenedFromFront(std::string_view text, std::size_t room);

} // namespace korvel
