#include "tovk/record/record_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tovk {

namespace {

std::string folderOf(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool isRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string outputFileProblem(int error, const std::string& path)
{
    std::error_code ignored;
    switch (error) {
    case ENOENT:
        if (!std::filesystem::exists(folderOf(path), ignored)) return "den Ordner " + folderOf(path) + " gibt es nicht";
        return {};
    case ENOTDIR: return "ein Teil des Pfads " + path + " ist kein Ordner";
    case EISDIR: return path + " ist ein Ordner";
    case EACCES:
    case EPERM:
        if (std::filesystem::exists(path, ignored)) return "die Datei ist schreibgeschützt";
        return "im Ordner " + folderOf(path) + " darf nicht geschrieben werden";
    case EROFS: return "der Datenträger ist schreibgeschützt";
    case ENOSPC: return "der Datenträger ist voll";
    case EDQUOT: return "das Speicherkontingent ist erschöpft";
    case EFBIG: return "die Größengrenze für Dateien ist erreicht (ulimit -f)";
    case EIO: return "der Datenträger meldet einen Fehler";
    case EPIPE: return "die Ausgabe wurde geschlossen";
    default: return {};
    }
}

std::unique_ptr<RecordOutput> RecordOutput::open(const std::string& path, bool overwrite, std::string& refusal)
{
    if (path == "-") return std::unique_ptr<RecordOutput>(new RecordOutput(STDOUT_FILENO, path));

    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    int flags = O_WRONLY | O_CLOEXEC;
    if (!exists)
        flags |= O_CREAT | O_EXCL; // another program may create it meanwhile: still refused
    else if (S_ISREG(info.st_mode) && !overwrite) {
        refusal = "Die Datei " + path + " gibt es schon; sie bleibt, wie sie ist. Mit --overwrite wird sie ersetzt.";
        return nullptr;
    } else if (S_ISREG(info.st_mode))
        flags |= O_TRUNC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            refusal =
                "Die Datei " + path + " gibt es schon; sie bleibt, wie sie ist. Mit --overwrite wird sie ersetzt.";
            return nullptr;
        }
        const std::string why = outputFileProblem(errno, path);
        refusal = "Die Datei " + path + " kann nicht angelegt werden" + (why.empty() ? "" : ": " + why) + ".";
        return nullptr;
    }
    return std::unique_ptr<RecordOutput>(new RecordOutput(fd, path));
}

RecordOutput::RecordOutput(int fd, std::string path) : fd_(fd), path_(std::move(path)), regular_(isRegularFile(fd)) {}

RecordOutput::~RecordOutput()
{
    close();
}

bool RecordOutput::writeLine(std::string_view line)
{
    if (!failure_.empty()) return false;
    // Where the line starts, to cut a half-written one off; a pipe has none.
    const off_t start = regular_ ? ::lseek(fd_, 0, SEEK_CUR) : off_t(-1);
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : ENOSPC;
        failure_ = outputFileProblem(error, path_);
        if (failure_.empty()) failure_ = "Schreibfehler " + std::to_string(error);
        if (start >= 0 && ::ftruncate(fd_, start) == 0) {
            ::lseek(fd_, start, SEEK_SET);
            cutBack_ = true;
        }
        return false;
    }
    if (regular_) {
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && info.st_nlink == 0) {
            failure_ = "sie wurde gelöscht";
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
    fd_ = -1;
    return closed;
}

} // namespace tovk
