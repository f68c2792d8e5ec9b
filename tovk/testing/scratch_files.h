#pragma once

#include <filesystem>
#include <string>

namespace tovk::testing {

// A folder of its own under the system's temporary folder, removed with
// everything in it at the end. Unique, since the same tests may run in
// several builds at once.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The file's bytes exactly as given, replacing what was there.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

} // namespace tovk::testing
