/*
 * Plays the device's side of a serial line: a thread reads command bytes from the master end of a
 * pseudo-terminal and queues one-byte answers, each with the time it falls due. The queue belongs
 * to run() alone; stall() and the destructor reach the thread only through atomics. The
 * constructor starts the thread last, once the descriptors and the path are set, and the
 * destructor joins it before closing them.
 */
#include "faulty_kubel_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>

namespace tovk::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

} // namespace

FaultyKubelPty::FaultyKubelPty(int firstDelayMs, int lastDelayMs)
    : firstDelayMs_(firstDelayMs), lastDelayMs_(lastDelayMs)
{
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    // In a cooked mode the terminal would hold answers back until a newline and echo them to the
    // master, where run() would take them for commands.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    devicePath_ = ::ttyname(slave_);
    thread_ = std::thread([this] { run(); });
}

FaultyKubelPty::~FaultyKubelPty()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

void FaultyKubelPty::stall(int ms)
{
    stallEndsNs_ = nowNs() + std::int64_t(ms) * 1'000'000;
}

void FaultyKubelPty::run()
{
    struct Answer {
        std::uint8_t byte;
        std::int64_t dueNs;
    };
    std::deque<Answer> due;
    bool awaitingChannel = false;
    int delayMs = firstDelayMs_;
    while (!stop_) {
        const std::int64_t now = nowNs();
        while (!due.empty() && due.front().dueNs <= now && now >= stallEndsNs_) {
            ::write(master_, &due.front().byte, 1);
            due.pop_front();
            ++answers_;
        }
        int waitMs = 5;
        if (!due.empty()) {
            const std::int64_t next = std::max(due.front().dueNs, stallEndsNs_.load());
            // Whole milliseconds are rounded down, so an answer is not overslept; the cap of 5
            // lets stop_ and a new stall be noticed soon.
            waitMs = int(std::clamp<std::int64_t>((next - now) / 1'000'000, 0, 5));
        }
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, waitMs) <= 0 || !(fd.revents & POLLIN)) continue;
        std::uint8_t byte = 0;
        if (::read(master_, &byte, 1) != 1) continue;
        std::optional<std::uint8_t> answer;
        if (awaitingChannel) {
            awaitingChannel = false;
            if (byte >= 1 && byte <= 4) answer = std::uint8_t(100 + byte);
        } else if (byte == 7) {
            awaitingChannel = true;
        } else if (byte == 12) {
            answer = 0x5F;
        } else if (byte == 13) {
            answer = 1;
        }
        if (!answer) continue;
        // Answers leave in the order the commands came, however the delay
        // changes from one to the next.
        std::int64_t dueNs = nowNs() + std::int64_t(delayMs) * 1'000'000;
        // With a sweep of 15 to 40, a command answered after 40 ms may be followed 5 ms later by
        // one with a delay of 15; its due time of 20 is raised to 40.
        if (!due.empty()) dueNs = std::max(dueNs, due.back().dueNs);
        due.push_back({*answer, dueNs});
        delayMs = delayMs >= lastDelayMs_ ? firstDelayMs_ : delayMs + 1;
    }
}

} // namespace tovk::testing
