/*
 * Converts text between UTF-8 and two single-byte character sets, and changes the case of letters.
 * Conversions go through one Unicode character at a time: bytes pass a table lookup and then
 * appendUtf8, while UTF-8 passes nextUtf8 and then a search of the same tables, so both directions
 * rest on one set of constants. The string templates own the loops and take the per-character
 * function as an argument. No state is kept between calls.
 */
#include "codepage/codepage.h"

#include <array>

namespace kubel::codepage {

namespace {

// Windows-1252 0x80..0x9F; the rest is ISO 8859-1, i.e. the byte's own number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 437 screen glyphs for 0x00..0x1F.
constexpr std::array<char32_t, 32> kCp437Low = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kCp437House = 0x2302; // 0x7F

// Code page 437 0x80..0xFF.
constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The value's range picks the sequence length: U+20AC is below 0x10000 and becomes E2 82 AC.
// Surrogates and values beyond U+10FFFF are not checked here; callers pass only characters that
// came out of the byte tables.
void appendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3F));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

template <typename ToUnicode>
std::string bytesToUtf8(std::string_view bytes, ToUnicode toUnicode)
{
    std::string out;
    // Only a guess at the size: a table character can take three bytes, and the string then grows
    // as it is filled.
    out.reserve(bytes.size() * 3 / 2);
    for (char c : bytes) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
    return out;
}

template <typename FromUnicode>
std::string utf8ToBytes(std::string_view utf8, char replacement, FromUnicode fromUnicode)
{
    std::string out;
    out.reserve(utf8.size());
    // No increment here, because nextUtf8 moves `pos` by at least one byte even on failure. Each
    // turn adds exactly one byte, so the output is never longer than the input.
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::optional<unsigned char> byte;
        // `byte` stays empty both for malformed input and for a character the set lacks. The
        // optional is tested, not its value, so a converted zero byte is kept.
        if (auto ch = nextUtf8(utf8, pos)) byte = fromUnicode(*ch);
        out += byte ? char(*byte) : replacement;
    }
    return out;
}

// `text` with `map` applied to each byte: the casing rules keep the length.
template <typename Map>
std::string eachByte(std::string_view text, Map map)
{
    std::string out(text);
    for (char& c : out) c = map(c);
    return out;
}

} // namespace

std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos)
{
    // The lead byte is consumed before any check, so each failure below leaves `pos` just one byte
    // further and the next call tries the following byte as a lead.
    unsigned char lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) return lead;
    int extra;
    char32_t ch;
    // The smallest value that needs this sequence length. C0 AF decodes to 0x2F, which is below
    // 0x80, and is refused as overlong.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, ch = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, ch = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, ch = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    std::size_t start = pos;
    for (int i = 0; i < extra; ++i) {
        // The bounds test must come first, as it keeps a sequence cut short from being read past
        // the end.
        if (start + i >= s.size() || (static_cast<unsigned char>(s[start + i]) & 0xC0) != 0x80) return std::nullopt;
        ch = (ch << 6) | (static_cast<unsigned char>(s[start + i]) & 0x3F);
    }
    // ED A0 80 gives 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, so both fail here.
    if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    pos = start + extra;
    return ch;
}

char32_t windows1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return kWindows1252High[byte - 0x80];
    return byte;
}

std::optional<unsigned char> unicodeToWindows1252(char32_t ch)
{
    // 0x80 to 0x9F may not pass by number, since the table puts other characters there: U+0081 is
    // found at its own place below, but U+0080 is not found at all.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i)
        if (kWindows1252High[i] == ch) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

char32_t cp437ToUnicode(unsigned char byte)
{
    if (byte < 0x20) return kCp437Low[byte];
    if (byte == 0x7F) return kCp437House;
    if (byte >= 0x80) return kCp437High[byte - 0x80];
    return byte;
}

std::optional<unsigned char> unicodeToCp437(char32_t ch)
{
    // The control characters themselves also map to their bytes, so that tab
    // and line ends from outside keep their meaning.
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (ch == kCp437House) return 0x7F;
    // Starts at 1 because entry 0 is U+0000, which the range test above has already answered.
    for (std::size_t i = 1; i < kCp437Low.size(); ++i)
        if (kCp437Low[i] == ch) return static_cast<unsigned char>(i);
    for (std::size_t i = 0; i < kCp437High.size(); ++i)
        if (kCp437High[i] == ch) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    return bytesToUtf8(bytes, windows1252ToUnicode);
}

std::string utf8ToWindows1252(std::string_view utf8, char replacement)
{
    return utf8ToBytes(utf8, replacement, unicodeToWindows1252);
}

std::string cp437ToUtf8(std::string_view bytes)
{
    return bytesToUtf8(bytes, cp437ToUnicode);
}

std::string utf8ToCp437(std::string_view utf8, char replacement)
{
    return utf8ToBytes(utf8, replacement, unicodeToCp437);
}

unsigned char windows1252Upper(unsigned char byte)
{
    // Capitals lie 0x20 lower: E4 becomes C4. F7 would turn into D7, the multiplication sign, and
    // FF into DF, the sharp s, so neither may take this path.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<unsigned char>(byte - 0x20);
    switch (byte) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: return byte;
    }
}

std::string windows1252Upper(std::string_view bytes)
{
    // The lambda is needed because the name is overloaded, and eachByte could not deduce its
    // parameter from an overload set.
    return eachByte(bytes, [](char c) { return static_cast<char>(windows1252Upper(static_cast<unsigned char>(c))); });
}

char asciiUpper(char c)
{
    // Bytes from 0x80 up fall outside the range whether plain char is signed or not.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiUpper(std::string_view text)
{
    return eachByte(text, [](char c) { return asciiUpper(c); });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLower(std::string_view text)
{
    return eachByte(text, [](char c) { return asciiLower(c); });
}

std::string windows1252UpperUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Remembered so that whatever cannot be converted is copied as it stood: one byte if
        // malformed, the whole sequence if the character is outside the set.
        const std::size_t start = pos;
        const std::optional<char32_t> ch = nextUtf8(utf8, pos);
        const std::optional<unsigned char> byte = ch ? unicodeToWindows1252(*ch) : std::nullopt;
        // For example, C3 BF is U+00FF, byte FF, whose capital is byte 9F, U+0178, written as C5
        // B8.
        if (byte)
            appendUtf8(out, windows1252ToUnicode(windows1252Upper(*byte)));
        else
            out.append(utf8.substr(start, pos - start));
    }
    return out;
}

} // namespace kubel::codepage
