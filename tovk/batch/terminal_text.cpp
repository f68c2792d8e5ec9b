/*
 * Converts UTF-8 to the locale's character set through iconv, one buffer at a time, with a "?"
 * where a character cannot be converted. If no converter can be opened, the text is returned
 * unchanged.
 */
#include "tovk/batch/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace tovk {

namespace {

bool keepsUtf8(const char* codeset)
{
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

} // namespace

std::string terminalText(std::string_view utf8)
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || keepsUtf8(codeset)) return std::string(utf8);
    const iconv_t converter = iconv_open((std::string(codeset) + "//TRANSLIT").c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);

    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &to, &toLeft);
        out.append(buffer, to);
        // E2BIG only means that the 256 bytes were full: they are appended already, and the next
        // round goes on where iconv stopped.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte that is no UTF-8, or a character without a stand-in.
            out += '?';
            ++in;
            --inLeft;
            // Skips the continuation bytes (10xxxxxx) as well, so a three-byte character gives one
            // "?", not three.
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
    }
    iconv_close(converter);
    return out;
}

} // namespace tovk
