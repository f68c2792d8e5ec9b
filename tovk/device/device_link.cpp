#include "tovk/device/device_link.h"

#include "profile/profile.h"
#include "protocol/kubel_protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace tovk {

namespace {

constexpr int kSendTimeout = 102;
constexpr int kReceiveTimeout = -1;
constexpr int kOpenFailed = -1;
constexpr std::size_t kPortNameMaxChars = 9;

namespace protocol = kubel::protocol;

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
    ++deviceGeneration_;
    mayBeAnotherDevice_ = false;
    if (number == 0 || path.empty() || !openPort(path)) {
        reportOpenFailure(portName, number, path);
        return kOpenFailed;
    }

    state_.portCode = static_cast<std::int16_t>(number - 1);
    state_.simulation = false;
    fallbackFor_.clear();
    openFailureReason_.clear();
    if (path != devicePath_) {
        // Answers owed by another device are no concern of this one.
        owedAnswers_ = 0;
        confirmNextAnswer_ = false;
        awaitingQuietLine_ = false;
    }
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
    const std::optional<kubel::serial::PortInfo> info = ports_.at ? ports_.at(path) : std::nullopt;
    serialNumber_ = info ? info->serialNumber : std::string();
    port_.flushOutput();
    discardWaitingInput();
    sendMayHaveLeftBytes_ = false;
    resyncDevice();
}

void DeviceLink::reportOpenFailure(std::string_view portName, int number, const std::string& path)
{
    state_.portCode = kPortSimulation;
    state_.simulation = true;
    fallbackFor_ = std::string(portName.substr(0, kPortNameMaxChars));
    openFailureReason_ = openFailureHint(number, path);
    std::string text = "RS232-Fehler an " + std::string(portName) + ".\n\n";
    if (!openFailureReason_.empty()) {
        text += openFailureReason_ + "\n\n";
    }
    text += "Simulation aktiviert.";
    notifyIfChanged();
    messages_.show(kTovikCaption, text, MessageIcon::Stop, MessageButtons::Ok);
    host_.discardPendingKeys();
}

// Why the port did not open: the device path and what is wrong with it, and
// for a missing device the one USB adapter that no COM name maps to.
std::string DeviceLink::openFailureHint(int number, const std::string& path) const
{
    if (number == 0) {
        return {};
    }
    if (path.empty()) {
        return kubel::serial::comPortPathProblem(number);
    }
    std::string why = kubel::serial::describeOpenFailure(port_.openFailure(), path);
    if (port_.openFailure() == kubel::serial::OpenFailure::Missing) {
        if (const std::string adapter = usbAdapterHint(); !adapter.empty()) {
            why += (why.empty() ? "" : " ") + adapter;
        }
    }
    return why;
}

std::string DeviceLink::usbAdapterHint() const
{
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
    mayBeAnotherDevice_ = false;
    ++deviceGeneration_;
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
    const int reply = readingExchange({protocol::kReadDigital});
    if (reply >= 0) {
        return protocol::digitalInputsOfReply(reply);
    }
    // The reopen is of the device that was open all along: a run on it
    // goes on.
    const std::string name = state_.currentPortName;
    const std::uint64_t generation = deviceGeneration_;
    const bool mayBeAnother = mayBeAnotherDevice_;
    closeDeviceLink();
    const int result = openDeviceLink(name);
    if (result >= 0) {
        deviceGeneration_ = generation;
        mayBeAnotherDevice_ = mayBeAnother;
        notifyIfChanged();
    }
    return result;
}

// Time left before a limit counts as passed (strictly more than `limit`
// milliseconds since `start`), 0 when it has passed. A wait of exactly this
// long ends with the limit passed, so the loops below do not come round
// again for the last millisecond.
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
    return sendCommand({byte});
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
    if (state_.portCode >= 0 && !broken_ && (state_.settings.flushBeforeTransfer || owedAnswers_ > 0)) {
        discardWaitingInput();
    }
}

// Drops what has arrived. While answers are owed, each byte dropped is one
// of them, so they are taken one by one and counted.
void DeviceLink::discardWaitingInput()
{
    if (owedAnswers_ == 0) {
        port_.flushInput();
        return;
    }
    while (port_.readByte(0)) {
        noteByteOnTheLine();
    }
    port_.flushInput();
}

void DeviceLink::noteByteOnTheLine()
{
    if (owedAnswers_ > 0) {
        --owedAnswers_;
    }
    lineBusyAt_ = clock_.milliseconds();
}

// Before a reading command: true when the line holds no answer to an
// earlier command, so that the next byte is this command's answer. False
// when it could not be made sure within one receive time-out; nothing is
// sent then.
bool DeviceLink::settleLine()
{
    if (!awaitingQuietLine_) {
        startExchange();
        return true;
    }
    const std::uint32_t start = clock_.milliseconds();
    const std::uint32_t limit = state_.settings.receiveTimeoutMs;
    for (;;) {
        const std::uint32_t quietMs = clock_.elapsedSince(lineBusyAt_);
        if (owedAnswers_ == 0 && quietMs > limit) {
            discardWaitingInput();
            awaitingQuietLine_ = false;
            return true;
        }
        if (owedAnswers_ > 0 && quietMs >= std::max(kGiveUpOwedAnswersMs, 2 * limit)) {
            // They will not come: the device never took those commands.
            owedAnswers_ = 0;
            confirmNextAnswer_ = true;
            awaitingQuietLine_ = false;
            discardWaitingInput();
            return true;
        }
        if (clock_.elapsedSince(start) > limit) {
            return false;
        }
        std::uint32_t waitMs = remainingMs(start, limit);
        if (owedAnswers_ == 0) {
            waitMs = std::min(waitMs, remainingMs(lineBusyAt_, limit));
        }
        const std::uint32_t before = clock_.milliseconds();
        if (port_.readByte(waitMs)) {
            noteByteOnTheLine();
            continue;
        }
        if (port_.lineBroken()) {
            noteBrokenLine();
            return false;
        }
        ensureProgress(before);
    }
}

