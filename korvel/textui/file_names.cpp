/*
 * Converts file names between the locale's bytes and code page 437, and shortens text to a given
 * room. Both conversions leave UTF-8 to the codepage library and otherwise go character by
 * character through the C library.
 */
#include "korvel/textui/file_names.h"

#include "codepage/codepage.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

namespace korvel {

namespace {
bool namesAreUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    // ANSI_X3.4-1968 is glibc's name for the character set of the plain C locale.
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}
} // namespace

std::string nativeNameToCp437(std::string_view native)
{
    if (namesAreUtf8()) return kubel::codepage::utf8ToCp437(native);
    std::string out;
    std::mbstate_t state{};
    while (!native.empty()) {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, native.data(), native.size(), &state);
        // Errors come back as (size_t)-1 or -2, larger than the remaining length. Dropping one
        // byte keeps the loop moving, and the state is reset because it is unspecified after an
        // error.
        if (n == 0 || n > native.size()) { // a NUL, or a byte the set lacks
            state = {};
            out += '?';
            native.remove_prefix(1);
            continue;
        }
        const auto byte = kubel::codepage::unicodeToCp437(static_cast<char32_t>(wc));
        out += byte ? static_cast<char>(*byte) : '?';
        native.remove_prefix(n);
    }
    return out;
}

std::string cp437ToNativeName(std::string_view cp437)
{
    if (namesAreUtf8()) return kubel::codepage::cp437ToUtf8(cp437);
    std::string out;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (char c : cp437) {
        const char32_t ch = kubel::codepage::cp437ToUnicode(static_cast<unsigned char>(c));
        const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
        if (n == static_cast<std::size_t>(-1)) {
            state = {};
            out += '?';
        } else {
            out.append(buffer, n);
        }
    }
    return out;
}

std::string shortenedFromFront(std::string_view text, std::size_t room)
{
    constexpr std::string_view kEllipsis = "...";
    if (text.size() <= room) return std::string(text);
    // "ABCDEFGHIJ" becomes "...HIJ" for room 6 but "HIJ" for room 3, where the dots would leave no
    // space for the name.
    if (room <= kEllipsis.size()) return std::string(text.substr(text.size() - room));
    return std::string(kEllipsis) + std::string(text.substr(text.size() - (room - kEllipsis.size())));
}

} // namespace korvel
