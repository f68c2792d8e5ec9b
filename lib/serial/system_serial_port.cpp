#include "serial/serial_port.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>
#include <chrono>

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif
#ifndef _WIN32
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kubel::serial {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// Below this a read buffer limit would only make Qt fetch the line byte by
// byte; the driver's own queue is what the small sizes were about.
constexpr std::uint32_t kSmallestUsefulReadBuffer = 64;

// Ask the driver to hand every received byte on at once rather than after
// its usual few milliseconds of batching. Ports that do not know the request
// (pseudo-terminals, USB adapters without it) are left as they are.
void requestLowLatency([[maybe_unused]] QSerialPort& port)
{
#ifdef __linux__
    const int fd = static_cast<int>(port.handle());
    serial_struct serial{};
    if (fd >= 0 && ::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }
#endif
}

QSerialPort::DataBits dataBitsOf(int bits)
{
    switch (bits) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

// Qt reports a refused permission and a port locked by another program
// both as PermissionError; whether the user may use the device at all tells
// them apart.
OpenFailure openFailureOf(QSerialPort::SerialPortError error, [[maybe_unused]] const std::string& path)
{
    switch (error) {
    case QSerialPort::NoError: return OpenFailure::None;
    case QSerialPort::DeviceNotFoundError: return OpenFailure::Missing;
    case QSerialPort::PermissionError:
#ifndef _WIN32
        if (::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) return OpenFailure::PermissionDenied;
#endif
        return OpenFailure::Busy;
    default: return OpenFailure::Other;
    }
}

SteadyTime deadlineAfter(std::uint32_t timeoutMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

#ifndef _WIN32
// Milliseconds for poll() until `deadline`, rounded up so that a wait never
// ends just before it; -1 when it has passed. Rounding down would return
// early and leave a fraction of a millisecond to be spent polling again and
// again.
int pollMsUntil(SteadyTime deadline)
{
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return -1;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}
#endif

// Bytes go straight through the descriptor that QSerialPort opened and set
// up: a command and its argument in one write(), a wait for room to send
// only when the driver said it has none, and a receive of poll() + read().
// Qt's own buffered writes cost a poll for every byte. Qt may still have
// taken bytes into its read buffer (its notifier runs whenever a program
// with an event loop processes events); those are read first.
class SystemSerialPort final : public SerialPort {
public:
    bool open(const std::string& devicePath, const LineSettings& settings) override
    {
        close();
        broken_ = false;
        openFailure_ = OpenFailure::None;
        port_.setPortName(QString::fromStdString(devicePath));
        if (!port_.open(QIODevice::ReadWrite)) {
            openFailure_ = openFailureOf(port_.error(), devicePath);
            return false;
        }
        if (!lockDevice()) {
            openFailure_ = OpenFailure::Busy;
            lastError_ = "von einem anderen Programm belegt";
            port_.close();
            return false;
        }
        const bool lineSet = port_.setBaudRate(settings.baudRate) && port_.setDataBits(dataBitsOf(settings.dataBits)) &&
                             port_.setParity(QSerialPort::NoParity) &&
                             port_.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                             port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!lineSet) {
            openFailure_ = OpenFailure::Other;
            lastError_ = port_.errorString().toStdString();
            port_.close();
            return false;
        }
        // A pseudo-terminal has no control lines; that is no failure.
        port_.setDataTerminalReady(settings.dtr);
        port_.setRequestToSend(settings.rts);
        port_.clearError();
        if (settings.receiveQueueBytes >= kSmallestUsefulReadBuffer)
            port_.setReadBufferSize(settings.receiveQueueBytes);
        else
            port_.setReadBufferSize(0);
        requestLowLatency(port_);
        lastError_.clear();
        opened_ = true;
        return true;
    }

    void close() override
    {
        opened_ = false;
        if (port_.isOpen()) port_.close(); // closing the descriptor releases the lock
    }

    bool isOpen() const override { return port_.isOpen(); }

    void flushInput() override
    {
        if (!port_.isOpen()) return;
        port_.skip(port_.bytesAvailable()); // whatever Qt had buffered already
#ifndef _WIN32
        // One read finds out whether anything is waiting; only then is the
        // driver's queue emptied.
        std::uint8_t waiting[64];
        const ssize_t got = ::read(descriptor(), waiting, sizeof waiting);
        if (got > 0)
            ::tcflush(descriptor(), TCIFLUSH);
        else
            noteReadFailure(got);
#else
        port_.clear(QSerialPort::Input);
#endif
    }

    void flushOutput() override
    {
        if (!port_.isOpen()) return;
#ifndef _WIN32
        ::tcflush(descriptor(), TCOFLUSH);
#else
        port_.clear(QSerialPort::Output);
#endif
    }

    bool writeByte(std::uint8_t byte, std::uint32_t timeoutMs) override
    {
        return writeBytes(&byte, 1, timeoutMs);
    }

    bool writeBytes(const std::uint8_t* bytes, std::size_t count, std::uint32_t timeoutMs) override
    {
        if (!port_.isOpen() || broken_) return false;
#ifndef _WIN32
        const SteadyTime deadline = deadlineAfter(timeoutMs);
        std::size_t sent = 0;
        while (sent < count) {
            const ssize_t wrote = ::write(descriptor(), bytes + sent, count - sent);
            if (wrote > 0) {
                sent += std::size_t(wrote);
                continue;
            }
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                noteFailedDescriptor();
                return false;
            }
            // No room: wait for it, but not past the time-out. Bytes not
            // handed over by then are not sent at all.
            const int waitMs = pollMsUntil(deadline);
            if (waitMs < 0) return false;
            pollfd fd{descriptor(), POLLOUT, 0};
            if (::poll(&fd, 1, waitMs) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                broken_ = true;
                return false;
            }
        }
        return true;
#else
        return writeThroughQt(bytes, count, timeoutMs);
#endif
    }

    std::optional<std::uint8_t> readByte(std::uint32_t timeoutMs) override
    {
        if (!port_.isOpen() || broken_) return std::nullopt;
        if (port_.bytesAvailable() > 0) return takeBufferedByte();
#ifndef _WIN32
        // The wait ends when the deadline has passed, never with time left
        // over to poll for with a zero time-out.
        const SteadyTime deadline = deadlineAfter(timeoutMs);
        for (int waitMs = timeoutMs == 0 ? 0 : pollMsUntil(deadline); waitMs >= 0; waitMs = pollMsUntil(deadline)) {
            pollfd fd{descriptor(), POLLIN, 0};
            const int ready = ::poll(&fd, 1, waitMs);
            if (ready < 0 && errno != EINTR) {
                noteFailedDescriptor();
                return std::nullopt;
            }
            if (ready > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                broken_ = true; // hung up, or the descriptor is no longer valid
                lastError_ = "Leitung getrennt";
                return std::nullopt;
            }
            if (ready > 0 && (fd.revents & POLLIN)) {
                std::uint8_t byte = 0;
                const ssize_t got = ::read(descriptor(), &byte, 1);
                if (got == 1) return byte;
                if (noteReadFailure(got)) return std::nullopt;
            }
            if (waitMs == 0) break;
        }
        return std::nullopt;
#else
        return readThroughQt(timeoutMs);
#endif
    }

    bool byteAvailable() override
    {
        if (!port_.isOpen() || broken_) return false;
        if (port_.bytesAvailable() > 0) return true;
#ifndef _WIN32
        pollfd fd{descriptor(), POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) return false;
        if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            broken_ = true;
            return false;
        }
        return (fd.revents & POLLIN) != 0;
#else
        return port_.waitForReadyRead(0) || port_.bytesAvailable() > 0;
#endif
    }

    int inputDescriptor() const override
    {
        return port_.isOpen() ? static_cast<int>(port_.handle()) : -1;
    }

    void clearError() override
    {
        port_.clearError();
    }

    std::string errorText() const override
    {
        if (!lastError_.empty()) return lastError_;
        return port_.error() == QSerialPort::NoError ? std::string() : port_.errorString().toStdString();
    }

    OpenFailure openFailure() const override
    {
        return openFailure_;
    }
    // Qt closes the port by itself when its own notifier (in a program
    // with an event loop) finds the device gone.
    bool lineBroken() const override
    {
        return broken_ || (opened_ && !port_.isOpen());
    }

private:
    int descriptor() const
    {
        return static_cast<int>(port_.handle());
    }

    std::optional<std::uint8_t> takeBufferedByte()
    {
        char c = 0;
        if (!port_.getChar(&c)) return std::nullopt;
        return static_cast<std::uint8_t>(c);
    }

    // The lock is on the opened device itself, so that it holds whatever
    // name the device was opened by; Qt's lock file goes by the name. A
    // program that ends, however it ends, releases it with its descriptor.
    bool lockDevice()
    {
#ifndef _WIN32
        return ::flock(descriptor(), LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EAGAIN);
#else
        return true; // Windows opens a port for one program only
#endif
    }

#ifndef _WIN32
    // After a read that gave no byte: true when the line is gone (the other
    // end of a pseudo-terminal closed, an adapter pulled out). A terminal
    // set to return at once says "nothing" with 0, not with EAGAIN; a
    // hang-up shows in poll().
    bool noteReadFailure(ssize_t got)
    {
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            noteFailedDescriptor();
            return true;
        }
        return false;
    }

    void noteFailedDescriptor()
    {
        lastError_ = std::strerror(errno);
        broken_ = true;
    }