// Sends a whole command (the command byte and its argument) in one piece;
// the result is that of its last byte, as if each had been sent alone.
int DeviceLink::sendCommand(std::initializer_list<std::uint8_t> bytes)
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
    lineBusyAt_ = start;
    for (;;) {
        const std::uint32_t before = clock_.milliseconds();
        if (port_.writeBytes(bytes.begin(), bytes.size(), remainingMs(start, limit))) {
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

// One reading: the command, then its one-byte answer; -1 when no answer
// that is surely this command's came in time.
int DeviceLink::readingExchange(std::initializer_list<std::uint8_t> command)
{
    if (state_.portCode < 0) {
        return 0;
    }
    if (broken_) {
        return kReceiveTimeout;
    }
    if (!settleLine()) {
        // To the caller this is a receive time-out like any other.
        port_.clearError();
        noteReply(false);
        return kReceiveTimeout;
    }
    sendCommand(command);
    const bool confirm = confirmNextAnswer_;
    const int reply = receiveReply();
    if (reply < 0 || !confirm) {
        return reply;
    }
    if (!confirmLoneAnswer()) {
        port_.clearError();
        noteReply(false);
        return kReceiveTimeout;
    }
    return reply;
}

// After owed answers were given up on: the first answer counts only if no
// other byte follows it within the receive time-out; a burst is a stalled
// device answering what it was sent long ago.
bool DeviceLink::confirmLoneAnswer()
{
    const std::uint32_t limit = state_.settings.receiveTimeoutMs;
    for (;;) {
        const std::uint32_t quietMs = clock_.elapsedSince(lineBusyAt_);
        if (quietMs > limit) {
            confirmNextAnswer_ = false;
            return true;
        }
        const std::uint32_t before = clock_.milliseconds();
        if (port_.readByte(remainingMs(lineBusyAt_, limit))) {
            lineBusyAt_ = clock_.milliseconds();
            awaitingQuietLine_ = true;
            return false;
        }
        if (port_.lineBroken()) {
            noteBrokenLine();
            return false;
        }
        ensureProgress(before);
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
            lineBusyAt_ = clock_.milliseconds();
            noteReply(true);
            return *byte;
        }
        if (port_.lineBroken()) {
            noteBrokenLine();
            return kReceiveTimeout;
        }
        if (clock_.elapsedSince(start) > limit) {
            // The answer may still come; it belongs to this command, and
            // the next reading must not take it.
            port_.clearError();
            ++owedAnswers_;
            awaitingQuietLine_ = true;
            lineBusyAt_ = clock_.milliseconds();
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
    if (serialNumber.empty()) {
        // Nothing but the path says that this is the device that went away.
        mayBeAnotherDevice_ = true;
        ++deviceGeneration_;
        owedAnswers_ = 0;
        confirmNextAnswer_ = false;
        awaitingQuietLine_ = false;
    } else if (serialNumber_.empty()) {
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
        const auto port = ports_.withSerialNumber ? ports_.withSerialNumber(serialNumber_) : std::nullopt;
        return port ? port->path : std::string();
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
    case LinkCondition::Connected:
        if (mayBeAnotherDevice_) {
            return "Kubel an " + name + " (" + devicePath_ + ") wieder verbunden, vielleicht ein anderes Gerät";
        }
        return "Kubel an " + name + " (" + devicePath_ + ")";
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
    for (int i = 0; i < protocol::kResyncCount; ++i) {
        sendDeviceByte(protocol::kResyncByte);
        waitMilliseconds(2);
    }
    waitMilliseconds(10);
    if (state_.portCode >= 0 && !broken_) {
        discardWaitingInput();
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
    return sendCommand({protocol::kSetOutputs, protocol::outputsByte(p)});
}

int DeviceLink::readDigitalInputs()
{
    if (state_.simulation) {
        return readAnalogInput(1);
    }
    int reply = readingExchange({protocol::kReadDigital});
    if (reply < 0) {
        reply = 0;
    }
    return protocol::digitalInputsOfReply(reply);
}

int DeviceLink::readAnalogInput(int channel)
{
    if (state_.simulation) {
        return protocol::simulatedAnalogValue(channel, clock_.milliseconds() / 1000.0);
    }
    const int reply = readingExchange({protocol::kReadAnalog, static_cast<std::uint8_t>(channel)});
    return reply < 0 ? 0 : reply;
}

int DeviceLink::readStartButton()
{
    if (state_.simulation) {
        return 0;
    }
    return readingExchange({protocol::kReadStartButton}) == protocol::kStartButtonPressed ? 1 : 0;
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
    ++deviceGeneration_;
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
    ++deviceGeneration_;
    notifyIfChanged();
}

} // namespace tovk
