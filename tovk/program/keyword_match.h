#pragma once

#include <cstddef>
#include <string_view>

namespace tovk {

// Lines and keywords are Windows-1252 bytes. Every place that recognises a
// line compares its start with a keyword over its own number of significant
// characters and with its own case rule; these are the two building blocks.

enum class LetterCase { Exact, Either };

// True when the first `significant` bytes of `text` equal those of
// `keyword`; with LetterCase::Either after Windows-1252 upper-casing, so that
// "eingänge" and "EINGÄNGE" compare equal. A text shorter than that never
// matches.
bool startsWithKeyword(std::string_view text, std::string_view keyword, std::size_t significant, LetterCase letterCase);

// The whole keyword, exactly.
inline bool startsWithWord(std::string_view text, std::string_view keyword)
{
    return text.substr(0, keyword.size()) == keyword;
}

// The text behind the leading blanks and tabs.
std::string_view behindIndentation(std::string_view line);

} // namespace tovk
