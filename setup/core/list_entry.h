#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// A value of SETUP.LOG split into its parts: the sub-folders it names and
// its last part (a file name or a wildcard pattern). "\" and "/" both
// separate folders. Parts are UTF-8, ready for the file system.
struct ListEntry {
    std::vector<std::string> folders;
    std::string name;

    // "A/B/" for folders A and B, "" without folders.
    std::string folderPath() const;
    // folderPath() followed by the name.
    std::string path() const;
};

enum class EntryCheck {
    Ok,
    Outside, // absolute, or climbs out with ".."
    Invalid, // holds control characters
};

struct ParsedEntry {
    EntryCheck check = EntryCheck::Invalid;
    ListEntry entry;
};

// `value` is Windows-1252 as the list file holds it. Only an Ok entry stays
// inside the folder it is taken relative to.
ParsedEntry parseListEntry(std::string_view value);

} // namespace setup
