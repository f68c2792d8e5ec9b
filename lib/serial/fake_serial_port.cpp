/*
 * Plays a serial line in memory: written bytes are recorded and handed one by one to the
 * responder, and reads are served from a queue of replies kept sorted by arrival time. Waiting
 * means sleeping on the shared clock, so a read or a blocked write moves the very time that
 * decides which replies have arrived.
 */
#include "serial/fake_serial_port.h"

#include <algorithm>
#include <cstdint>

namespace kubel::serial {

namespace {

// Times are on a wrapping 32-bit clock, so compare by signed difference.
bool hasArrived(std::uint32_t arrivesAt, std::uint32_t now)
{
    // An arrival at 5 seen from 0xFFFFFFFB gives -10, so it is still to come; this holds while the
    // two times lie less than 2^31 ms apart.
    return static_cast<std::int32_t>(now - arrivesAt) >= 0;
}

} // namespace

bool FakeSerialPort::open(const std::string& devicePath, const LineSettings& settings)
{
    ++openCount_;
    openedPath_ = devicePath;
    settings_ = settings;
    open_ = openable_;
    broken_ = false;
    openFailure_ = open_ ? OpenFailure::None : failureWhenRefused_;
    return open_;
}

// open_ is left alone: reads and writes fail because of broken_, which the next open clears.
void FakeSerialPort::unplug()
{
    broken_ = true;
    openable_ = false;
    failureWhenRefused_ = OpenFailure::Missing;
    replies_.clear();
}

void FakeSerialPort::close()
{
    ++closeCount_;
    open_ = false;
}

void FakeSerialPort::flushInput()
{
    ++inputFlushes_;
    const std::uint32_t now = clock_.milliseconds();
    std::erase_if(replies_, [now](const Reply& r) { return hasArrived(r.arrivesAt, now); });
}

void FakeSerialPort::flushOutput()
{
    ++outputFlushes_;
}

bool FakeSerialPort::writeByte(std::uint8_t byte, std::uint32_t timeoutMs)
{
    return writeBytes(&byte, 1, timeoutMs);
}

bool FakeSerialPort::writeBytes(const std::uint8_t* bytes, std::size_t count, std::uint32_t timeoutMs)
{
    ++writeCalls_;
    if (!open_ || broken_) return false;
    if (!writable_) {
        clock_.sleepMilliseconds(timeoutMs);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        written_.push_back(bytes[i]);
        if (responder_) responder_(bytes[i], *this);
    }
    return true;
}

std::optional<std::uint8_t> FakeSerialPort::readByte(std::uint32_t timeoutMs)
{
    if (!open_ || broken_) return std::nullopt;
    const std::uint32_t now = clock_.milliseconds();
    if (!replies_.empty()) {
        const Reply next = replies_.front();
        const std::uint32_t waitMs = hasArrived(next.arrivesAt, now) ? 0 : next.arrivesAt - now;
        // With a reply due in 20 ms, a time-out of 20 returns it; one of 19 passes in full and
        // leaves the reply queued.
        if (waitMs <= timeoutMs) {
            clock_.sleepMilliseconds(waitMs);
            replies_.pop_front();
            return next.byte;
        }
    }
    clock_.sleepMilliseconds(timeoutMs);
    return std::nullopt;
}

bool FakeSerialPort::byteAvailable()
{
    return open_ && !replies_.empty() && hasArrived(replies_.front().arrivesAt, clock_.milliseconds());
}

void FakeSerialPort::queueReply(std::uint8_t byte, std::uint32_t afterMs)
{
    // Replies arrive in the order of their arrival times; equal times keep
    // the order in which they were queued.
    const Reply reply{byte, clock_.milliseconds() + afterMs};
    // Stops at the first strictly later reply: with 10, 20 and 30 queued, a new 20 goes in just
    // before 30.
    auto at = std::find_if(replies_.begin(), replies_.end(), [&](const Reply& r) {
        return static_cast<std::int32_t>(r.arrivesAt - reply.arrivesAt) > 0;
    });
    replies_.insert(at, reply);
}

} // namespace kubel::serial
