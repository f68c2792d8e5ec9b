#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kubel::file {

enum class FileReadResult {
    Ok,
    NotOpen,
    ReadError, // opened, but reading failed (a device error)
    NotAFile,  // a folder, a device or a FIFO: refused before any byte is read
    TooLarge,  // more than the limit: nothing is kept
};

// Far above any real source, table, block or program file (a full image is
// a few kilobytes of source), and small enough that /dev/zero-sized mistakes
// end at once instead of filling the memory.
inline constexpr std::size_t kDefaultReadLimit = std::size_t(16) * 1024 * 1024;

// Reads the whole regular file at `path` into `bytes`, byte for byte, up to
// `limit` bytes. On anything but Ok, `bytes` is empty. Opening never blocks
// (a FIFO without a writer is refused, not waited for).
[[nodiscard]] FileReadResult readWholeFile(const std::string& path, std::string& bytes,
                                           std::size_t limit = kDefaultReadLimit);

// What went wrong, to follow a file's name in a message, e.g. "ist keine
// Datei." (UTF-8, ends with a full stop), for a read with the default limit.
// Empty for Ok.
std::string fileReadProblem(FileReadResult result);

// True when `file` exists and may not be written: it has no write permission
// for anyone (the read-only flag of a file, which binds the administrator as
// well), or none for this process. A rename would replace such a file
// regardless, since only the folder's permission governs a rename.
bool isWriteProtected(const std::filesystem::path& file);

// Writes `bytes` into a new temporary file beside `file` and renames it over
// `file` only when every byte is written and flushed to the disk, so the old
// file survives any failure (a full disk, a failed write). The old file's
// permissions carry over (a new file gets the usual ones), and a symbolic
// link keeps pointing at the file it named. A write-protected file (see
// above) is never replaced. False when anything failed, the name is empty
// or the file is write-protected.
[[nodiscard]] bool writeFileReplacing(const std::filesystem::path& file, std::string_view bytes);

} // namespace kubel::file