#else
    // An error other than a time-out: waiting on would only spin.
    bool failed() const
    {
        return port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError;
    }

    void noteBrokenLine()
    {
        if (!broken_ && failed()) broken_ = port_.error() == QSerialPort::ResourceError;
    }

    bool writeThroughQt(const std::uint8_t* bytes, std::size_t count, std::uint32_t timeoutMs)
    {
        if (port_.write(reinterpret_cast<const char*>(bytes), qint64(count)) != qint64(count)) {
            noteBrokenLine();
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        while (port_.bytesToWrite() > 0) {
            const qint64 left = qint64(timeoutMs) - timer.elapsed();
            if (left <= 0) break;
            if (!port_.waitForBytesWritten(int(left)) && port_.bytesToWrite() > 0 && failed()) break;
        }
        noteBrokenLine();
        if (port_.bytesToWrite() > 0) {
            port_.clear(QSerialPort::Output);
            return false;
        }
        return true;
    }

    std::optional<std::uint8_t> readThroughQt(std::uint32_t timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (port_.bytesAvailable() == 0) {
            const qint64 left = qint64(timeoutMs) - timer.elapsed();
            if (left <= 0 && timeoutMs != 0) return std::nullopt;
            if (!port_.waitForReadyRead(int(std::max<qint64>(left, 0))) && port_.bytesAvailable() == 0) {
                if (failed()) noteBrokenLine();
                if (failed() || timeoutMs == 0) return std::nullopt;
            }
        }
        return takeBufferedByte();
    }
#endif

    QSerialPort port_;
    std::string lastError_;
    OpenFailure openFailure_ = OpenFailure::None;
    bool broken_ = false;
    bool opened_ = false; // open() succeeded and close() was not called since
};

} // namespace

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return std::make_unique<SystemSerialPort>();
}

} // namespace kubel::serial
