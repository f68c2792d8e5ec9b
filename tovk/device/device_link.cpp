#include "tovk/device/device_link.h"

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

} // namespace

namespace {

std::string formatSettingsBox(const LinkSettings& s)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "Empfangspuffer=%d\nSendepuffer=%d\nTimeOut Senden=%d\nTimeOut Empfang=%d\nLeeren=%d",
                  int(s.receiveQueueBytes), int(s.sendQueueBytes), int(s.sendTimeoutMs), int(s.receiveTimeoutMs),
                  int(s.flushKeyValue));
    return text;
}

// Simulated inputs: slow sine and cosine waves over the clock. The constant
// is 6.283, not 2π, so the periods are a little over 40 s and 38.46 s.
int simulatedAnalog(int channel, std::uint32_t clockMs)
{
    const double t = clockMs / 1000.0;
    switch (channel) {
    case 1:
    case 4: return static_cast<int>(std::trunc(127.0 * std::sin(6.283 * 0.025 * t) + 127.0));
    case 2:
    case 3: return static_cast<int>(std::trunc(127.0 * std::cos((0.025 + 0.001) * 6.283 * t) + 127.0));
    default: return 128;
    }
}

} // namespace

std::string comDevicePath(const kubel::profile::ProfileLayers& settingsFile, int number)
{
    const auto configured = [&settingsFile](int n) {
        return settingsFile.readString("Schnittstellen", "COM" + std::to_string(n), "");
    };
    return kubel::serial::comPortDevicePath(number, configured);
}

DeviceLink::DeviceLink(kubel::Clock& clock, kubel::serial::SerialPort& port, MessageBoxes& messages, LinkHost& host,
                       kubel::profile::ProfileLayers settingsFile)
    : clock_(clock), port_(port), messages_(messages), host_(host), settingsFile_(std::move(settingsFile))
{}

int DeviceLink::openDeviceLink(std::string_view portName)
{
    const bool ctrlDown = host_.isCtrlDown();
    state_.settings = LinkSettings::read(settingsFile_);
    if (ctrlDown) {
        messages_.show(kTovikCaption, formatSettingsBox(state_.settings), MessageIcon::Information, MessageButtons::Ok);
    }

    // Callers close first; a port still open would be lost behind the new one.
    if (port_.isOpen()) {
        port_.close();
    }
    const int number = kubel::serial::comPortNumber(portName);
    const std::string path = number != 0 ? comDevicePath(settingsFile_, number) : std::string();
    if (number == 0 || !openPort(path)) {
        reportOpenFailure(portName, path);
        return kOpenFailed;
    }

    state_.portCode = static_cast<std::int16_t>(number - 1);
    state_.simulation = false;
    fallbackFor_.clear();
    startSession(path);
    state_.currentPortName = std::string(portName.substr(0, kPortNameMaxChars));
    notifyIfChanged();
    return state_.portCode;
}

bool DeviceLink::openPort(const std::string& path)
{
    kubel::serial::LineSettings line;
    line.dtr = false;
    line.rts = false;
    line.receiveQueueBytes = state_.settings.receiveQueueBytes;
    line.sendQueueBytes = state_.settings.sendQueueBytes;
    return port_.open(path, line);
}

// What follows every successful open, also a reconnect: empty both queues
// and bring the Kubel back to the start of a command.
void DeviceLink::startSession(const std::string& path)
{
    broken_ = false;
    timeOutsInARow_ = 0;
    devicePath_ = path;
    const auto ports = presentPorts();
    const kubel::serial::PortInfo* info = kubel::serial::findPortAt(ports, path);
    serialNumber_ = info ? info->serialNumber : std::string();
    port_.flushOutput();
    port_.flushInput();
    sendMayHaveLeftBytes_ = false;
    resyncDevice();
}

void DeviceLink::reportOpenFailure(std::string_view portName, const std::string& path)
{
    state_.portCode = kPortSimulation;
    state_.simulation = true;
    fallbackFor_ = std::string(portName.substr(0, kPortNameMaxChars));
    std::string text = "RS232-Fehler an " + std::string(portName) + ".\n\n";
    if (const std::string hint = openFailureHint(path); !hint.empty()) {
        text += hint + "\n\n";
    }
    text += "Simulation aktiviert.";
    notifyIfChanged();
    messages_.show(kTovikCaption, text, MessageIcon::Stop, MessageButtons::Ok);
    host_.discardPendingKeys();
}

