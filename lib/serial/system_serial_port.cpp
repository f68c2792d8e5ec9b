#include "serial/serial_port.h"

#include <QElapsedTimer>
#include <QSerialPort>

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif
#ifndef _WIN32
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kubel::serial {

namespace {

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
        return true;
    }

    void close() override
    {
        if (port_.isOpen()) port_.close();
    }

    bool isOpen() const override { return port_.isOpen(); }

    void flushInput() override
    {
        if (!port_.isOpen()) return;
        port_.clear(QSerialPort::Input);
        port_.skip(port_.bytesAvailable()); // whatever Qt had buffered already
    }

    void flushOutput() override
    {
        if (port_.isOpen()) port_.clear(QSerialPort::Output);
    }

    bool writeByte(std::uint8_t byte, std::uint32_t timeoutMs) override
    {
        if (!port_.isOpen()) return false;
        const char c = static_cast<char>(byte);
        if (port_.write(&c, 1) != 1) {
            noteBrokenLine();
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        while (port_.bytesToWrite() > 0) {
            const qint64 left = qint64(timeoutMs) - timer.elapsed();
            if (left < 0) break;
            if (!port_.waitForBytesWritten(int(left)) && port_.bytesToWrite() > 0 && failed()) break;
        }
        noteBrokenLine();
        if (port_.bytesToWrite() > 0) {
            // Not taken in time: it must not go out later, after the caller
            // has given up on it.
            port_.clear(QSerialPort::Output);
            return false;
        }
        return true;
    }

    std::optional<std::uint8_t> readByte(std::uint32_t timeoutMs) override
    {
        if (!port_.isOpen()) return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        while (port_.bytesAvailable() == 0) {
            const qint64 left = qint64(timeoutMs) - timer.elapsed();
            if (left < 0) return std::nullopt;
            if (!port_.waitForReadyRead(int(left)) && port_.bytesAvailable() == 0 && failed()) {
                noteBrokenLine();
                return std::nullopt;
            }
        }
        char c = 0;
        if (!port_.getChar(&c)) return std::nullopt;
        return static_cast<std::uint8_t>(c);
    }

    bool byteAvailable() override
    {
        if (!port_.isOpen()) return false;
        if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(0)) noteBrokenLine();
        return port_.bytesAvailable() > 0;
    }

    int inputDescriptor() const override { return port_.isOpen() ? static_cast<int>(port_.handle()) : -1; }

    void clearError() override { port_.clearError(); }

    std::string errorText() const override
    {
        if (!lastError_.empty()) return lastError_;
        return port_.error() == QSerialPort::NoError ? std::string() : port_.errorString().toStdString();
    }

    OpenFailure openFailure() const override { return openFailure_; }
    bool lineBroken() const override { return broken_; }

private:
    // An error other than a time-out: waiting on would only spin.
    bool failed() const { return port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError; }

    // After a failed call: a device that is gone shows as a resource error,
    // or, on a pseudo-terminal whose other end closed, as a hang-up of the
    // descriptor. It stays gone until the next open, whatever clearError
    // does to Qt's error state.
    void noteBrokenLine()
    {
        if (broken_ || !failed()) return;
        broken_ = port_.error() == QSerialPort::ResourceError || descriptorHungUp();
    }

    bool descriptorHungUp()
    {
#ifndef _WIN32
        pollfd fd{static_cast<int>(port_.handle()), POLLIN, 0};
        if (fd.fd < 0) return true;
        return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
        return false;
#endif
    }

    QSerialPort port_;
    std::string lastError_;
    OpenFailure openFailure_ = OpenFailure::None;
    bool broken_ = false;
};

} // namespace

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return std::make_unique<SystemSerialPort>();
}

} // namespace kubel::serial
