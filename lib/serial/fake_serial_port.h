#pragma once

#include "clock/clock.h"
#include "serial/serial_port.h"

#include <deque>
#include <functional>
#include <vector>

namespace kubel::serial {

// A serial port for unit tests. It records every byte written, answers from
// a queue or from a responder, and spends the manual clock's time on waits,
// so time-outs are exact and take no real time.
class FakeSerialPort final : public SerialPort {
public:
    explicit FakeSerialPort(Clock& clock) : clock_(clock) {}

    // Called with every byte written; may queue replies with queueReply.
    using Responder = std::function<void(std::uint8_t written, FakeSerialPort& port)>;

    bool open(const std::string& devicePath, const LineSettings& settings) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void flushInput() override;
    void flushOutput() override;
    bool writeByte(std::uint8_t byte, std::uint32_t timeoutMs) override;
    bool writeBytes(const std::uint8_t* bytes, std::size_t count, std::uint32_t timeoutMs) override;
    std::optional<std::uint8_t> readByte(std::uint32_t timeoutMs) override;
    bool byteAvailable() override;
    void clearError() override { ++errorClears_; }
    std::string errorText() const override { return {}; }
    OpenFailure openFailure() const override { return openFailure_; }
    bool lineBroken() const override { return broken_; }

    // Test controls.
    void setOpenable(bool openable) { openable_ = openable; }
    // Why an open that is not openable fails (Missing unless set).
    void setOpenFailure(OpenFailure failure) { failureWhenRefused_ = failure; }
    // The device goes away: the line is broken at once, and opens fail as
    // for a missing device until plug().
    void unplug();
    void plug() { openable_ = true; }
    void setWritable(bool writable) { writable_ = writable; }
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    // The reply arrives `afterMs` milliseconds of the clock from now, as a
    // real device's answer arrives after the wire time. flushInput drops only
    // replies that have arrived; a read waits for one that is on its way.
    void queueReply(std::uint8_t byte, std::uint32_t afterMs = 0);

    // What happened.
    const std::vector<std::uint8_t>& written() const { return written_; }
    void clearWritten() { written_.clear(); }
    const std::string& openedPath() const { return openedPath_; }
    const LineSettings& openedSettings() const { return settings_; }
    int openCount() const { return openCount_; }
    int closeCount() const { return closeCount_; }
    int writeCalls() const { return writeCalls_; } // each writeByte or writeBytes
    int inputFlushes() const { return inputFlushes_; }
    int outputFlushes() const { return outputFlushes_; }
    int errorClears() const { return errorClears_; }

private:
    Clock& clock_;
    Responder responder_;
    struct Reply {
        std::uint8_t byte;
        std::uint32_t arrivesAt;
    };
    std::deque<Reply> replies_;
    std::vector<std::uint8_t> written_;
    std::string openedPath_;
    LineSettings settings_;
    bool open_ = false;
    bool openable_ = true;
    bool writable_ = true;
    bool broken_ = false;
    OpenFailure openFailure_ = OpenFailure::None;
    OpenFailure failureWhenRefused_ = OpenFailure::Missing;
    int openCount_ = 0;
    int closeCount_ = 0;
    int writeCalls_ = 0;
    int inputFlushes_ = 0;
    int outputFlushes_ = 0;
    int errorClears_ = 0;
};

} // namespace kubel::serial
