#pragma once

#include <filesystem>

namespace setup {

// The temporary file a copy writes before it takes the target's name.
// While one lives, an interrupt (SIGINT, SIGTERM, SIGHUP; see
// installInterruptHandlers) removes it before the installer ends, so an
// install stopped in the middle of a large file leaves neither the half
// file nor a changed target behind. One at a time: the installer copies
// one file after the other.
class TemporaryFile {
public:
    // Creates a new empty file ".NAME.setup-XXXXXX" beside `target` (NAME
    // shortened where the whole would be too long for a file name);
    // path() is empty when that fails.
    explicit TemporaryFile(const std::filesystem::path& target);
    // Removes the file unless it took the target's name.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The file, open for writing, until replace(); -1 where the platform
    // gives none (the path then serves).
    int descriptor() const { return descriptor_; }

    // Closes the file and renames it over `target`. False when either
    // fails; the file is then removed at the end as any other.
    bool replace(const std::filesystem::path& target);

private:
    void closeDescriptor();

    std::filesystem::path path_;
    int descriptor_ = -1;
    bool renamed_ = false;
};

// At the program's start: SIGINT, SIGTERM and SIGHUP remove the temporary
// file being written, say "Setup wurde abgebrochen." on standard error and
// end the program with 128 + the signal's number (130 after Ctrl-C).
void installInterruptHandlers();

} // namespace setup
