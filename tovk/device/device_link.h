#pragma once

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/device/io_state.h"
#include "tovk/device/link_settings.h"
#include "tovk/device/message_box.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// Port codes of the link.
inline constexpr std::int16_t kPortCard = -1;        // card mode, or no port open
inline constexpr std::int16_t kPortSimulation = -10; // built-in simulation

struct LinkState {
    std::int16_t portCode = kPortCard; // 0..3 while COM1..COM4 is open
    bool simulation = false;
    std::string currentPortName = "COM1"; // last port opened successfully
    LinkSettings settings;
};

// The device that COM1 … COM4 (number 1..4) opens: environment variable
// KUBEL_COMn, then key "COMn" of section "Schnittstellen" in the settings
// file, then the platform's default.
std::string comDevicePath(const kubel::profile::ProfileLayers& settingsFile, int number);

// What the user sees of the link, in the status field and the instruments.
enum class LinkCondition {
    Connected,    // a port is open and the Kubel answers
    NotAnswering, // a port is open, but ten readings in a row timed out
    Broken,       // the port went away (adapter unplugged); no values come
    Simulation,
    Card,
};

// "Verbindung zum Kubel unterbrochen.": how a run or a download ends when
// the port goes away.
inline constexpr std::string_view kLinkLostMessage = "Verbindung zum Kubel unterbrochen.";

// What the link needs of the program around it.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Whether Ctrl is held at this moment (not an earlier press).
    virtual bool isCtrlDown() = 0;
    // Drops keystrokes still waiting after a message box closed.
    virtual void discardPendingKeys() = 0;
};

// The byte protocol to the Kubel, its time-outs and the built-in simulation.
// Results follow the protocol's conventions: 0 success, 102 send time-out,
// -1 receive time-out or failed open; the reading operations turn failures
// into 0.
//
// Beyond the protocol the link keeps its condition for the user: a port that
// goes away is "broken" (the readings still return 0, but valuesCome() says
// they mean nothing) and reconnect() looks for the same device again; ten
// time-outs in a row on a working port read as "not answering" until the
// next answer.
//
// An answer that comes after its time-out must never be taken for the
// next command's. The link counts the reading commands whose answers are
// still owed. Until they have come and the line has then been quiet for
// "tempfangen", a reading sends nothing: it watches the line for one
// receive time-out and fails. When the owed answers do not come within
// kGiveUpOwedAnswersMs of quiet, the device has dropped those commands (it
// was off, or restarted); the next answer is then taken only if no other
// byte follows it within "tempfangen". So a device that answers late, by
// any delay up to that limit, or stalls and then answers all it was sent
// at once, yields failed readings, never another command's value.
class DeviceLink {
public:
    DeviceLink(kubel::Clock& clock, kubel::serial::SerialPort& port, MessageBoxes& messages, LinkHost& host,
               kubel::profile::ProfileLayers settingsFile);

    int openDeviceLink(std::string_view portName); // "COM1" … "COM4"
    int closeDeviceLink();
    int checkDeviceLink();

    int sendDeviceByte(std::uint8_t byte);
    int receiveDeviceByte();
    void resyncDevice();

    int writeDigitalOutputs(int pattern);
    int readDigitalInputs();
    int readAnalogInput(int channel);
    int readStartButton();
    int readBatteryVoltage();
    void waitMilliseconds(std::uint16_t ms);

    // Mode switches of the settings dialog: close any open port first.
    void enterSimulation();
    void enterCardMode();

    LinkCondition condition() const;
    // False while the link is broken: readings are 0 then, not values.
    bool valuesCome() const { return condition() != LinkCondition::Broken; }
    // The status field's text: "Kubel an COM1 (/dev/ttyUSB0)", "Kubel an
    // COM1 antwortet nicht", "Verbindung zu COM1 unterbrochen", "Simulation",
    // "Karte".
    std::string statusText() const;
    // The simulation stands in for a port that failed to open (not chosen).
    bool simulationIsFallback() const { return state_.simulation && !fallbackFor_.empty(); }
    // The port whose failed open the simulation stands in for, else empty.
    const std::string& fallbackPortName() const { return fallbackFor_; }
    // The device path of the open (or broken) port.
    const std::string& devicePath() const { return devicePath_; }
    // Why the last open failed, in German, naming the device path ("Das
    // Gerät /dev/ttyS1 gibt es nicht."); empty after a successful open.
    const std::string& openFailureReason() const { return openFailureReason_; }
    // A number that changes whenever the device behind the link may be
    // another one: every open, close and mode switch, and a reconnect that
    // found a device at the old path only (a built-in port or a
    // pseudo-terminal has no serial number to prove it is the same one).
    // A recording or a run that began under one number ends when it changes.
    std::uint64_t deviceGeneration() const { return deviceGeneration_; }
    // Receive time-outs since the port was opened, for link budgets.
    std::uint64_t receiveTimeOuts() const { return receiveTimeOuts_; }

