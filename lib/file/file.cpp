#include "file/file.h"

#include <fcntl.h>
#include <signal.h>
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
    // O_NONBLOCK keeps the call from waiting for a FIFO's writer, O_CLOEXEC closes the descriptor
    // when another program is executed, and O_NOCTTY stops a terminal from becoming the
    // controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result = FileReadResult::NotOpen;
        return -1;
    }
    // Asks the descriptor, not the path, so the answer belongs to the file that will be read even
    // if the name changes hands meanwhile.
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
    // A size of zero goes on to the loop, since files such as those in /proc report zero and still
    // have content.
    if (info.st_size > 0 && std::size_t(info.st_size) > limit) {
        ::close(fd);
        return FileReadResult::TooLarge;
    }
    // The size is only a hint: a file that grows past the limit while it is
    // read is refused all the same.
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal came before any data did, so trying again loses nothing.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = FileReadResult::ReadError;
            break;
        }
        if (got == 0) break;
        // Checked before appending, so `bytes` never exceeds the limit; exactly `limit` bytes are
        // still accepted.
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
        // Split because the hex escape would take the following f as another digit.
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
    // A file that does not exist yet counts as unprotected, which lets writeFileReplacing create
    // it.
    if (ec || !fs::is_regular_file(status)) return false;
    constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & anyWrite) == fs::perms::none) return true;
    return ::access(file.c_str(), W_OK) != 0;
}

std::string fileWriteProblem(FileWriteResult result)
{
    switch (result) {
    case FileWriteResult::Ok:
    case FileWriteResult::Cancelled: return {};
    case FileWriteResult::NoName: return "Es ist kein Dateiname angegeben.";
    case FileWriteResult::NotAFile:
        return "Unter diesem Namen steht keine gew\xC3\xB6hnliche Datei (ein Ordner, ein Ger\xC3\xA4t oder eine "
               "FIFO); sie wird nicht ersetzt.";
    case FileWriteResult::WriteProtected: return "Die Datei ist schreibgesch\xC3\xBCtzt.";
    case FileWriteResult::NoFolder: return "Den Ordner gibt es nicht.";
    case FileWriteResult::NoPermission: return "In diesen Ordner darf nicht geschrieben werden.";
    case FileWriteResult::ReadOnlyDisk: return "Der Datentr\xC3\xA4ger ist schreibgesch\xC3\xBCtzt.";
    case FileWriteResult::DiskFull: return "Der Datentr\xC3\xA4ger ist voll.";
    case FileWriteResult::TooLarge:
        return "Die Datei w\xC3\xA4re gr\xC3\xB6\xC3\x9F"
               "er, als erlaubt ist.";
    case FileWriteResult::WriteError: return "Beim Schreiben ist ein Fehler aufgetreten.";
    }
    return {};
}

namespace {

FileWriteResult resultOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return FileWriteResult::DiskFull;
    case EROFS: return FileWriteResult::ReadOnlyDisk;
    case EACCES:
    case EPERM: return FileWriteResult::NoPermission;
    case ENOENT:
    case ENOTDIR: return FileWriteResult::NoFolder;
    case EFBIG: return FileWriteResult::TooLarge;
    case EISDIR: return FileWriteResult::NotAFile;
    default: return FileWriteResult::WriteError;
    }
}

std::filesystem::path temporaryBeside(const std::filesystem::path& file)
{
    std::random_device random;
    // Appended piece by piece: "." + string trips a false alarm of GCC 12 at -O3.
    std::string name = ".";
    name += file.filename().string();
    name += ".tmp";
    name += std::to_string(random());
    return file.parent_path() / name;
}

// The kernel's default for a write beyond the largest file this process
// may write (ulimit -f) is to end the process, with all its unsaved work; a
// save wants the failed write instead (EFBIG). A handler of the program's
// own stays as it is.
void failWritesBeyondTheFileSizeLimit()
{
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// Below this the export's rows are gathered before one write().
constexpr std::size_t kWriteChunk = 256 * 1024;

} // namespace

