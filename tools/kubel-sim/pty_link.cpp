/*
 * Opens a pseudo-terminal, keeps only its master end and moves bytes through it without waiting,
 * while a second class publishes the slave's path as a symbolic link. Both classes own what they
 * create and release it in their destructors. A reopened terminal may have another path, so the
 * link has to be created again after each open().
 */
#include "pty_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

namespace kubel::sim {

PtyLink::~PtyLink()
{
    close();
}

void PtyLink::close()
{
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    slavePath_.clear();
}

bool PtyLink::open(std::string& error)
{
    // An earlier terminal is given up first, so open() can be called again without leaking its
    // descriptor.
    close();
    int slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    // CLOCAL ignores modem control lines, CREAD enables receiving, and CSTOPB selects the two stop
    // bits that kByteWireUs counts.
    raw.c_cflag |= CLOCAL | CREAD | CSTOPB;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::openpty(&master_, &slave, nullptr, &raw, nullptr) != 0) {
        error = std::string("Pseudo-Terminal lässt sich nicht öffnen: ") + std::strerror(errno);
        return false;
    }
    // The name is asked for while the slave is still open, and copied because ttyname may reuse
    // its buffer.
    const char* name = ::ttyname(slave);
    slavePath_ = name ? name : "";
    // The simulator does not hold the slave itself: clients open it by path,
    // and what they leave unread is not kept for the next one.
    ::close(slave);
    // Non-blocking mode is what lets readAvailable end once the data is used up and keeps
    // writeByte from stalling the simulator's loop.
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    // The master is still open on this path; close(), another open() or the destructor releases
    // it.
    if (slavePath_.empty()) {
        error = "Der Pfad des Pseudo-Terminals ist unbekannt.";
        return false;
    }
    return true;
}

PtyLink::ReadStatus PtyLink::readAvailable(std::vector<std::uint8_t>& bytes)
{
    std::uint8_t buffer[256];
    ReadStatus status = ReadStatus::Nothing;
    // Reads until nothing is left; 300 waiting bytes need at least two rounds with this buffer.
    for (;;) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
            bytes.insert(bytes.end(), buffer, buffer + got);
            status = ReadStatus::Data;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return status;
        // If data came before the hang-up, Data is reported first and the hang-up shows on the
        // next call, so those bytes are not lost.
        return status == ReadStatus::Data ? status : ReadStatus::HungUp; // EIO: no client
    }
}

bool PtyLink::writeByte(std::uint8_t byte)
{
    for (;;) {
        const ssize_t put = ::write(master_, &byte, 1);
        if (put == 1) return true;
        if (put < 0 && errno == EINTR) continue;
        // A full buffer ends here too, since the descriptor does not block; the byte is then
        // dropped, not retried.
        return false;
    }
}

SymlinkGuard::~SymlinkGuard()
{
    remove();
}

void SymlinkGuard::remove()
{
    if (linkPath_.empty()) return;
    // Remove it only while it is still ours.
    char buffer[4096];
    const ssize_t length = ::readlink(linkPath_.c_str(), buffer, sizeof buffer - 1);
    // readlink adds no terminating zero, so the length marks the end. A link that now points
    // elsewhere, for instance to another simulator's terminal, stays.
    if (length >= 0 && std::string(buffer, std::size_t(length)) == target_) ::unlink(linkPath_.c_str());
    linkPath_.clear();
    target_.clear();
}

bool SymlinkGuard::create(const std::string& linkPath, const std::string& target, std::string& error)
{
    struct stat info {};
    // lstat looks at the link itself, so a dangling link left by an earlier run still counts as a
    // link and may be replaced.
    if (::lstat(linkPath.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        error = "\"" + linkPath + "\" gibt es schon und ist kein symbolischer Link; er wird nicht überschrieben.";
        return false;
    }
    // A new link beside it, renamed over the old one: there is no moment
    // without a link, and nothing but a link is ever replaced.
    const std::string temporary = linkPath + ".kubel-sim-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0) {
        error = "Link \"" + linkPath + "\" lässt sich nicht anlegen: " + std::strerror(errno);
        return false;
    }
    // Checked again just before the rename, because rename() would replace a regular file without
    // complaint.
    if (::lstat(linkPath.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        ::unlink(temporary.c_str());
        error = "\"" + linkPath + "\" gibt es schon und ist kein symbolischer Link; er wird nicht überschrieben.";
        return false;
    }
    if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
        error = "Link \"" + linkPath + "\" lässt sich nicht anlegen: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // Remembered only after the rename has succeeded, so a failed create() gives remove() no new
    // path to delete.
    linkPath_ = linkPath;
    target_ = target;
    return true;
}

} // namespace kubel::sim
