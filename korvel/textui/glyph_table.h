#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

// How a code page 437 character is sent to the terminal under the locale's
// character set (LC_CTYPE, as curses takes it): as itself when the set can
// encode it (every one in a UTF-8 locale, the umlauts in Latin-1 and
// Latin-9); frames, shades and blocks that it cannot encode from the
// terminal's line-drawing set (curses' alternate character set, which falls
// back to ASCII on a terminal without one), so that a frame is never blank;
// everything else as a close ASCII stand-in ("a" for "ä" in a plain C
// locale, where one cell must stay one character).
struct Glyph {
    enum class Kind { Locale, LineDrawing, Ascii };
    Kind kind = Kind::Ascii;
    // Locale: the Unicode character; LineDrawing: the VT100 letter of the
    // line-drawing set ('q' is the horizontal line); Ascii: the stand-in.
    char32_t ch = ' ';
    bool operator==(const Glyph&) const = default;
};

class GlyphTable {
public:
    // For the character set of the current LC_CTYPE.
    static GlyphTable forCurrentLocale();

    const Glyph& operator[](std::uint8_t cp437) const { return glyphs_[cp437]; }

    // The ASCII stand-in of a code page 437 character.
    static char asciiStandIn(std::uint8_t cp437);

private:
    std::array<Glyph, 256> glyphs_{};
};

// Whether the current locale's character set can encode `ch`.
bool localeEncodes(char32_t ch);

// A Unicode text in the current locale's character set; a character it
// cannot encode becomes its code page 437 stand-in, or `replacement`.
std::string toLocaleText(std::u32string_view text, char replacement = '?');

} // namespace korvel
