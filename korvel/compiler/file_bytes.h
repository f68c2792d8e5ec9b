#pragma once

#include <string>

namespace korvel {

enum class FileReadResult {
    Ok,
    NotOpen,
    ReadError, // opened, but reading failed (a folder, a device error)
};

// Reads the whole file at `path` into `bytes`, byte for byte.
FileReadResult readWholeFile(const std::string& path, std::string& bytes);

} // namespace korvel
