#pragma once

#include "file/find_in_any_case.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// A file of the install disk that an entry of the list names.
struct FoundFile {
    std::string name;
    bool link = false; // a symbolic link of any kind, which the caller skips
};

// The install disk's folders, each listed at most once in a run: a folder
// of 50,000 files is read once, not once for every entry that names a file
// in it. Names are matched as the disk's platform does (see
// matchesWildcard), folders without regard to the case of A to Z (a disk
// mounted on Linux may show its names in lower case).
class SourceListing {
public:
    // The folder `name` in `folder`: the exact name when it is a folder,
    // else the one that differs only in case, else `folder / name`.
    std::filesystem::path resolveFolder(const std::filesystem::path& folder, std::string_view name);

    // The files of `folder` that the entry name `pattern` names, sorted by
    // name: its regular files and its symbolic links of any kind. A name
    // without wildcards names at most one file: the exact name, else the
    // first in the listing's byte order that matches it.
    std::vector<FoundFile> filesMatching(const std::filesystem::path& folder, std::string_view pattern);

private:
    const std::vector<kubel::file::FolderEntry>& entriesOf(const std::filesystem::path& folder);

    std::map<std::filesystem::path, std::vector<kubel::file::FolderEntry>> listings_;
};

} // namespace setup