    // Called after every change of condition() or statusText().
    using ConditionObserver = std::function<void()>;
    int addConditionObserver(ConditionObserver observer);
    void removeConditionObserver(int id);

    // While broken: reopens the same device if it is back, at the same path
    // or, for a USB adapter, under a new name with the same serial number,
    // with the opening sequence but without a message. Never another
    // adapter; a device known by its path alone may be another one, which
    // the status says and deviceGeneration() shows. True when the link is
    // working again.
    bool reconnect();
    // The ports present, for finding a device again; the system's unless a
    // test puts another list in (which then answers every question).
    using PortLister = std::function<std::vector<kubel::serial::PortInfo>()>;
    void setPortLister(PortLister lister) { ports_ = kubel::serial::listedPortDirectory(std::move(lister)); }
    std::vector<kubel::serial::PortInfo> presentPorts() const
    {
        return ports_.list ? ports_.list() : std::vector<kubel::serial::PortInfo>{};
    }

    static constexpr int kTimeOutsForNotAnswering = 10;
    static constexpr std::uint32_t kGiveUpOwedAnswersMs = 2000;
    // Reading commands whose answers are still owed (see above).
    int owedAnswers() const { return owedAnswers_; }

    const LinkState& state() const { return state_; }
    IoState& io() { return io_; }
    const IoState& io() const { return io_; }
    kubel::Clock& clock() { return clock_; }

private:
    void reportOpenFailure(std::string_view portName, int number, const std::string& path);
    std::string openFailureHint(int number, const std::string& path) const;
    std::string usbAdapterHint() const;
    bool openPort(const std::string& path);
    std::string sameDevicePath() const;
    void startSession(const std::string& path);
    void startExchange();
    bool settleLine();
    void discardWaitingInput();
    void noteByteOnTheLine();
    int sendCommand(std::initializer_list<std::uint8_t> bytes);
    int readingExchange(std::initializer_list<std::uint8_t> command);
    int receiveReply();
    bool confirmLoneAnswer();
    void noteReply(bool answered);
    void noteBrokenLine();
    void notifyIfChanged();
    std::uint32_t remainingMs(std::uint32_t start, std::uint32_t limit) const;
    void ensureProgress(std::uint32_t before);

    kubel::Clock& clock_;
    kubel::serial::SerialPort& port_;
    MessageBoxes& messages_;
    LinkHost& host_;
    kubel::profile::ProfileLayers settingsFile_;
    LinkState state_;
    IoState io_;
    bool sendMayHaveLeftBytes_ = false; // the last send timed out

    // Late answers.
    int owedAnswers_ = 0;
    std::uint32_t lineBusyAt_ = 0;   // last command sent or byte seen, clock ms
    bool confirmNextAnswer_ = false; // owed answers were given up on
    bool awaitingQuietLine_ = false; // since a time-out, until the line was quiet

    std::string devicePath_;
    std::string serialNumber_; // of the USB adapter at devicePath_, if any
    std::string fallbackFor_;  // the port a fallback simulation stands in for
    std::string openFailureReason_;
    std::uint64_t deviceGeneration_ = 0;
    bool mayBeAnotherDevice_ = false; // came back at its path, with nothing to prove it is the same
    bool broken_ = false;
    int timeOutsInARow_ = 0;
    std::uint64_t receiveTimeOuts_ = 0;
    kubel::serial::PortDirectory ports_ = kubel::serial::systemPortDirectory();
    std::vector<std::pair<int, ConditionObserver>> observers_;
    int nextObserverId_ = 1;
    LinkCondition notifiedCondition_ = LinkCondition::Card;
    std::string notifiedText_;
};

} // namespace tovk
