#pragma once

#include "serial/serial_port.h"

#include <string>

namespace tovk {

// The recorder's view of the port under the device link: the link clears
// the port's error after every time-out, which is where a failed exchange
// shows; the watch counts these and keeps the error text the link cleared.
class PortWatch final : public kubel::serial::SerialPort {
public:
    explicit PortWatch(kubel::serial::SerialPort& port) : port_(port) {}

    int failures() const { return failures_; }
    void resetFailures() { failures_ = 0; }
    // The port's error when it was last cleared; may be empty for a silent
    // device.
    const std::string& lastError() const { return lastError_; }

    bool open(const std::string& path, const kubel::serial::LineSettings& settings) override
    {
        return port_.open(path, settings);
    }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    void flushInput() override { port_.flushInput(); }
    void flushOutput() override { port_.flushOutput(); }
    bool writeByte(std::uint8_t byte, std::uint32_t timeoutMs) override { return port_.writeByte(byte, timeoutMs); }
    bool writeBytes(const std::uint8_t* bytes, std::size_t count, std::uint32_t timeoutMs) override
    {
        return port_.writeBytes(bytes, count, timeoutMs);
    }
    std::optional<std::uint8_t> readByte(std::uint32_t timeoutMs) override { return port_.readByte(timeoutMs); }
    bool byteAvailable() override { return port_.byteAvailable(); }
    void clearError() override
    {
        if (std::string text = port_.errorText(); !text.empty()) lastError_ = std::move(text);
        ++failures_;
        port_.clearError();
    }
    std::string errorText() const override { return port_.errorText(); }
    int inputDescriptor() const override { return port_.inputDescriptor(); }
    kubel::serial::OpenFailure openFailure() const override { return port_.openFailure(); }
    // The link must see a device that went away, or it reads zeros.
    bool lineBroken() const override { return port_.lineBroken(); }

private:
    kubel::serial::SerialPort& port_;
    int failures_ = 0;
    std::string lastError_;
};

} // namespace tovk
