/*
 * Holds both ends of a raw pseudo-terminal, learns from inotify when clients open or close its
 * slave path, moves bytes over the master, and puts a symbolic link to a path in place or takes it
 * away. open() starts by calling close(), and its later failures go through close() too, so a
 * failed open leaves nothing half set up. The client count rests on the events read by
 * readClientChanges(), not on the results of reads or writes.
 */
#include "pty_link.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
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
    // The watch goes first: the link's own close is no client's.
    if (watch_ >= 0) ::close(watch_);
    if (ownSlave_ >= 0) ::close(ownSlave_);
    if (master_ >= 0) ::close(master_);
    watch_ = ownSlave_ = master_ = -1;
    clients_ = 0;
    slavePath_.clear();
}

bool PtyLink::open(std::string& error)
{
    close();
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    // cfmakeraw has already chosen eight data bits without parity; CSTOPB adds the second stop
    // bit, and CLOCAL keeps modem lines from mattering.
    raw.c_cflag |= CLOCAL | CREAD | CSTOPB;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::openpty(&master_, &ownSlave_, nullptr, &raw, nullptr) != 0) {
        error = std::string("Pseudo-Terminal lässt sich nicht öffnen: ") + std::strerror(errno);
        master_ = ownSlave_ = -1;
        return false;
    }
    const char* name = ::ttyname(ownSlave_);
    slavePath_ = name ? name : "";
    // The master is then made non-blocking: readAvailable() reads until EAGAIN and would otherwise
    // hang once the waiting bytes are used up.
    for (const int fd : {master_, ownSlave_}) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (slavePath_.empty()) {
        error = "Der Pfad des Pseudo-Terminals ist unbekannt.";
        close();
        return false;
    }
    // Set up only after openpty() has opened our own slave, so that open raises no event and
    // clients_ counts the others alone.
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0 || ::inotify_add_watch(watch_, slavePath_.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        error = std::string("Das Pseudo-Terminal lässt sich nicht beobachten: ") + std::strerror(errno);
        close();
        return false;
    }
    return true;
}

PtyLink::ClientChanges PtyLink::readClientChanges()
{
    ClientChanges changes;
    // Aligned because the bytes are read in place as inotify_event structures.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(watch_, buffer, sizeof buffer);
        // With the queue empty the non-blocking read fails with EAGAIN, which is the normal way
        // out.
        if (got <= 0) {
            changes.present = clients_ > 0;
            return changes;
        }
        for (const char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Events vary in size: a name of len bytes may follow the fixed part.
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_OPEN) {
                ++clients_;
            } else if (event->mask & IN_CLOSE) {
                // Starting from no client, open, close, open counts 1, 0, 1 and returns both left
                // and present as true. The test for > 0 keeps a close whose open was not counted
                // from making the count negative.
                if (clients_ > 0 && --clients_ == 0) changes.left = true;
            } else if (event->mask & IN_Q_OVERFLOW) {
                clients_ = 0; // counts lost: take it that all have gone
                changes.left = true;
            }
        }
    }
}

void PtyLink::releaseForNextClient()
{
    if (ownSlave_ < 0) return;
    ::ioctl(ownSlave_, TIOCNXCL);
    ::tcflush(ownSlave_, TCIFLUSH);
}

PtyLink::ReadStatus PtyLink::readAvailable(std::vector<std::uint8_t>& bytes)
{
    std::uint8_t buffer[256];
    ReadStatus status = ReadStatus::Nothing;
    for (;;) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
            bytes.insert(bytes.end(), buffer, buffer + got);
            status = ReadStatus::Data;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return status;
        // Bytes read before a hang-up are reported first; a later call that finds none returns
        // HungUp.
        return status == ReadStatus::Data ? status : ReadStatus::HungUp; // EIO: no client
    }
}

bool PtyLink::writeByte(std::uint8_t byte)
{
    for (;;) {
        const ssize_t put = ::write(master_, &byte, 1);
        if (put == 1) return true;
        if (put < 0 && errno == EINTR) continue;
        // A full buffer (EAGAIN) ends here as well: the byte is given up, not waited for.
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
    // readlink() writes no terminating zero, hence the length. If something other than a link now
    // stands there, readlink() fails and it stays.
    if (length >= 0 && std::string(buffer, std::size_t(length)) == target_) ::unlink(linkPath_.c_str());
    linkPath_.clear();
    target_.clear();
}

bool SymlinkGuard::create(const std::string& linkPath, const std::string& target, std::string& error)
{
    struct stat info {};
    // lstat looks at the link itself, so a link whose target is gone still counts as a link.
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
    // Asked again because rename() would replace an ordinary file that appeared since the first
    // look.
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
    // Stored only after the rename, so remove() has no claim on a link that was never put in
    // place.
    linkPath_ = linkPath;
    target_ = target;
    return true;
}

} // namespace kubel::sim
