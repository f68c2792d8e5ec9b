/*
 * Drives the serial port for the download and the terminal and turns its failures into error code
 * 99. That code is an int shared with the compiler by reference; the functions here set it but do
 * not clear it, so callers save and restore it themselves. A send time-out also latches: until
 * initSerialPort resets it, further bytes are refused at once.
 */
#include "korvel/compiler/kubel_serial.h"

#include "korvel/compiler/compiler_state.h"
#include "protocol/kubel_protocol.h"

namespace korvel {

int selectComPort(const std::vector<std::string>& arguments)
{
    if (!arguments.empty()) {
        const std::string& first = arguments.front();
        if (first == "2" || first == "3" || first == "4") return first[0] - '0';
    }
    return 1;
}

std::string missingPortMessage(int comNumber)
{
    return "Schnittstelle COM" + std::to_string(comNumber) + " nicht vorhanden.";
}

bool KubelSerial::initSerialPort()
{
    sendTimedOut_ = false;
    if (!port_.isOpen() || port_.lineBroken()) {
        kubel::serial::LineSettings settings;
        settings.baudRate = kubel::protocol::kBaudRate;
        settings.dataBits = kubel::protocol::kDataBits;
        settings.stopBits = kubel::protocol::kStopBits;
        settings.dtr = true;
        settings.rts = true;
        if (!port_.open(devicePath_, settings)) return false;
    }
    port_.flushInput();
    return true;
}

bool KubelSerial::reopenIfGone()
{
    // An unbroken port is left alone, waiting input included; initSerialPort would flush that.
    if (!port_.lineBroken()) return true;
    return initSerialPort() && !port_.lineBroken();
}

std::string KubelSerial::openFailureText() const
{
    return kubel::serial::explainOpenFailure(port_.openFailure(), devicePath_);
}

std::string KubelSerial::openFailureMessage(const std::string& absentMessage) const
{
    const std::string why = openFailureText();
    return why.empty() ? absentMessage : why;
}

void KubelSerial::sendSerialByte(std::uint8_t byte)
{
    if (!port_.isOpen() || sendTimedOut_ || port_.lineBroken()) {
        errorCode_ = error::kSerialTimeout;
        return;
    }
    if (!port_.writeByte(byte, kSendTimeoutMs)) {
        // A vanished device does not count as a time-out, so callers can tell the two apart and
        // show the matching message.
        sendTimedOut_ = !port_.lineBroken();
        errorCode_ = error::kSerialTimeout;
    }
}

std::uint8_t KubelSerial::receiveSerialByte()
{
    if (port_.isOpen()) {
        if (const auto byte = port_.readByte(receiveTimeoutMs_)) return *byte;
        port_.clearError();
    } else {
        // A closed port costs the caller the same wait as a silent one, by default 50 + 10 = 60
        // ms.
        clock_.sleepMilliseconds(receiveTimeoutMs_);
    }
    errorCode_ = error::kSerialTimeout;
    clock_.sleepMilliseconds(10);
    return 0;
}

bool KubelSerial::serialByteAvailable()
{
    return port_.isOpen() && port_.byteAvailable();
}

void KubelSerial::syncKubel()
{
    for (int i = 0; i < kubel::protocol::kResyncCount; ++i) {
        sendSerialByte(kubel::protocol::kResyncByte);
        clock_.sleepMilliseconds(1);
    }
}

} // namespace korvel
