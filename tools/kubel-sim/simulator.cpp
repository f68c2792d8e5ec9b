#include "simulator.h"

#include "console_commands.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace kubel::sim {

namespace {

constexpr std::int64_t kIdlePollUs = 500000;
// A loop that wakes this much later than it asked to was not running: the
// simulator stalled (stopped, or starved by the machine). Every client has
// given up on its request by then (the receive time-out is 20 ms).
constexpr std::int64_t kStallUs = 20000;

} // namespace

Simulator::Simulator(const SimOptions& options, PtyLink& pty, SymlinkGuard& link, std::FILE* trace)
    : pty_(pty), link_(link), linkPath_(options.linkPath), trace_(trace), machine_(options.machine),
      start_(std::chrono::steady_clock::now())
{
    machine_.inputs() = options.inputs;
}

std::int64_t Simulator::nowUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now() - start_).count();
}

void Simulator::run(const volatile std::sig_atomic_t& stopRequested, volatile std::sig_atomic_t& continued)
{
    while (!quit_ && !stopRequested) {
        std::int64_t now = nowUs();
        takeDueBytes(now);
        reportEvents();
        sendDueReplies(now);

        const std::int64_t wait = waitUs(now);
        pollfd fds[3];
        nfds_t count = 0;
        int ptyIndex = -1, watchIndex = -1, consoleIndex = -1;
        if (pty_.isOpen()) {
            ptyIndex = int(count);
            fds[count++] = {pty_.masterFd(), POLLIN, 0};
            watchIndex = int(count);
            fds[count++] = {pty_.clientWatchFd(), POLLIN, 0};
        }
        if (consoleReadable()) {
            consoleIndex = int(count);
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        const timespec timeout{time_t(wait / 1000000), long(wait % 1000000) * 1000};
        const int ready = ::ppoll(fds, count, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) break;
        const std::int64_t woke = nowUs();
        if (continued || woke - (now + wait) > kStallUs) {
            continued = 0;
            stalled();
        }
        now = woke;
        if (ptyIndex >= 0 && fds[ptyIndex].revents != 0) readPty(now);
        if (watchIndex >= 0 && fds[watchIndex].revents != 0) clientsChanged(now);
        if (consoleIndex >= 0 && fds[consoleIndex].revents != 0) readConsole(now);
    }
    reportEvents();
}

std::int64_t Simulator::waitUs(std::int64_t now) const
{
    std::int64_t due = now + kIdlePollUs;
    if (!received_.empty()) due = std::min(due, machine_.takeTime(received_.front().arrivalUs));
    if (auto reply = machine_.nextReply()) due = std::min(due, reply->atUs);
    return std::max<std::int64_t>(0, due - now);
}

void Simulator::takeDueBytes(std::int64_t now)
{
    while (!received_.empty()) {
        const std::int64_t at = machine_.takeTime(received_.front().arrivalUs);
        if (at > now) return;
        const std::uint8_t byte = received_.front().byte;
        received_.pop_front();
        traceByte("<-", byte, at);
        machine_.take(byte, at);
    }
}

void Simulator::sendDueReplies(std::int64_t now)
{
    while (auto reply = machine_.nextReply()) {
        if (reply->atUs > now) return;
        machine_.popReply();
        if (!clientPresent_ || !pty_.writeByte(reply->byte)) continue; // nobody to hear it, as on a cable without a PC
        traceByte("->", reply->byte, nowUs());
    }
}

void Simulator::reportEvents()
{
    for (const DeviceEvent& event : machine_.takeEvents()) {
        if (event.kind == DeviceEvent::Kind::OutputsChanged)
            say(formatOutputs(event.outputs));
        else
            say(formatImage(event));
    }
}

void Simulator::readPty(std::int64_t now)
{
    std::vector<std::uint8_t> bytes;
    const PtyLink::ReadStatus status = pty_.readAvailable(bytes);
    if (status == PtyLink::ReadStatus::HungUp) {
        if (clientPresent_) lostClient();
        return;
    }
    if (bytes.empty()) return;
    clientPresent_ = true;
    for (std::uint8_t byte : bytes) received_.push_back({byte, now});
}

void Simulator::clientsChanged(std::int64_t now)
{
    const PtyLink::ClientChanges changes = pty_.readClientChanges();
    // A client that closed and opened again at once is one client to the
    // Kubel: the line was never free.
    if (changes.present) {
        clientPresent_ = true;
        return;
    }
    if (!changes.left) return;
    readPty(now); // what it sent before it closed was on the wire already
    if (clientPresent_) lostClient();
    // A client that opened meanwhile may have set the exclusive mode itself.
    if (pty_.readClientChanges().present) {
        clientPresent_ = true;
        return;
    }
    pty_.releaseForNextClient();
}

// Nothing was heard or answered while the simulator did not run. Bytes
// that came meanwhile went to a Kubel that was not listening: a real one
// would have answered them long ago, and answering them now, one after the
// other, would answer every later request before its own bytes had crossed
// the wire. So they are dropped, with what was not answered yet.
void Simulator::stalled()
{
    received_.clear();
    machine_.linkLost();
    std::vector<std::uint8_t> unheard;
    if (pty_.isOpen() && pty_.readAvailable(unheard) == PtyLink::ReadStatus::Data) clientPresent_ = true;
    if (!unheard.empty()) say("angehalten: " + std::to_string(unheard.size()) + " Bytes ungehört verworfen");
}

void Simulator::lostClient()
{
    clientPresent_ = false;
    // Bytes that came before the hang-up were on the wire already, so the
    // Kubel still takes them (with --baud-pacing the last ones are still
    // due); only its answers have nobody left to hear them.
    takeDueBytes(std::numeric_limits<std::int64_t>::max());
    machine_.linkLost();
    reportEvents();
}

// As a USB adapter pulled out: the client's port hangs up at once and the
// path it opened is gone.
void Simulator::unplug()
{
    if (!pty_.isOpen()) {
        say("war schon abgezogen");
        return;
    }
    if (clientPresent_) lostClient();
    pty_.close();
    link_.remove();
    say("abgezogen");
}

// A new pseudo-terminal, behind the same --link path: the client finds the
// device again by that path.
void Simulator::plug()
{
    if (pty_.isOpen()) {
        say("war schon eingesteckt: " + pty_.slavePath());
        return;
    }
    std::string error;
    if (!pty_.open(error) || (!linkPath_.empty() && !link_.create(linkPath_, pty_.slavePath(), error))) {
        pty_.close();
        say("Fehler: " + error);
        return;
    }
    say("eingesteckt " + pty_.slavePath());
}

void Simulator::readConsole(std::int64_t now)
{
    char buffer[512];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // EIO: a terminal whose foreground this process has just left.
        const bool later = errno == EINTR || errno == EAGAIN || (errno == EIO && ::isatty(STDIN_FILENO));
        if (got == 0 || !later) consoleOpen_ = false; // no more commands; the simulator keeps running
        return;
    }
    consoleLine_.append(buffer, std::size_t(got));
    std::size_t newline;
    while (!quit_ && (newline = consoleLine_.find('\n')) != std::string::npos) {
        std::string line = consoleLine_.substr(0, newline);
        consoleLine_.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const ConsoleReply reply = runConsoleCommand(line, machine_, now);
        if (!reply.text.empty()) say(reply.text);
        quit_ = reply.quit;
        if (reply.cable == ConsoleReply::Cable::Unplug)
            unplug();
        else if (reply.cable == ConsoleReply::Cable::Plug)
            plug();
    }
    if (consoleLine_.size() > 4096) consoleLine_.clear(); // no command is this long
}

// Started in the background of a shell ("kubel-sim &"), reading the terminal
// would stop the simulator, and with it every answer to the PC, as soon as
// something is typed there. Commands are read only while it runs in the
// foreground; the idle poll looks again after "fg".
bool Simulator::consoleReadable() const
{
    if (!consoleOpen_) return false;
    if (!::isatty(STDIN_FILENO)) return true;
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground < 0 || foreground == ::getpgrp();
}

void Simulator::traceByte(const char* direction, std::uint8_t byte, std::int64_t atUs)
{
    if (!trace_) return;
    std::fprintf(trace_, "%lld.%03lld %s %02X %u\n", static_cast<long long>(atUs / 1000),
                 static_cast<long long>(atUs % 1000), direction, byte, unsigned(byte));
    std::fflush(trace_);
}

void Simulator::say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace kubel::sim
