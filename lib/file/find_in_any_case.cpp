/*
 * Resolves a path whose last name may be spelled in another case. findInAnyCase asks the file
 * system about the path as given and lists the folder only when that fails, then findInListing
 * picks from the sorted entries. The earlier parts of the path are used as written, so a folder in
 * the wrong case is not found.
 */
#include "file/find_in_any_case.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace kubel::file {

namespace {

char lowerAscii(char c)
{
    // Works on single bytes without the locale, so the UTF-8 bytes of an umlaut must match
    // exactly.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameButCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool isOfKind(const FolderEntry& entry, EntryKind kind)
{
    return kind == EntryKind::File ? entry.isFile : entry.isFolder;
}

bool isOfKind(const fs::path& path, EntryKind kind)
{
    std::error_code error;
    // With an error code a missing path does not throw; its status is neither kind, so the answer
    // is false.
    const fs::file_status status = fs::status(path, error);
    return kind == EntryKind::File ? fs::is_regular_file(status) : fs::is_directory(status);
}

} // namespace

std::vector<FolderEntry> listFolder(const fs::path& folder)
{
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        FolderEntry entry;
        entry.name = it->path().filename().string();
        // Looks at the link itself, while the next two calls follow it: a dangling link is neither
        // file nor folder and matches no kind.
        entry.isLink = it->is_symlink(statError);
        entry.isFile = it->is_regular_file(statError);
        entry.isFolder = it->is_directory(statError);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

const FolderEntry* findInListing(const std::vector<FolderEntry>& entries, std::string_view name, EntryKind kind)
{
    // Byte order of the listing makes the first match the documented one.
    const FolderEntry* caseBlind = nullptr;
    for (const FolderEntry& entry : entries) {
        if (!isOfKind(entry, kind) || !sameButCase(entry.name, name)) continue;
        // Ends the walk even when a case-blind match was seen earlier. The pointer is into
        // `entries` and lives no longer than they do.
        if (entry.name == name) return &entry;
        if (!caseBlind) caseBlind = &entry;
    }
    return caseBlind;
}

fs::path findInAnyCase(const fs::path& path, EntryKind kind)
{
    if (path.empty() || !path.has_filename() || isOfKind(path, kind)) return path;
    // A bare name has no parent, so the current folder is listed; the result is then a bare name
    // again, without "./".
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::vector<FolderEntry> entries = listFolder(folder);
    const FolderEntry* found = findInListing(entries, path.filename().string(), kind);
    if (!found) return path;
    return path.has_parent_path() ? path.parent_path() / found->name : fs::path(found->name);
}

std::string findFileInAnyCase(const std::string& path)
{
    return findInAnyCase(path, EntryKind::File).string();
}

} // namespace kubel::file
