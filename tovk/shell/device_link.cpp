#include "tovk/shell/device_link.h"

#include "profile/profile.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace tovk {

namespace {

constexpr int kSendTimeout = 102;
constexpr int kReceiveTimeout = -1;
constexpr int kOpenFailed = -1;
constexpr std::size_t kPortNameMaxChars = 9;

// Kubel command bytes.
constexpr std::uint8_t kCommandAnalog = 7;
constexpr std::uint8_t kCommandOutputs = 11;
constexpr std::uint8_t kCommandDigital = 12;
constexpr std::uint8_t kCommandStartButton = 13;
constexpr std::uint8_t kResyncByte = 0;
constexpr int kResyncBytes = 10;

// 1..4 for "COM1" … "COM4" (any case), 0 for anything else.
int comNumber(std::string_view name) {
    if (name.size() != 4) {
        return 0;
    }
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    if (upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M') {
        return 0;
    }
    return (name[3] >= '1' && name[3] <= '4') ? name[3] - '0' : 0;
}

std::string formatSettingsBox(const LinkSettings& s) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Empfangspuffer=%d\nSendepuffer=%d\nTimeOut Senden=%d\nTimeOut Empfang=%d\nLeeren=%d",
                  int(s.receiveQueueBytes), int(s.sendQueueBytes), int(s.sendTimeoutMs),
                  int(s.receiveTimeoutMs), int(s.flushKeyValue));
    return text;
}

// Simulated inputs: slow sine and cosine waves over the clock. The constant
// is 6.283, not 2π, so the periods are a little over 40 s and 38.46 s.
int simulatedAnalog(int channel, std::uint32_t clockMs) {
    const double t = clockMs / 1000.0;
    switch (channel) {
    case 1:
    case 4:
        return static_cast<int>(std::trunc(127.0 * std::sin(6.283 * 0.025 * t) + 127.0));
    case 2:
    case 3:
        return static_cast<int>(std::trunc(127.0 * std::cos((0.025 + 0.001) * 6.283 * t) + 127.0));
    default:
        return 128;
    }
}

} // namespace

std::string comDevicePath(const std::filesystem::path& settingsFile, int number) {
    const auto configured = [&settingsFile](int n) {
        return kubel::profile::readString(settingsFile, "Schnittstellen", "COM" + std::to_string(n), "");
    };
    return kubel::serial::comPortDevicePath(number, configured);
}

DeviceLink::DeviceLink(kubel::Clock& clock, kubel::serial::SerialPort& port, MessageBoxes& messages,
                       LinkHost& host, std::filesystem::path settingsFile)
    : clock_(clock), port_(port), messages_(messages), host_(host),
      settingsFile_(std::move(settingsFile)) {}

int DeviceLink::openDeviceLink(std::string_view portName) {
    const bool ctrlDown = host_.isCtrlDown();
    state_.settings = LinkSettings::read(settingsFile_);
    if (ctrlDown) {
        messages_.show(kTovikCaption, formatSettingsBox(state_.settings), MessageIcon::Information,
                       MessageButtons::Ok);
    }

    // Callers close first; a port still open would be lost behind the new one.
    if (port_.isOpen()) {
        port_.close();
    }
    const int number = comNumber(portName);
    bool opened = false;
    if (number != 0) {
        kubel::serial::LineSettings line;
        line.dtr = false;
        line.rts = false;
        line.receiveQueueBytes = state_.settings.receiveQueueBytes;
        line.sendQueueBytes = state_.settings.sendQueueBytes;
        opened = port_.open(comDevicePath(settingsFile_, number), line);
    }
    if (!opened) {
        reportOpenFailure(portName);
        return kOpenFailed;
    }

    state_.portCode = static_cast<std::int16_t>(number - 1);
    state_.simulation = false;
    port_.flushOutput();
    port_.flushInput();
    sendMayHaveLeftBytes_ = false;
    resyncDevice();
    state_.currentPortName = std::string(portName.substr(0, kPortNameMaxChars));
    return state_.portCode;
}

void DeviceLink::reportOpenFailure(std::string_view portName) {
    state_.portCode = kPortSimulation;
    state_.simulation = true;
    const std::string text = "RS232-Fehler an " + std::string(portName) + ".\n\nSimulation aktiviert.";
    messages_.show(kTovikCaption, text, MessageIcon::Stop, MessageButtons::Ok);
    host_.discardPendingKeys();
}

int DeviceLink::closeDeviceLink() {
    if (port_.isOpen()) {
        port_.close();
    }
    state_.portCode = kPortCard;
    return 0;
}

int DeviceLink::checkDeviceLink() {
    if (state_.portCode < 0) {
        return 0;
    }
    sendDeviceByte(kCommandDigital);
    const int reply = receiveDeviceByte();
    if (reply >= 0) {
        return (reply >> 4) & 15;
    }
    const std::string name = state_.currentPortName;
    closeDeviceLink();
    return openDeviceLink(name);
}

