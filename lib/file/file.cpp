#include "file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace kubel::file {

namespace {
// Opens without blocking and refuses what is not a regular file; -1 with
// `result` set otherwise.
int openRegularFile(const std::string& path, FileReadResult& result, struct stat& info)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result = FileReadResult::NotOpen;
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        result = FileReadResult::ReadError;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        result = FileReadResult::NotAFile;
        ::close(fd);
        return -1;
    }
    result = FileReadResult::Ok;
    return fd;
}
} // namespace

FileReadResult readWholeFile(const std::string& path, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    FileReadResult result;
    struct stat info {};
    const int fd = openRegularFile(path, result, info);
    if (fd < 0) return result;
    if (info.st_size > 0 && std::size_t(info.st_size) > limit) {
        ::close(fd);
        return FileReadResult::TooLarge;
    }
    // The size is only a hint: a file that grows past the limit while it is
    // read is refused all the same.
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = FileReadResult::ReadError;
            break;
        }
        if (got == 0) break;
        if (bytes.size() + std::size_t(got) > limit) {
            result = FileReadResult::TooLarge;
            break;
        }
        bytes.append(chunk, std::size_t(got));
    }
    ::close(fd);
    if (result != FileReadResult::Ok) bytes.clear();
    return result;
}

std::string fileReadProblem(FileReadResult result)
{
    static_assert(kDefaultReadLimit == std::size_t(16) * 1024 * 1024, "the message names the limit");
    switch (result) {
    case FileReadResult::Ok: return {};
    case FileReadResult::NotOpen:
        return "kann nicht ge\xC3\xB6"
               "ffnet werden.";
    case FileReadResult::ReadError: return "kann nicht gelesen werden.";
    case FileReadResult::NotAFile: return "ist keine Datei.";
    case FileReadResult::TooLarge: return "ist zu gro\xC3\x9F (mehr als 16 MiB).";
    }
    return {};
}

bool isWriteProtected(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & anyWrite) == fs::perms::none) return true;
    return ::access(file.c_str(), W_OK) != 0;
}

namespace {
std::filesystem::path temporaryBeside(const std::filesystem::path& file)
{
    std::random_device random;
    std::string name = "." + file.filename().string() + ".tmp" + std::to_string(random());
    return file.parent_path() / name;
}
} // namespace

bool writeFileReplacing(const std::filesystem::path& file, std::string_view bytes)
{
    namespace fs = std::filesystem;
    if (file.empty()) return false;
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(file, ec)) {
        target = fs::weakly_canonical(file, ec); // replace the link's target
        if (ec) return false;
    }
    if (isWriteProtected(target)) return false;
    // "x": never write into a file that happens to carry the name already.
    fs::path temp;
    std::FILE* out = nullptr;
    for (int attempt = 0; attempt < 5 && !out; ++attempt) {
        temp = temporaryBeside(target);
        out = std::fopen(temp.string().c_str(), "wbx");
    }
    if (!out) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fflush(out) == 0 && ok;
    ok = ::fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (ok) {
        // Best effort: a stick's file system may know no permissions, and
        // that must not stop the save.
        const auto status = fs::status(target, ec);
        if (!ec && fs::exists(status)) fs::permissions(temp, status.permissions(), ec);
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

} // namespace kubel::file
