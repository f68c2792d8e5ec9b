#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// Files of the install disk in the compress format of COMPRESS.EXE and
// LZEXPAND ("SZDD", and the QBasic variant "SZ "). Such a file holds the
// length of the expanded data and, usually, the last letter of the
// expanded file's name, which the compressed name replaces with "_".
struct SzddHeader {
    bool compressed = false;
    char missingChar = 0; // 0: not stored
    std::uint32_t length = 0;
    // The signature without the whole header after it: a damaged file,
    // never a plain one.
    bool cutOff = false;
};

// The header of `file`; a file that does not start with a whole signature
// reads as not compressed.
SzddHeader readSzddHeader(const std::filesystem::path& file);
SzddHeader parseSzddHeader(std::string_view firstBytes);

// The name the file will have once expanded (GetExpandedName): a trailing
// "_" becomes the stored letter, in the case of the name's last letter, or
// is dropped when none is stored. A letter that could change the folder (a
// separator, a dot, a control character) is not used. `name` is a UTF-8
// file name without folders.
std::string expandedName(std::string_view name, const SzddHeader& header);

// Expands the compressed `source` into `target` (created or replaced) with
// libmspack. False when the header or the data is damaged or does not come to the length
// the header promises; `target` may then hold a part of the data.
bool expandSzddFile(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace setup
