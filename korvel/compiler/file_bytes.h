#pragma once

#include <cstddef>
#include <string>

namespace korvel {

enum class FileReadResult {
    Ok,
    NotOpen,
    ReadError, // opened, but reading failed (a device error)
    NotAFile,  // a folder, a device or a FIFO: refused before any byte is read
    TooLarge,  // more than the limit: nothing is kept
};

// Far above any real source, table or block file (a full image is a few
// kilobytes of source), and small enough that /dev/zero-sized mistakes end
// at once instead of filling the memory.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t(16) * 1024 * 1024;

// Reads the whole regular file at `path` into `bytes`, byte for byte, up to
// `limit` bytes. On anything but Ok, `bytes` is empty. Opening never blocks
// (a FIFO without a writer is refused, not waited for).
FileReadResult readWholeFile(const std::string& path, std::string& bytes,
                             std::size_t limit = kMaxInputFileBytes);

// DOS names know no case: `path` itself when it exists, else an entry of
// its folder whose name differs only in the case of the letters A to Z (the
// first in name order), else `path` unchanged.
std::string findFileInAnyCase(const std::string& path);

// What went wrong, to follow a file's name in a message, e.g. "ist keine
// Datei." (UTF-8, ends with a full stop). Empty for Ok.
std::string fileReadProblem(FileReadResult result);

} // namespace korvel
