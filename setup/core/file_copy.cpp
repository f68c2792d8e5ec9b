/*
 * Copies one file of the disk to its target by way of a temporary file. The header decides between
 * expanding and plain copying, and plain copying works on descriptors where the temporary file has
 * one, else on paths. Each of these ways refuses a source that is not a regular file and hands on
 * its permission bits.
 */
#include "setup/core/file_copy.h"

#include "file/find_in_any_case.h"
#include "setup/core/szdd.h"
#include "setup/core/temporary_file.h"

#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace setup {

namespace {

// Only the nine permission bits are taken, with reading and writing added for the owner: 0555
// becomes 0755. Failures are not reported, so a copy whose mode could not be set still counts as
// copied.
void takeOverPermissions(const fs::path& source, const fs::path& temporary)
{
    std::error_code error;
    fs::perms mode = fs::status(source, error).permissions();
    if (error) return;
    mode = (mode & fs::perms::all) | fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(temporary, mode, error);
}

bool copyThroughPaths(const fs::path& source, const TemporaryFile& temporary)
{
    std::error_code error;
    // symlink_status looks at the link itself; plain status would follow it and accept the file
    // behind it.
    if (!fs::is_regular_file(fs::symlink_status(source, error))) return false;
    fs::copy_file(source, temporary.path(), fs::copy_options::overwrite_existing, error);
    if (error) return false;
    takeOverPermissions(source, temporary.path());
    return true;
}

#ifndef _WIN32
// A plain file with one open of each side (a link is refused by the open
// itself), the data moved by the kernel and the mode set on the open file:
// a disk of 50,000 small files costs little more than cp.
bool copyThroughDescriptors(const fs::path& source, const TemporaryFile& temporary)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    struct stat status = {};
    // Asked of the open descriptor, so the type and mode belong to the very file whose data is
    // read.
    bool ok = ::fstat(in, &status) == 0 && S_ISREG(status.st_mode);
    ssize_t moved = 0;
    // With no offset given, each call goes on where the last one stopped. One call moves at most 1
    // GiB and may move less, so a file of 2.5 GiB needs at least three calls and then one that
    // returns 0.
    while (ok && (moved = ::sendfile(temporary.descriptor(), in, nullptr, std::size_t(1) << 30)) > 0) {}
    // 0 is the end of the file, -1 a failed call; only the first is a complete copy.
    ok = ok && moved == 0;
    ok = ok && ::fchmod(temporary.descriptor(), (status.st_mode & 0777) | S_IRUSR | S_IWUSR) == 0;
    ::close(in);
    return ok;
}
#endif

bool copyPlainFile(const fs::path& source, const TemporaryFile& temporary)
{
#ifndef _WIN32
    if (temporary.descriptor() >= 0) return copyThroughDescriptors(source, temporary);
#endif
    return copyThroughPaths(source, temporary);
}

bool expandFile(const fs::path& source, const TemporaryFile& temporary)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(source, error))) return false;
    if (!expandSzddFile(source, temporary.path())) return false;
    takeOverPermissions(source, temporary.path());
    return true;
}

} // namespace

bool copyWithExpansion(const fs::path& source, const fs::path& target)
{
    return copyWithExpansion(source, target, readSzddHeader(source));
}

bool copyWithExpansion(const fs::path& source, const fs::path& target, const SzddHeader& header)
{
    TemporaryFile temporary(target);
    if (temporary.path().empty()) return false;
    const bool copied = header.compressed ? expandFile(source, temporary) : copyPlainFile(source, temporary);
    // After a failed copy `replace` is not called, and a file already at `target` stays as it was.
    return copied && temporary.replace(target);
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
