#pragma once

#include "kubel_machine.h"
#include "pty_link.h"
#include "sim_options.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <string>

namespace kubel::sim {

// The running simulator: moves bytes between the pty and the machine at
// their times, reads console commands and reports on standard output.
class Simulator {
public:
    // `link` is the symbolic link of --link (if any) that follows the pty
    // through "unplug" and "plug".
    Simulator(const SimOptions& options, PtyLink& pty, SymlinkGuard& link, std::FILE* trace);

    // Runs until "quit" or until `stopRequested` becomes nonzero (a signal).
    // `continued` is set by SIGCONT: the simulator was stopped, and is
    // cleared here.
    void run(const volatile std::sig_atomic_t& stopRequested, volatile std::sig_atomic_t& continued);

private:
    struct Received {
        std::uint8_t byte;
        std::int64_t arrivalUs;
    };

    std::int64_t nowUs() const;
    void takeDueBytes(std::int64_t now);
    void sendDueReplies(std::int64_t now);
    void reportEvents();
    void readPty(std::int64_t now);
    void readConsole(std::int64_t now);
    bool consoleReadable() const;
    void clientsChanged(std::int64_t now);
    void lostClient();
    void stalled();
    void unplug();
    void plug();
    std::int64_t waitUs(std::int64_t now) const;
    void traceByte(const char* direction, std::uint8_t byte, std::int64_t atUs);
    void say(const std::string& line);

    PtyLink& pty_;
    SymlinkGuard& link_;
    std::string linkPath_;
    std::FILE* trace_;
    KubelMachine machine_;
    std::chrono::steady_clock::time_point start_;
    std::deque<Received> received_;
    std::string consoleLine_;
    bool consoleOpen_ = true;
    bool clientPresent_ = false;
    bool quit_ = false;
};

} // namespace kubel::sim