FileWriteResult writeResultOfError(int error)
{
    return resultOfErrno(error);
}

std::filesystem::path replacementTarget(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    // Followed link by link rather than canonically, so that a link to a
    // file not yet there makes that file instead of giving way to it.
    constexpr int kMostLinks = 40; // as the kernel's own limit for a path
    std::error_code ignored;       // a name that is not there is simply no link
    fs::path at = file;
    for (int links = 0; fs::is_symlink(fs::symlink_status(at, ignored)); ++links) {
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec || links == kMostLinks) return {};
        // Not normalised by hand: ".." after a linked folder is the kernel's
        // to resolve.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    if (at == file) return file;
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(at, ec);
    return ec ? at : canonical;
}

FileWriteResult replaceableProblem(const std::filesystem::path& file)
{
    if (file.empty()) return FileWriteResult::NoName;
    const std::filesystem::path target = replacementTarget(file);
    if (target.empty()) return FileWriteResult::WriteError; // a link that cannot be followed
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) return FileWriteResult::Ok; // a new file
    // A rename would put a regular file in the place of a device node or a
    // FIFO that programs rely on (/dev/null for one).
    if (!S_ISREG(info.st_mode)) return FileWriteResult::NotAFile;
    if (::access(target.c_str(), W_OK) != 0 && errno == EROFS) return FileWriteResult::ReadOnlyDisk;
    if (isWriteProtected(target)) return FileWriteResult::WriteProtected;
    return FileWriteResult::Ok;
}

ReplacingFile::ReplacingFile(const std::filesystem::path& file)
{
    if (file.empty()) {
        status_ = FileWriteResult::NoName;
        return;
    }
    failWritesBeyondTheFileSizeLimit();
    target_ = replacementTarget(file);
    status_ = replaceableProblem(file);
    if (status_ != FileWriteResult::Ok) return;
    // O_EXCL: never write into a file that happens to carry the name already.
    for (int attempt = 0; attempt < 5 && fd_ < 0; ++attempt) {
        temporary_ = temporaryBeside(target_);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        status_ = resultOfErrno(errno);
        temporary_.clear();
        return;
    }
    buffer_.reserve(kWriteChunk);
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0 || !temporary_.empty()) abandon();
}

bool ReplacingFile::write(std::string_view bytes)
{
    if (status_ != FileWriteResult::Ok) return false;
    buffer_.append(bytes);
    return buffer_.size() < kWriteChunk || flushBuffer();
}

bool ReplacingFile::flushBuffer()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
            abandon(resultOfErrno(errno));
            return false;
        }
        done += std::size_t(wrote);
    }
    buffer_.clear();
    return true;
}

FileWriteResult ReplacingFile::commit()
{
    namespace fs = std::filesystem;
    if (status_ != FileWriteResult::Ok) return status_;
    if (!flushBuffer()) return status_;
    if (::fsync(fd_) != 0) {
        abandon(resultOfErrno(errno));
        return status_;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        abandon(resultOfErrno(errno));
        return status_;
    }
    // Once more just before the rename: the target may have changed while
    // the bytes were written.
    if (const FileWriteResult problem = replaceableProblem(target_); problem != FileWriteResult::Ok) {
        abandon(problem);
        return status_;
    }
    std::error_code ec;
    // Best effort: a stick's file system may know no permissions, and that
    // must not stop the save.
    const auto old = fs::status(target_, ec);
    if (!ec && fs::exists(old)) fs::permissions(temporary_, old.permissions(), ec);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        abandon(resultOfErrno(errno));
        return status_;
    }
    temporary_.clear();
    return status_;
}

void ReplacingFile::abandon(FileWriteResult why)
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
    if (status_ == FileWriteResult::Ok) status_ = why;
}

FileWriteResult replaceFile(const std::filesystem::path& file, std::string_view bytes)
{
    ReplacingFile out(file);
    out.write(bytes);
    return out.commit();
}

bool writeFileReplacing(const std::filesystem::path& file, std::string_view bytes)
{
    return replaceFile(file, bytes) == FileWriteResult::Ok;
}

} // namespace kubel::file
