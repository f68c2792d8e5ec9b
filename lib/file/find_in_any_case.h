#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kubel::file {

// DOS names know no case. The kit's one case-blind lookup, for korvel's
// files and the installer's disk: a name matches an entry whose name
// differs from it only in the case of the letters A to Z.
//
// The order is fixed: the exact name first when it is of the kind wanted;
// else, of the matching entries of that kind, the first in byte order of
// the names ("AMPEL.KOR" before "Ampel.kor" before "ampel.kor"). A link
// counts as what it points at, as opening it would.

enum class EntryKind {
    File,   // a regular file
    Folder, // a folder
};

// One entry of a folder as listed once, with what it is.
struct FolderEntry {
    std::string name;
    bool isFile = false;   // a regular file, or a link to one
    bool isFolder = false; // a folder, or a link to one
    bool isLink = false;   // the entry itself is a symbolic link
};

// The entries of `folder` in byte order of their names; empty when it
// cannot be listed.
std::vector<FolderEntry> listFolder(const std::filesystem::path& folder);

// The entry of `entries` (as listFolder gives them) that matches `name`
// and is of `kind`, in the order above; nullptr when none does.
const FolderEntry* findInListing(const std::vector<FolderEntry>& entries, std::string_view name, EntryKind kind);

// `path` itself when it is of `kind`, else the matching entry of its folder
// in the order above, else `path` unchanged.
std::filesystem::path findInAnyCase(const std::filesystem::path& path, EntryKind kind);

// findInAnyCase for a file, on the strings korvel keeps.
std::string findFileInAnyCase(const std::string& path);

} // namespace kubel::file
