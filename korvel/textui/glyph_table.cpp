#include "korvel/textui/glyph_table.h"

#include "codepage/codepage.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace korvel {

namespace {

// The ASCII stand-ins of code page 437, from 0x80 on; below it the glyphs
// of the control codes (0x00 to 0x1F) and the house (0x7F).
constexpr char kHighStandIns[129] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>" // 80..AF
                                    "###|++++++|+++++++++-++++++++=+++++++++++++#####" // B0..DF
                                    "asGpSsutFOOd8fen=+><()/~o..vn2# ";                // E0..FF
// 32 characters and the closing NUL. The position is the character code, so an entry may be
// replaced but not inserted or dropped.
constexpr char kLowStandIns[33] = " oo****.#o#mfdd*><|!PS_|^v><L-^v";

// Frames, shades and blocks, and the few symbols of the VT100 line-drawing
// set, by their Unicode character.
char lineDrawingLetter(char32_t ch)
{
    // The VT100 set has only single lines, so double and mixed frames share the letter of the
    // single one: both '┌' and '╔' become 'l'.
    switch (ch) {
    case U'─':
    case U'═': return 'q';
    case U'│':
    case U'║': return 'x';
    case U'┌':
    case U'╔':
    case U'╒':
    case U'╓': return 'l';
    case U'┐':
    case U'╗':
    case U'╕':
    case U'╖': return 'k';
    case U'└':
    case U'╚':
    case U'╘':
    case U'╙': return 'm';
    case U'┘':
    case U'╝':
    case U'╛':
    case U'╜': return 'j';
    case U'├':
    case U'╠':
    case U'╞':
    case U'╟': return 't';
    case U'┤':
    case U'╣':
    case U'╡':
    case U'╢': return 'u';
    case U'┬':
    case U'╦':
    case U'╤':
    case U'╥': return 'w';
    case U'┴':
    case U'╩':
    case U'╧':
    case U'╨': return 'v';
    case U'┼':
    case U'╬':
    case U'╪':
    case U'╫': return 'n';
    case U'░': return 'h';
    case U'▒':
    case U'▓': return 'a';
    case U'█':
    case U'▄':
    case U'▀':
    case U'▌':
    case U'▐': return '0';
    case U'°': return 'f';
    case U'±': return 'g';
    case U'·':
    case U'∙': return '~';
    case U'≤': return 'y';
    case U'≥': return 'z';
    case U'π': return '{';
    case U'£': return '}';
    case U'♦': return '`';
    case U'←':
    case U'◄': return ',';
    case U'→':
    case U'►': return '+';
    case U'↑':
    case U'▲': return '-';
    case U'↓':
    case U'▼': return '.';
    default: return 0;
    }
}

} // namespace

bool localeEncodes(char32_t ch)
{
    char buffer[MB_LEN_MAX];
    // A fresh state for each question, so that an earlier failure cannot affect the answer.
    std::mbstate_t state{};
    return std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state) != static_cast<std::size_t>(-1);
}

char GlyphTable::asciiStandIn(std::uint8_t cp437)
{
    if (cp437 < 0x20) return kLowStandIns[cp437];
    if (cp437 == 0x7F) return '^';
    if (cp437 < 0x80) return static_cast<char>(cp437);
    // The high table starts at 0x80: ß, 0xE1, is entry 97, an 's'.
    return kHighStandIns[cp437 - 0x80];
}

GlyphTable GlyphTable::forCurrentLocale()
{
    GlyphTable table;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        const char32_t ch = kubel::codepage::cp437ToUnicode(b);
        Glyph& glyph = table.glyphs_[b];
        if (ch != 0 && localeEncodes(ch))
            glyph = {Glyph::Kind::Locale, ch};
        else if (const char letter = lineDrawingLetter(ch))
            glyph = {Glyph::Kind::LineDrawing, static_cast<char32_t>(letter)};
        else
            glyph = {Glyph::Kind::Ascii, static_cast<char32_t>(asciiStandIn(b))};
    }
    return table;
}

std::string toLocaleText(std::u32string_view text, char replacement)
{
    std::string out;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (char32_t ch : text) {
        std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
        if (n != static_cast<std::size_t>(-1)) {
            out.append(buffer, n);
            continue;
        }
        // After a failed wcrtomb the state is unspecified; it must be reset before the next
        // character.
        state = {};
        // Code page 437 has no multiplication sign, so without this case it would become the
        // replacement.
        if (ch == U'×')
            out += 'x';
        else if (auto byte = kubel::codepage::unicodeToCp437(ch))
            out += GlyphTable::asciiStandIn(*byte);
        else
            out += replacement;
    }
    return out;
}

} // namespace korvel
