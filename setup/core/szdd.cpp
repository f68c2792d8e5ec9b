/*
 * Recognises compressed files by their signature, works out their expanded names and unpacks them
 * with libmspack. Parsing is kept apart from reading, so the naming and the expansion rest on the
 * same header rules.
 */
#include "setup/core/szdd.h"

#include "codepage/codepage.h"

#include <mspack.h>

#include <fstream>
#include <system_error>

namespace setup {

namespace {

constexpr std::string_view kNormalSignature("SZDD\x88\xF0\x27\x33", 8);
constexpr std::string_view kQbasicSignature("SZ \x88\xF0\x27\x33\xD1", 8);
constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kQbasicHeaderSize = 12;

// The bytes 10 27 00 00 give 0x2710, which is 10000. The cast keeps bytes from 0x80 up from being
// sign-extended into the higher bits.
std::uint32_t littleEndian32(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Bytes from 0x80 up are accepted, since they are converted from Windows-1252 when the name is
// built.
bool isUsableLetter(char letter)
{
    unsigned char c = static_cast<unsigned char>(letter);
    return c >= 0x20 && c != 0x7F && letter != '/' && letter != '\\' && letter != '.' && letter != ':';
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The stored letter in the case of the name's last letter: a disk made on
// DOS ("KORVEL.TA_", letter "B") and mounted with lower-case names must
// still give "korvel.tab".
char inCaseOfName(char letter, std::string_view name)
{
    if (!isAsciiLetter(letter)) return letter;
    for (auto it = name.rbegin(); it != name.rend(); ++it) {
        if (!isAsciiLetter(*it)) continue;
        const bool lower = *it >= 'a';
        return lower ? kubel::codepage::asciiLower(letter) : kubel::codepage::asciiUpper(letter);
    }
    return letter;
}

} // namespace

// Fewer than 8 bytes cannot equal a signature and so read as not compressed. The length ends at
// byte 13 in the normal form and at byte 11 in the other, which gives the header sizes 14 and 12.
SzddHeader parseSzddHeader(std::string_view bytes)
{
    SzddHeader header;
    const std::string_view signature = bytes.substr(0, 8);
    if (signature == kNormalSignature) {
        header.compressed = true;
        header.cutOff = bytes.size() < kHeaderSize;
        if (!header.cutOff) {
            header.missingChar = bytes[9];
            header.length = littleEndian32(bytes.substr(10, 4));
        }
    } else if (signature == kQbasicSignature) {
        header.compressed = true;
        header.cutOff = bytes.size() < kQbasicHeaderSize;
        if (!header.cutOff) header.length = littleEndian32(bytes.substr(8, 4));
    }
    return header;
}

SzddHeader readSzddHeader(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char bytes[kHeaderSize] = {};
    in.read(bytes, kHeaderSize);
    // A short file makes read fail, but gcount still tells how many bytes arrived, so the parser
    // can see a header that is cut off. A file that cannot be opened yields 0 bytes.
    return parseSzddHeader(std::string_view(bytes, static_cast<std::size_t>(in.gcount())));
}

std::string expandedName(std::string_view name, const SzddHeader& header)
{
    std::string expanded(name);
    // A name that is just "_" is kept, because removing the character would leave no name.
    if (!header.compressed || expanded.size() < 2 || expanded.back() != '_') return expanded;
    expanded.pop_back();
    if (header.missingChar != 0 && isUsableLetter(header.missingChar)) {
        const char letter = inCaseOfName(header.missingChar, expanded);
        expanded += kubel::codepage::windows1252ToUtf8(std::string_view(&letter, 1));
        return expanded;
    }
    // Without a usable letter "README._" becomes "README", not "README.".
    if (expanded.size() > 1 && expanded.back() == '.') expanded.pop_back();
    return expanded;
}

// Both header checks come before the decompressor is created, so a plain or cut-off file leaves
// the target untouched. The opened header must be closed before its decompressor is destroyed.
bool expandSzddFile(const std::filesystem::path& source, const std::filesystem::path& target)
{
    SzddHeader header = readSzddHeader(source);
    if (!header.compressed || header.cutOff) return false;
    msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(nullptr);
    if (decompressor == nullptr) return false;
    std::string sourceName = source.string();
    std::string targetName = target.string();
    bool ok = false;
    if (msszddd_header* szdd = decompressor->open(decompressor, sourceName.c_str())) {
        ok = decompressor->extract(decompressor, szdd, targetName.c_str()) == MSPACK_ERR_OK;
        decompressor->close(decompressor, szdd);
    }
    mspack_destroy_szdd_decompressor(decompressor);
    std::error_code error;
    // The size is compared even after a successful extraction, as data that ends early might
    // otherwise pass for complete.
    return ok && std::filesystem::file_size(target, error) == header.length && !error;
}

} // namespace setup
