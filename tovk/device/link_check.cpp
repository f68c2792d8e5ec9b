/*
 * Follows the way from a COM number to an answering device and stops at the first step that fails.
 * checkLink first asks only the file system (device file, access rights), then opens a DeviceLink
 * on the given port, reads the inputs, waits for the start button and switches the outputs. Each
 * finding goes out through setup.reportStep as soon as it is known, and the returned
 * LinkCheckResult names the step that ended the check. Every exit after a successful open closes
 * the link first. The small helpers name the processes that hold a busy device and turn readings
 * into text.
 */
#include "tovk/device/link_check.h"

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/message_box.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace tovk {

namespace {

// Nothing to ask of the keyboard, and the link's one message box (a failed
// open) is kept for the report instead of being shown.
class CheckHost final : public LinkHost, public MessageBoxes {
public:
    bool isCtrlDown() override { return false; }
    void discardPendingKeys() override {}
    // Answers Ok at once, so that a failed open returns to checkLink without waiting for a user.
    // The text is copied because a string_view does not own its characters.
    MessageAnswer show(std::string_view, std::string_view text, MessageIcon, MessageButtons) override
    {
        lastMessage = std::string(text);
        return MessageAnswer::Ok;
    }
    std::string lastMessage;
};

// Which other processes hold the device open, as "tovk (1234)"; empty when
// none is found (or they belong to other users, whose descriptors are
// hidden).
std::string holdersOf(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The links in a process's fd folder name the resolved device, so a path that is itself a
    // symbolic link must be resolved before the comparison below can match.
    const fs::path device = fs::canonical(path, ec);
    if (ec) return {};
    std::string holders;
    for (const auto& process : fs::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        // Process folders have purely numeric names; everything else in /proc is skipped. This
        // process is left out as well, because the report speaks of another program.
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(::getpid())) continue;
        std::error_code fdError;
        // A descriptor folder that may not be read gives an empty iteration, so that process is
        // passed over and the search goes on.
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            // A link that cannot be read, for example because its descriptor was closed meanwhile,
            // gives an empty path, which does not equal the device.
            if (fs::read_symlink(fd.path(), linkError) != device) continue;
            std::string name;
            std::FILE* comm = std::fopen((process.path() / "comm").c_str(), "r");
            if (comm) {
                char buffer[64] = {};
                if (std::fgets(buffer, sizeof buffer, comm)) name = buffer;
                std::fclose(comm);
            }
            if (!name.empty() && name.back() == '\n') name.pop_back();
            holders += (holders.empty() ? "" : ", ") + name + " (" + pid + ")";
            // One matching descriptor is enough; going on would list a process twice if it had
            // opened the device twice.
            break;
        }
    }
    return holders;
}

std::string volts(int raw)
{
    // Scales 0..255 to 0..250 hundredths of a volt in whole numbers; adding 127 rounds to the
    // nearest. Raw 128 gives 32127 / 255 = 125, shown as "1,25 V". Raw 2 gives 2, which needs the
    // extra zero to become "0,02 V".
    const int centivolts = (raw * 250 + 127) / 255;
    return std::to_string(centivolts / 100) + "," + (centivolts % 100 < 10 ? "0" : "") +
           std::to_string(centivolts % 100) + " V";
}

std::string bits(int pattern)
{
    std::string text;
    // Counts down so that the highest bit stands on the left: pattern 5 gives "0101".
    for (int bit = 3; bit >= 0; --bit) text += (pattern >> bit) & 1 ? '1' : '0';
    return text;
}

} // namespace