// Time left before a limit counts as passed (strictly more than `limit`
// milliseconds since `start`), 0 when it has passed.
std::uint32_t DeviceLink::remainingMs(std::uint32_t start, std::uint32_t limit) const {
    const std::uint32_t elapsed = clock_.elapsedSince(start);
    return elapsed > limit ? 0 : limit - elapsed + 1;
}

// A port call that came back without a byte and without time passing would
// make the wait spin; one millisecond of sleep keeps it a sleeping wait.
void DeviceLink::ensureProgress(std::uint32_t before) {
    if (clock_.milliseconds() == before) {
        clock_.sleepMilliseconds(1);
    }
}

int DeviceLink::sendDeviceByte(std::uint8_t byte) {
    if (state_.portCode < 0) {
        return 0;
    }
    // The send queue is emptied only of what a failed send may have left in
    // it. Bytes that earlier sends handed over are on their way to the
    // device (the driver, a USB adapter or a pseudo-terminal still holds them
    // for a moment); flushing them would lose the command byte in front of
    // its argument.
    if (state_.settings.flushBeforeTransfer && sendMayHaveLeftBytes_) {
        port_.flushOutput();
    }
    sendMayHaveLeftBytes_ = false;
    const std::uint32_t start = clock_.milliseconds();
    const std::uint32_t limit = state_.settings.sendTimeoutMs;
    for (;;) {
        const std::uint32_t before = clock_.milliseconds();
        if (port_.writeByte(byte, remainingMs(start, limit))) {
            return 0;
        }
        if (clock_.elapsedSince(start) > limit) {
            port_.clearError();
            sendMayHaveLeftBytes_ = true;
            return kSendTimeout;
        }
        ensureProgress(before);
    }
}

int DeviceLink::receiveDeviceByte() {
    if (state_.portCode < 0) {
        return 0;
    }
    if (state_.settings.flushBeforeTransfer) {
        port_.flushInput();
    }
    const std::uint32_t start = clock_.milliseconds();
    const std::uint32_t limit = state_.settings.receiveTimeoutMs;
    for (;;) {
        const std::uint32_t before = clock_.milliseconds();
        if (const std::optional<std::uint8_t> byte = port_.readByte(remainingMs(start, limit))) {
            return *byte;
        }
        if (clock_.elapsedSince(start) > limit) {
            port_.clearError();
            return kReceiveTimeout;
        }
        ensureProgress(before);
    }
}

void DeviceLink::resyncDevice() {
    for (int i = 0; i < kResyncBytes; ++i) {
        sendDeviceByte(kResyncByte);
        waitMilliseconds(2);
    }
    waitMilliseconds(10);
    if (state_.portCode >= 0) {
        port_.flushInput();
    }
}

int DeviceLink::writeDigitalOutputs(int pattern) {
    if (state_.simulation) {
        return 0;
    }
    const int p = pattern & 15;
    io_.outputPattern = static_cast<std::uint16_t>(p);
    sendDeviceByte(kCommandOutputs);
    return sendDeviceByte(static_cast<std::uint8_t>(p * 16 + 15));
}

int DeviceLink::readDigitalInputs() {
    if (state_.simulation) {
        return readAnalogInput(1);
    }
    sendDeviceByte(kCommandDigital);
    int reply = receiveDeviceByte();
    if (reply < 0) {
        reply = 0;
    }
    return (reply >> 4) & 15;
}

int DeviceLink::readAnalogInput(int channel) {
    if (state_.simulation) {
        return simulatedAnalog(channel, clock_.milliseconds());
    }
    sendDeviceByte(kCommandAnalog);
    sendDeviceByte(static_cast<std::uint8_t>(channel));
    const int reply = receiveDeviceByte();
    return reply < 0 ? 0 : reply;
}

int DeviceLink::readStartButton() {
    if (state_.simulation) {
        return 0;
    }
    sendDeviceByte(kCommandStartButton);
    return receiveDeviceByte() == 0 ? 1 : 0;
}

int DeviceLink::readBatteryVoltage() {
    if (state_.simulation) {
        return 0;
    }
    resyncDevice();
    const int raw = readAnalogInput(4);
    // 2.5 V reference in tenths of a volt behind the device's 1290:470 divider.
    const auto tenths = static_cast<std::int16_t>(std::trunc(raw / 255.0 * 25.0 * 1290.0 / 470.0));
    return static_cast<int>(std::trunc(tenths * 100.0));
}

void DeviceLink::waitMilliseconds(std::uint16_t ms) {
    const std::uint32_t start = clock_.milliseconds();
    for (std::uint32_t elapsed = 0; elapsed < ms; elapsed = clock_.elapsedSince(start)) {
        clock_.sleepMilliseconds(ms - elapsed);
    }
}

void DeviceLink::enterSimulation() {
    if (state_.portCode >= 0) {
        closeDeviceLink();
    }
    state_.portCode = kPortSimulation;
    state_.simulation = true;
}

void DeviceLink::enterCardMode() {
    if (state_.portCode >= 0) {
        closeDeviceLink();
    }
    state_.portCode = kPortCard;
    state_.simulation = false;
}

} // namespace tovk
