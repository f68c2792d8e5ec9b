#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kubel::sim {

// The master side of a pseudo-terminal in raw mode. Clients open the slave by
// its path and may close and reopen it at will; the simulator keeps going.
//
// The link holds a slave descriptor of its own, opened before any client,
// and watches the slave's path for opens and closes (inotify): so it knows
// when the last client has gone, also one that was killed, and can undo
// what that client left behind: the exclusive mode (TIOCEXCL) that serial
// libraries set, which would keep every later open by a user other than
// root "busy" for as long as the pty exists, and the replies it left
// unread, which are not kept for the next client.
class PtyLink {
public:
    PtyLink() = default;
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;
    ~PtyLink();

    [[nodiscard]] bool open(std::string& error);
    // Closes the master: a client sees its port hang up, and the slave's
    // path goes away. open() makes a new one.
    void close();
    bool isOpen() const { return master_ >= 0; }
    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }
    // Readable when clients opened or closed the slave.
    int clientWatchFd() const { return watch_; }

    struct ClientChanges {
        bool present = false; // a client has the slave open now
        bool left = false;    // meanwhile the last client closed it (another may have come since)
    };
    // Reads the opens and closes since the last call.
    ClientChanges readClientChanges();
    // After the last client left: exclusive mode off, its unread input gone.
    void releaseForNextClient();

    enum class ReadStatus { Data, Nothing, HungUp };
    // Appends every byte available now, without waiting.
    ReadStatus readAvailable(std::vector<std::uint8_t>& bytes);
    // False when no client is there to take it.
    bool writeByte(std::uint8_t byte);

private:
    int master_ = -1;
    int ownSlave_ = -1;
    int watch_ = -1;
    int clients_ = 0;
    std::string slavePath_;
};

// A symbolic link to the pty that exists while the simulator runs. An old
// symbolic link at the path is replaced; anything else there is left alone
// and the link is refused.
class SymlinkGuard {
public:
    SymlinkGuard() = default;
    SymlinkGuard(const SymlinkGuard&) = delete;
    SymlinkGuard& operator=(const SymlinkGuard&) = delete;
    ~SymlinkGuard();

    bool create(const std::string& linkPath, const std::string& target, std::string& error);
    // Removes the link now, while it is still ours.
    void remove();

private:
    std::string linkPath_;
    std::string target_;
};

} // namespace kubel::sim
