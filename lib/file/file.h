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

enum class FileWriteResult {
    Ok,
    NoName,
    NotAFile,       // a folder, a device or a FIFO under the name: never replaced
    WriteProtected, // see isWriteProtected
    NoFolder,       // the folder does not exist
    NoPermission,   // the folder may not be written to
    ReadOnlyDisk,   // the file system is mounted read-only
    DiskFull,       // no space left, or the quota is used up
    TooLarge,       // beyond the largest file this process may write
    WriteError,     // any other failure of the disk
    Cancelled,      // the caller gave up before the end
};

// Why a write failed, as a sentence for the user (UTF-8, ends with a full
// stop); empty for Ok and Cancelled.
std::string fileWriteProblem(FileWriteResult result);

// The result of an open or a write that failed with the system's error
// number `error` (errno), for writers of their own (tovk-record's CSV).
FileWriteResult writeResultOfError(int error);

// Where the bytes for `file` land: the file a symbolic link names, else
// `file` itself; empty for a link that cannot be followed.
std::filesystem::path replacementTarget(const std::filesystem::path& file);

// Ok when `file` may be replaced as far as can be told before writing: it
// is absent or a regular file with write permission (through a link: the
// file the link names).
FileWriteResult replaceableProblem(const std::filesystem::path& file);

// A file written anew beside an old one: the bytes go into a temporary file
// in the target's folder, and only commit() renames it over the target,
// after every byte is written and flushed to the disk, so the old file
// survives any failure (a full disk, a failed write, a cancelled export).
// The old file's permissions carry over (a new file gets the usual ones),
// and a symbolic link keeps pointing at the file it named. What is not a
// regular file (a device, a FIFO, a folder) and a write-protected file are
// never replaced. Destroying it without commit() removes the temporary
// file. A write beyond the process's file size limit (ulimit -f) fails as
// TooLarge: SIGXFSZ, whose default would end the program, is ignored from
// the first ReplacingFile on unless the program handles it itself. Not for
// use by two threads at once.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::filesystem::path& file);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Ok until something failed; then the first failure.
    FileWriteResult status() const { return status_; }
    // Buffered; false once anything failed.
    bool write(std::string_view bytes);
    // Flushes, syncs and renames over the target; the result of the whole.
    FileWriteResult commit();
    // Removes the temporary file; the target stays as it was.
    void abandon(FileWriteResult why = FileWriteResult::Cancelled);

private:
    bool flushBuffer();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::string buffer_;
    int fd_ = -1;
    FileWriteResult status_ = FileWriteResult::Ok;
};

// The whole of `bytes` through a ReplacingFile.
[[nodiscard]] FileWriteResult replaceFile(const std::filesystem::path& file, std::string_view bytes);

// replaceFile, for callers that need no reason: false on any failure.
[[nodiscard]] bool writeFileReplacing(const std::filesystem::path& file, std::string_view bytes);

} // namespace kubel::file
