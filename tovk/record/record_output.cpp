/*
 * Opens the target of a recording and writes rows to it directly through a POSIX descriptor, with
 * no buffer of its own. Opening decides whether an existing file may be replaced and otherwise
 * returns null with a reason. After a failed row the text in failure_ blocks all later rows.
 * Standard output is borrowed: it is written to but not closed here.
 */
#include "tovk/record/record_output.h"

#include "file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovk {

namespace {

bool isRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

std::string existsAlready(const std::string& path)
{
    return "Die Datei " + path + " gibt es schon; sie bleibt, wie sie ist. Mit --overwrite wird sie ersetzt.";
}

// Why a file could not be opened for writing, after open() failed with
// `error`.
std::string openProblem(int error, bool exists)
{
    using kubel::file::FileWriteResult;
    // tovk-record writes into a device or a FIFO as it is; only a folder
    // takes no rows.
    if (error == EISDIR) return "Unter diesem Namen steht ein Ordner.";
    FileWriteResult result = kubel::file::writeResultOfError(error);
    // For an existing file the missing permission is put down to the file itself; for a new one it
    // stays a plain lack of permission.
    if (result == FileWriteResult::NoPermission && exists) result = FileWriteResult::WriteProtected;
    return kubel::file::fileWriteProblem(result);
}

} // namespace

std::unique_ptr<RecordOutput> RecordOutput::open(const std::string& path, bool overwrite, std::string& refusal)
{
    if (path == "-") return std::unique_ptr<RecordOutput>(new RecordOutput(STDOUT_FILENO, path));

    struct stat info {};
    // Any failure of stat counts as "not there"; the open below then reports the actual error.
    const bool exists = ::stat(path.c_str(), &info) == 0;
    int flags = O_WRONLY | O_CLOEXEC;
    if (!exists) {
        flags |= O_CREAT | O_EXCL; // a file that appears meanwhile is still kept
    } else if (S_ISREG(info.st_mode)) {
        if (!overwrite) {
            refusal = existsAlready(path);
            return nullptr;
        }
        // Only regular files are emptied, and that happens in open itself, so the old rows are
        // gone once it succeeds.
        flags |= O_TRUNC;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        refusal = error == EEXIST ? existsAlready(path)
                                  : "Die Datei " + path + " kann nicht angelegt werden. " + openProblem(error, exists);
        return nullptr;
    }
    return std::unique_ptr<RecordOutput>(new RecordOutput(fd, path));
}

RecordOutput::RecordOutput(int fd, std::string path) : fd_(fd), path_(std::move(path)), regular_(isRegularFile(fd)) {}

RecordOutput::~RecordOutput()
{
    close();
}

void RecordOutput::fail(int error, bool cutBack)
{
    using kubel::file::FileWriteResult;
    const FileWriteResult result = kubel::file::writeResultOfError(error);
    failure_ = displayName() + " kann nicht weiter geschrieben werden. " + kubel::file::fileWriteProblem(result);
    if (result == FileWriteResult::TooLarge) failure_ += " Die Grenze setzt ulimit -f.";
    if (cutBack) failure_ += " Sie endet mit der letzten vollständigen Zeile.";
}

bool RecordOutput::writeLine(std::string_view line)
{
    // A row accepted after a failed one would leave an unnoticed gap.
    if (!failure_.empty()) return false;
    // Where the line starts, to cut a half-written one off; a pipe has none.
    const off_t start = regular_ ? ::lseek(fd_, 0, SEEK_CUR) : off_t(-1);
    // write may take only part of a row: after 30 of 80 bytes the loop continues at byte 30.
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is treated as a full disk and the loop ends.
        const int error = n < 0 ? errno : ENOSPC;
        // ftruncate leaves the file offset where it was, so it is set back as well. Only when both
        // succeed does the message promise a complete last row.
        const bool cutBack = start >= 0 && ::ftruncate(fd_, start) == 0 && ::lseek(fd_, start, SEEK_SET) == start;
        fail(error, cutBack);
        return false;
    }
    if (regular_) {
        struct stat info {};
        // With no name left, the rows would go into a file that vanishes when the descriptor is
        // closed.
        if (::fstat(fd_, &info) == 0 && info.st_nlink == 0) {
            failure_ = displayName() + " wurde während der Aufzeichnung gelöscht.";
            return false;
        }
    }
    return true;
}

std::string RecordOutput::displayName() const
{
    return path_ == "-" ? std::string("Die Standardausgabe") : "Die Datei " + path_;
}

bool RecordOutput::close()
{
    if (fd_ < 0 || fd_ == STDOUT_FILENO) return true;
    const bool closed = ::close(fd_) == 0;
    // Cleared even when closing failed, so the destructor cannot close a number that has since
    // been given to another file.
    fd_ = -1;
    return closed;
}

} // namespace tovk
