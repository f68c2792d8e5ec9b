#include "setup/core/file_copy.h"

#include "file/find_in_any_case.h"
#include "setup/core/szdd.h"
#include "setup/core/temporary_file.h"

#include <system_error>

namespace fs = std::filesystem;

namespace setup {

namespace {

bool copyData(const fs::path& source, const fs::path& temporary)
{
    if (readSzddHeader(source).compressed) return expandSzddFile(source, temporary);
    std::error_code error;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    return !error;
}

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
    if (!fs::is_regular_file(fs::symlink_status(source, error))) return false;
    TemporaryFile temporary(target);
    if (temporary.path().empty() || !copyData(source, temporary.path())) return false;
    takeOverPermissions(source, temporary.path());
    return temporary.replace(target);
}

bool isSymbolicLink(const fs::path& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

fs::path resolveFile(const fs::path& folder, std::string_view name)
{
    return kubel::file::findInAnyCase(folder / std::string(name), kubel::file::EntryKind::File);
}

} // namespace setup
