/*
 * Matches names against wildcard patterns on code points, so that "?" takes a whole character and
 * not one byte of it. matchesWildcard decodes both texts, tries the two dot rules with a shortened
 * pattern and otherwise matches the pattern as it stands. match() walks both strings and folds the
 * letters while comparing.
 */
#include "setup/core/wildcard.h"

#include "setup/core/utf8.h"

#include <string>

namespace setup {

namespace {

std::u32string decode(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = utf8CharacterAt(text, i);
        out += c.codePoint;
        i += c.length;
    }
    return out;
}

char32_t fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Ä (0xC4) becomes ä (0xE4); 0xD7 is the multiplication sign and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

bool match(std::u32string_view pattern, std::u32string_view name)
{
    // Iterative match with one back-track point for the last "*".
    std::size_t p = 0, n = 0, starP = std::u32string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u32string_view::npos) {
            // The last "*" takes one more character and the rest is tried again: "*b" on "ab"
            // fails at a, then matches b.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

} // namespace

bool matchesWildcard(std::string_view patternText, std::string_view nameText)
{
    std::u32string pattern = decode(patternText);
    std::u32string name = decode(nameText);
    if (pattern.empty()) return false;
    bool nameHasDot = name.find(U'.') != std::u32string::npos;
    // "X.*" on the name "X" drops ".*" and matches "X" alone.
    if (pattern.size() >= 2 && pattern.ends_with(U".*") && !nameHasDot &&
        match(std::u32string_view(pattern).substr(0, pattern.size() - 2), name))
        return true;
    // A pattern of nothing but dots, such as "..", skips this rule and is matched literally.
    if (pattern.back() == U'.' && pattern.find_first_not_of(U'.') != std::u32string::npos)
        return !nameHasDot && match(std::u32string_view(pattern).substr(0, pattern.size() - 1), name);
    return match(pattern, name);
}

bool hasWildcard(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

} // namespace setup
