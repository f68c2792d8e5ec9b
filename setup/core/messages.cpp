/*
 * Builds message texts so that values from outside cannot act as control sequences. formatMessage
 * runs its argument through shownText, while the pattern is taken as it is and may hold real line
 * breaks.
 */
#include "setup/core/messages.h"

#include "setup/core/utf8.h"

#include <cstdio>

namespace setup {

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string escaped(const Utf8Character& c)
{
    char text[8];
    if (!c.wellFormed || c.codePoint < 0x80)
        std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(c.codePoint));
    else
        std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(c.codePoint));
    return text;
}

} // namespace

std::string shownText(std::string_view text)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = utf8CharacterAt(text, at);
        if (!c.wellFormed || isControl(c.codePoint))
            shown += escaped(c);
        else
            shown += text.substr(at, c.length);
        at += c.length;
    }
    return shown;
}

// The replacement happens once, so a "%s" inside the argument stays literal. A line break in the
// argument appears as "\x0a".
std::string formatMessage(std::string_view pattern, std::string_view argument)
{
    std::string text(pattern);
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, shownText(argument));
    return text;
}

} // namespace setup