// Why the port did not open, when the user can do something about it: a
// refused or busy device, or a single USB adapter that no COM name maps to.
std::string DeviceLink::openFailureHint(const std::string& path) const
{
    if (path.empty()) {
        return {};
    }
    if (std::string why = kubel::serial::explainOpenFailure(port_.openFailure(), path); !why.empty()) {
        return why;
    }
    // "Present" as the port list says: /dev/ttyS0 … exist on most PCs
    // whether or not a serial port stands behind them.
    const auto ports = presentPorts();
    for (int number = 1; number <= 4; ++number) {
        if (kubel::serial::findPortAt(ports, comDevicePath(settingsFile_, number))) {
            return {};
        }
    }
    const kubel::serial::PortInfo* adapter = nullptr;
    for (const auto& port : ports) {
        if (port.usb) {
            if (adapter) {
                return {};
            }
            adapter = &port;
        }
    }
    if (!adapter) {
        return {};
    }
    std::string name = adapter->path;
    if (!adapter->description.empty()) {
        name += " (" + adapter->description + ")";
    }
    return "COM1 bis COM4 führen zu keinem vorhandenen Gerät. Angeschlossen ist der USB-Adapter " + name +
           ": unter Extras, Einstellungen lässt er sich einem COM-Anschluss zuordnen.";
}

int DeviceLink::closeDeviceLink()
{
    if (port_.isOpen()) {
        port_.close();
    }
    state_.portCode = kPortCard;
    broken_ = false;
    notifyIfChanged();
    return 0;
}

int DeviceLink::checkDeviceLink()
{
    if (state_.portCode < 0) {
        return 0;
    }
    if (broken_) {
        // The device is gone: reopening by name would only end in the
        // simulation; the reconnect brings it back when it returns.
        reconnect();
        return 0;
    }
    startExchange();
    sendDeviceByte(kCommandDigital);
    const int reply = receiveReply();
    if (reply >= 0) {
        return (reply >> 4) & 15;
    }
    const std::string name = state_.currentPortName;
    closeDeviceLink();
    return openDeviceLink(name);
}

// Time left before a limit counts as passed (strictly more than `limit`
// milliseconds since `start`), 0 when it has passed.
std::uint32_t DeviceLink::remainingMs(std::uint32_t start, std::uint32_t limit) const
{
    const std::uint32_t elapsed = clock_.elapsedSince(start);
    return elapsed > limit ? 0 : limit - elapsed + 1;
}

// A port call that came back without a byte and without time passing would
// make the wait spin; one millisecond of sleep keeps it a sleeping wait.
void DeviceLink::ensureProgress(std::uint32_t before)
{
    if (clock_.milliseconds() == before) {
        clock_.sleepMilliseconds(1);
    }
}

int DeviceLink::sendDeviceByte(std::uint8_t byte)
{
    if (state_.portCode < 0) {
        return 0;
    }
    if (broken_) {
        return kSendTimeout;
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
        if (port_.lineBroken()) {
            noteBrokenLine();
            return kSendTimeout;
        }
        if (clock_.elapsedSince(start) > limit) {
            port_.clearError();
            sendMayHaveLeftBytes_ = true;
            return kSendTimeout;
        }
        ensureProgress(before);
    }
}

// The receive queue is emptied before a command's first byte, not between
// the command and its reply: a reply that came in while the process was
// held up after the last command byte would be thrown away and read as 0.
int DeviceLink::receiveDeviceByte()
{
    return receiveReply();
}

void DeviceLink::startExchange()
{
    if (state_.portCode >= 0 && !broken_ && state_.settings.flushBeforeTransfer) {
        port_.flushInput();
    }
}

int DeviceLink::receiveReply()
{
    if (state_.portCode < 0) {
        return 0;
    }
    if (broken_) {
        return kReceiveTimeout;
    }
    const std::uint32_t start = clock_.milliseconds();
    const std::uint32_t limit = state_.settings.receiveTimeoutMs;
    for (;;) {
        const std::uint32_t before = clock_.milliseconds();
        if (const std::optional<std::uint8_t> byte = port_.readByte(remainingMs(start, limit))) {
            noteReply(true);
            return *byte;
        }
        if (port_.lineBroken()) {
            noteBrokenLine();
            return kReceiveTimeout;
        }
        if (clock_.elapsedSince(start) > limit) {
            port_.clearError();
            noteReply(false);
            return kReceiveTimeout;
        }
        ensureProgress(before);
    }
}

// An answer after an answer changes nothing the observers see; returning
// early keeps the status text from being rebuilt on every reading.
void DeviceLink::noteReply(bool answered)
{
    if (answered) {
        if (timeOutsInARow_ == 0) {
            return;
        }
        timeOutsInARow_ = 0;
    } else {
        ++receiveTimeOuts_;
        ++timeOutsInARow_;
    }
    notifyIfChanged();
}

// The port stays chosen (its code is what the settings file keeps), but
// nothing more goes to it until reconnect() finds the device again.
void DeviceLink::noteBrokenLine()
{
    if (broken_) {
        return;
    }
    broken_ = true;
    port_.close();
    notifyIfChanged();
}

bool DeviceLink::reconnect()
{
    if (!broken_ || state_.portCode < 0) {
        return false;
    }
    const std::string path = sameDevicePath();
    if (path.empty()) {
        return false;
    }
    const std::string serialNumber = serialNumber_;
    state_.settings = LinkSettings::read(settingsFile_);
    if (!openPort(path)) {
        return false;
    }
    startSession(path);
    if (serialNumber_.empty()) {
        serialNumber_ = serialNumber; // a list that lags behind the device must not lose it
    }
    notifyIfChanged();
    return !broken_;
}

