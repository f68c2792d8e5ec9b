#pragma once

#include <cstdint>
#include <string>

namespace korvel {

inline constexpr std::uint8_t kDirectoryAttribute = 0x10;

// One entry of the chooser's list. `name` is the name as the directory holds
// it (UTF-8 on Linux); the chooser shows it in code page 437.
struct FileEntry {
    std::string name;
    std::uint8_t attribute = 0;
    std::uint32_t time = 0; // packed DOS date (high word) and time (low word)
    std::uint32_t size = 0;
    bool isDirectory() const { return (attribute & kDirectoryAttribute) != 0; }
};

} // namespace korvel
