/*
 * Copies files from the installation disk, expanding compressed ones, and finds files and folders
 * there by wildcard or without regard to case. A copy is built in a temporary file, given its
 * permissions and only then put in place of the target. File system errors come back as false, an
 * empty or shorter list, or the path as written.
 */
#include "setup/core/file_copy.h"

#include "codepage/codepage.h"
#include "setup/core/szdd.h"
#include "setup/core/temporary_file.h"
#include "setup/core/wildcard.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace setup {

namespace {

// The header of the source, not its name, decides between expanding and plain copying. The
// temporary file may exist already, hence overwrite_existing.
bool copyData(const fs::path& source, const fs::path& temporary)
{
    if (readSzddHeader(source).compressed) return expandSzddFile(source, temporary);
    std::error_code error;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    return !error;
}

// Failures are ignored here, so a copy whose mode cannot be set still counts. The mask drops the
// set-user-ID, set-group-ID and sticky bits, and the owner gets read and write: 0555 becomes 0755.
void takeOverPermissions(const fs::path& source, const fs::path& temporary)
{
    std::error_code error;
    fs::perms mode = fs::status(source, error).permissions();
    if (error) return;
    mode = (mode & fs::perms::all) | fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(temporary, mode, error);
}

} // namespace

bool copyWithExpansion(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    // symlink_status does not follow a link, so a link is refused even when it points to a regular
    // file.
    if (!fs::is_regular_file(fs::symlink_status(source, error))) return false;
    TemporaryFile temporary(target);
    if (temporary.path().empty() || !copyData(source, temporary.path())) return false;
    // Has to come before replace, so that the file has its final mode when it appears under the
    // real name.
    takeOverPermissions(source, temporary.path());
    return temporary.replace(target);
}

std::vector<FoundFile> findMatchingFiles(const fs::path& folder, std::string_view pattern)
{
    std::vector<FoundFile> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty list; an error on the way ends the loop and
    // keeps the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code statError;
        const fs::file_status status = it->symlink_status(statError);
        const bool link = fs::is_symlink(status);
        if ((link || fs::is_regular_file(status)) && matchesWildcard(pattern, name))
            found.push_back({std::move(name), link});
    }
    // The order of a directory iterator is unspecified; sorting makes it the same on each run.
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

bool isSymbolicLink(const fs::path& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

namespace {

// The entry of `folder` named `name` in any case, or `folder / name`.
fs::path resolvePart(const fs::path& folder, std::string_view name, bool wantFolder)
{
    std::error_code error;
    fs::path exact = folder / std::string(name);
    // An exact match wins at once, whatever its kind. The search after it accepts only the wanted
    // kind, folder or regular file.
    if (fs::exists(exact, error)) return exact;
    std::string wanted = kubel::codepage::asciiLower(name);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        bool kindFits = wantFolder ? it->is_directory(statError) : it->is_regular_file(statError);
        if (kindFits && kubel::codepage::asciiLower(it->path().filename().string()) == wanted) return it->path();
    }
    return exact;
}

} // namespace

fs::path resolveFolder(const fs::path& base, const std::vector<std::string>& folders)
{
    fs::path path = base;
    // Each part is looked up in the folder found for the part before it, so "DISK/Prog" can
    // resolve to "disk/PROG". After a part that does not exist the rest is appended as written.
    for (const auto& folder : folders) path = resolvePart(path, folder, true);
    return path;
}

fs::path resolveFile(const fs::path& folder, std::string_view name)
{
    return resolvePart(folder, name, false);
}

} // namespace setup
