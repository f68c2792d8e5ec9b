#pragma once

#include <string>
#include <string_view>

namespace tovk {

// The batch programs' texts are UTF-8; a terminal in a Latin-1 (or other
// single-byte) locale shows them in its own character set, characters it
// lacks transliterated ("…" as "..."). The plain C locale says nothing
// about the terminal, and nearly every terminal today is UTF-8, so the text
// stays as it is there, as it does in a UTF-8 locale. Call after
// setlocale(LC_CTYPE, "").
std::string terminalText(std::string_view utf8);

} // namespace tovk
