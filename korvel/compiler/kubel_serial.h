#pragma once

#include "clock/clock.h"
#include "serial/serial_port.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

// COM1 … COM4 from the command line: parameter 1 exactly "2", "3" or "4"
// selects that port, anything else (or nothing) COM1.
int selectComPort(const std::vector<std::string>& arguments);

// "Schnittstelle COMn nicht vorhanden." for a selected port that cannot be
// opened.
std::string missingPortMessage(int comNumber);

// The workbench's serial driver: 9600 baud, 8 data bits, no parity, 2 stop
// bits, DTR and RTS on. The receive time-out shares the compiler's error
// code (99), as the rest of the workbench expects.
class KubelSerial {
public:
    static constexpr std::uint32_t kDefaultReceiveTimeoutMs = 50;
    // Sending has no time-out of its own on the Kubel's side; a port that
    // takes nothing for this long is treated like a silent Kubel instead of
    // hanging the workbench with the user's text in it.
    static constexpr std::uint32_t kSendTimeoutMs = 1000;

    KubelSerial(kubel::serial::SerialPort& port, kubel::Clock& clock, int& errorCode)
        : port_(port), clock_(clock), errorCode_(errorCode)
    {}

    void setDevicePath(std::string path) { devicePath_ = std::move(path); }
    const std::string& devicePath() const { return devicePath_; }
    void setReceiveTimeout(std::uint32_t ms) { receiveTimeoutMs_ = ms; }

    // Opens the port if it is not open yet (or opens it again when its
    // device went away meanwhile) and drops what it received. False when the
    // port cannot be opened; later operations then behave as if the Kubel
    // did not answer.
    bool initSerialPort();
    bool isOpen() const { return port_.isOpen(); }
    // Opens the port again when its device went away and has come back
    // (the terminal, which otherwise uses the port as it finds it). False
    // when it is still gone.
    bool reopenIfGone();
    // Why the last open failed, in plain German with the remedy; empty when
    // there is nothing more to say than that the port is missing.
    std::string openFailureText() const;
    // What to tell the user after a failed open: that text, or, when there
    // is nothing more to say, `absentMessage` ("Schnittstelle COM1 nicht
    // vorhanden."), never both: a port that is busy is there.
    std::string openFailureMessage(const std::string& absentMessage) const;

    // Error code 99 when the port does not take the byte in time. After
    // that no byte is sent until the next initSerialPort: every further one
    // would wait its full time-out for nothing.
    void sendSerialByte(std::uint8_t byte);
    bool sendTimedOut() const { return sendTimedOut_; }
    // The port's device went away (USB adapter pulled out).
    bool lineBroken() const { return port_.lineBroken(); }
    // The next byte, or 0 with error code 99 after the time-out (and a
    // pause of 10 ms).
    std::uint8_t receiveSerialByte();
    bool serialByteAvailable();
    // What a waiting loop can block on until bytes arrive (-1: none).
    int inputDescriptor() const { return port_.inputDescriptor(); }
    // Ten zeros, 1 ms apart.
    void syncKubel();

    kubel::Clock& clock() { return clock_; }
    int& errorCode() { return errorCode_; }

private:
    kubel::serial::SerialPort& port_;
    kubel::Clock& clock_;
    int& errorCode_;
    std::string devicePath_;
    std::uint32_t receiveTimeoutMs_ = kDefaultReceiveTimeoutMs;
    bool sendTimedOut_ = false;
};

} // namespace korvel
