/*
 * Finds the folders and files that list entries name on the source disk. Folders and plain names
 * are first tried by exact path and then looked up in a listing, while wildcard patterns go
 * straight to the listing. Both lookups share the cache behind entriesOf, so the listing does not
 * see changes made after a folder's first use.
 */
#include "setup/core/source_listing.h"

#include "setup/core/wildcard.h"

#include <system_error>

namespace fs = std::filesystem;

namespace setup {

const std::vector<kubel::file::FolderEntry>& SourceListing::entriesOf(const fs::path& folder)
{
    auto known = listings_.find(folder);
    if (known == listings_.end()) known = listings_.emplace(folder, kubel::file::listFolder(folder)).first;
    // std::map leaves its nodes in place, so this reference stays valid while other folders are
    // added.
    return known->second;
}

fs::path SourceListing::resolveFolder(const fs::path& folder, std::string_view name)
{
    fs::path exact = folder / std::string(name);
    std::error_code error;
    if (fs::is_directory(exact, error)) return exact;
    const kubel::file::FolderEntry* found =
        kubel::file::findInListing(entriesOf(folder), name, kubel::file::EntryKind::Folder);
    return found ? folder / found->name : exact;
}

std::vector<FoundFile> SourceListing::filesMatching(const fs::path& folder, std::string_view pattern)
{
    if (!hasWildcard(pattern)) {
        std::error_code error;
        // symlink_status does not follow links, so a link to a regular file is still returned as a
        // link.
        const fs::file_status status = fs::symlink_status(folder / std::string(pattern), error);
        if (fs::is_symlink(status)) return {{std::string(pattern), true}};
        if (fs::is_regular_file(status)) return {{std::string(pattern), false}};
    }
    std::vector<FoundFile> found;
    for (const auto& entry : entriesOf(folder)) {
        const bool regularFile = entry.isFile && !entry.isLink;
        if ((entry.isLink || regularFile) && matchesWildcard(pattern, entry.name)) {
            found.push_back({entry.name, entry.isLink});
            // One name names one file, as on the disk's own platform,
            // however many differ from it only in case.
            if (!hasWildcard(pattern)) break;
        }
    }
    return found; // the listing is in name order already
}

} // namespace setup