// Where the device of the broken link is now, or empty. A device with a
// serial number is known only by it: another adapter plugged in may get the
// old name. Without one (a built-in port, a pseudo-terminal) the path is all
// there is to go by.
std::string DeviceLink::sameDevicePath() const
{
    if (!serialNumber_.empty()) {
        for (const auto& port : presentPorts()) {
            if (port.serialNumber == serialNumber_) {
                return port.path;
            }
        }
        return {};
    }
    std::error_code ec;
    return std::filesystem::exists(devicePath_, ec) ? devicePath_ : std::string();
}

LinkCondition DeviceLink::condition() const
{
    if (state_.simulation) {
        return LinkCondition::Simulation;
    }
    if (state_.portCode < 0) {
        return LinkCondition::Card;
    }
    if (broken_) {
        return LinkCondition::Broken;
    }
    return timeOutsInARow_ >= kTimeOutsForNotAnswering ? LinkCondition::NotAnswering : LinkCondition::Connected;
}

std::string DeviceLink::statusText() const
{
    const std::string& name = state_.currentPortName;
    switch (condition()) {
    case LinkCondition::Connected: return "Kubel an " + name + " (" + devicePath_ + ")";
    case LinkCondition::NotAnswering: return "Kubel an " + name + " antwortet nicht";
    case LinkCondition::Broken: return "Verbindung zu " + name + " unterbrochen";
    case LinkCondition::Simulation:
        return fallbackFor_.empty() ? "Simulation" : "Simulation (RS232-Fehler an " + fallbackFor_ + ")";
    case LinkCondition::Card: return "Karte";
    }
    return {};
}

int DeviceLink::addConditionObserver(ConditionObserver observer)
{
    const int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void DeviceLink::removeConditionObserver(int id)
{
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void DeviceLink::notifyIfChanged()
{
    const LinkCondition now = condition();
    std::string text = statusText();
    if (now == notifiedCondition_ && text == notifiedText_) {
        return;
    }
    notifiedCondition_ = now;
    notifiedText_ = std::move(text);
    // A copy: an observer may add or remove observers.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers) {
        observer();
    }
}

void DeviceLink::resyncDevice()
{
    for (int i = 0; i < kResyncBytes; ++i) {
        sendDeviceByte(kResyncByte);
        waitMilliseconds(2);
    }
    waitMilliseconds(10);
    if (state_.portCode >= 0 && !broken_) {
        port_.flushInput();
    }
}

int DeviceLink::writeDigitalOutputs(int pattern)
{
    if (state_.simulation) {
        return 0;
    }
    const int p = pattern & 15;
    io_.outputPattern = static_cast<std::uint16_t>(p);
    startExchange();
    sendDeviceByte(kCommandOutputs);
    return sendDeviceByte(static_cast<std::uint8_t>(p * 16 + 15));
}

int DeviceLink::readDigitalInputs()
{
    if (state_.simulation) {
        return readAnalogInput(1);
    }
    startExchange();
    sendDeviceByte(kCommandDigital);
    int reply = receiveReply();
    if (reply < 0) {
        reply = 0;
    }
    return (reply >> 4) & 15;
}

int DeviceLink::readAnalogInput(int channel)
{
    if (state_.simulation) {
        return simulatedAnalog(channel, clock_.milliseconds());
    }
    startExchange();
    sendDeviceByte(kCommandAnalog);
    sendDeviceByte(static_cast<std::uint8_t>(channel));
    const int reply = receiveReply();
    return reply < 0 ? 0 : reply;
}

int DeviceLink::readStartButton()
{
    if (state_.simulation) {
        return 0;
    }
    startExchange();
    sendDeviceByte(kCommandStartButton);
    return receiveReply() == 0 ? 1 : 0;
}

int DeviceLink::readBatteryVoltage()
{
    if (state_.simulation) {
        return 0;
    }
    resyncDevice();
    const int raw = readAnalogInput(4);
    // 2.5 V reference in tenths of a volt behind the device's 1290:470 divider.
    const auto tenths = static_cast<std::int16_t>(std::trunc(raw / 255.0 * 25.0 * 1290.0 / 470.0));
    return static_cast<int>(std::trunc(tenths * 100.0));
}

void DeviceLink::waitMilliseconds(std::uint16_t ms)
{
    const std::uint32_t start = clock_.milliseconds();
    for (std::uint32_t elapsed = 0; elapsed < ms; elapsed = clock_.elapsedSince(start)) {
        clock_.sleepMilliseconds(ms - elapsed);
    }
}

void DeviceLink::enterSimulation()
{
    if (state_.portCode >= 0) {
        closeDeviceLink();
    }
    state_.portCode = kPortSimulation;
    state_.simulation = true;
    fallbackFor_.clear();
    notifyIfChanged();
}

void DeviceLink::enterCardMode()
{
    if (state_.portCode >= 0) {
        closeDeviceLink();
    }
    state_.portCode = kPortCard;
    state_.simulation = false;
    fallbackFor_.clear();
    notifyIfChanged();
}

} // namespace tovk