LinkCheckResult checkLink(const LinkCheckSetup& setup, kubel::Clock& clock, kubel::serial::SerialPort& port,
                          const kubel::profile::ProfileLayers& settings)
{
    const auto step = [&setup](std::string title, bool passed, std::string report) {
        // The callback is optional; calling an empty std::function would throw.
        if (setup.reportStep) setup.reportStep({std::move(title), passed, std::move(report)});
        return passed;
    };
    const std::string com = "COM" + std::to_string(setup.comNumber);
    const std::string path = comDevicePath(settings, setup.comNumber);

    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        step("Gerät", false,
             com + " führt zu " + path +
                 ", doch dieses Gerät gibt es nicht. Was tun: den USB-Adapter des Kubel einstecken, oder in den "
                 "Einstellungen COM" +
                 std::to_string(setup.comNumber) + " das richtige Gerät zuordnen (tovk --list-ports zeigt alle).");
        return LinkCheckResult::NoDevice;
    }
    step("Gerät", true, com + " führt zu " + path + "; das Gerät ist da.");

    // Asked before the open, so that missing rights get a step and a result of their own instead
    // of counting as a general open failure.
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        step("Rechte", false, kubel::serial::explainOpenFailure(kubel::serial::OpenFailure::PermissionDenied, path));
        return LinkCheckResult::NoPermission;
    }
    step("Rechte", true, "Lesen und Schreiben sind erlaubt.");

    CheckHost host;
    DeviceLink link(clock, port, host, host, settings);
    if (link.openDeviceLink(com) < 0) {
        if (port.openFailure() == kubel::serial::OpenFailure::Busy) {
            const std::string holders = holdersOf(path);
            step("Öffnen", false,
                 path + " ist belegt" + (holders.empty() ? "" : ", und zwar von " + holders) +
                     ". Was tun: das andere Programm beenden und noch einmal prüfen.");
            return LinkCheckResult::Busy;
        }
        step("Öffnen", false,
             path + " lässt sich nicht öffnen: " + port.errorText() +
                 ". Was tun: den Adapter abziehen, wieder einstecken und noch einmal prüfen.");
        return LinkCheckResult::OpenFailed;
    }
    step("Öffnen", true, path + " ist geöffnet (9600 Baud, 8 Datenbits, 2 Stoppbits).");

    // The step compares the count of time-outs before and after the five reads, so a single missed
    // answer fails it, whatever the count was before.
    const std::uint64_t timeOutsBefore = link.receiveTimeOuts();
    std::array<int, 4> analog{};
    for (int channel = 1; channel <= 4; ++channel) analog[std::size_t(channel - 1)] = link.readAnalogInput(channel);
    const int inputs = link.readDigitalInputs();
    if (link.receiveTimeOuts() != timeOutsBefore || !link.valuesCome()) {
        step("Antwort", false,
             "Auf " + path +
                 " antwortet kein Kubel. Was tun: prüfen, ob der Kubel eingeschaltet ist und das Kabel fest "
                 "an beiden Seiten steckt, und ob " +
                 com + " wirklich der Anschluss des Kubel ist.");
        link.closeDeviceLink();
        return LinkCheckResult::NoAnswer;
    }
    std::string values = "Der Kubel antwortet:";
    for (int channel = 0; channel < 4; ++channel)
        values += std::string(" ") + char('A' + channel) + " = " + std::to_string(analog[std::size_t(channel)]) + " (" +
                  volts(analog[std::size_t(channel)]) + ")" + (channel < 3 ? "," : ";");
    step("Antwort", true, values + " Eingänge 3 bis 0 = " + bits(inputs) + ".");

    if (setup.ask)
        setup.ask("Bitte jetzt den StartTaster des Kubel drücken (höchstens " +
                  std::to_string(setup.startButtonWaitMs / 1000) + " Sekunden) ...");
    // Taken after setup.ask returns, so time spent showing the prompt is not part of the wait.
    const std::uint32_t waitStart = clock.milliseconds();
    // Read once before the loop: a button already held down counts, and even a wait of 0 ms gets
    // one reading.
    bool pressed = link.readStartButton() == 1;
    // Ends at a press, when the time is up, or as soon as values stop coming; the last two both
    // end as NoStartPress.
    while (!pressed && clock.elapsedSince(waitStart) < setup.startButtonWaitMs && link.valuesCome()) {
        clock.sleepMilliseconds(50);
        pressed = link.readStartButton() == 1;
    }
    if (!pressed) {
        step("StartTaster", false,
             "In " + std::to_string(setup.startButtonWaitMs / 1000) +
                 " Sekunden wurde kein Druck auf den StartTaster erkannt. Was tun: den Taster fest drücken und "
                 "noch einmal prüfen; bleibt es so, ist der Taster oder seine Leitung defekt.");
        link.closeDeviceLink();
        return LinkCheckResult::NoStartPress;
    }
    step("StartTaster", true, "Der Druck auf den StartTaster wurde erkannt.");

    bool sent = true;
    // Sends 1, 2, 4 and 8, so exactly one output is on at a time, each for outputStepMs. The first
    // failed write ends the loop.
    for (int output = 0; output < 4 && sent; ++output) {
        sent = link.writeDigitalOutputs(1 << output) == 0;
        clock.sleepMilliseconds(setup.outputStepMs);
    }
    // The write must stand before "&& sent": the other way round, an earlier failure would skip it
    // and the outputs would not be told to go off.
    sent = link.writeDigitalOutputs(0) == 0 && sent;
    link.closeDeviceLink();
    if (!sent || !link.valuesCome()) {
        step("Ausgänge", false,
             "Die Ausgänge ließen sich nicht schalten. Was tun: das Kabel prüfen und noch einmal prüfen.");
        return LinkCheckResult::OutputsFailed;
    }
    step("Ausgänge", true,
         "Die Ausgänge 0, 1, 2 und 3 wurden nacheinander eingeschaltet, dann alle aus. Leuchteten ihre Lampen "
         "nacheinander auf? Sonst ist ein Ausgang oder seine Lampe defekt.");
    return LinkCheckResult::Ok;
}

std::string formatLinkCheckStep(const LinkCheckStep& step)
{
    // Both marks are nine characters wide, so the titles line up in the terminal.
    return std::string(step.passed ? "[ok]     " : "[Fehler] ") + step.title + ": " + step.report;
}

} // namespace tovk
