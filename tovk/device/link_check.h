#pragma once

#include "profile/profile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kubel {
class Clock;
}
namespace kubel::serial {
class SerialPort;
}

namespace tovk {

// "Verbindung prüfen": the way from COMn to the Kubel, checked step by step
// as a teacher would, each step saying in plain German what it found and,
// when it fails, what to do. The check ends at the first step that fails;
// its result says which. The outputs are switched for the pupil to see,
// then all off.
enum class LinkCheckResult : int {
    Ok = 0,
    NoDevice = 10,      // COMn leads to no device
    NoPermission = 11,  // the device may not be read and written
    Busy = 12,          // another program has it
    OpenFailed = 13,    // it does not open for another reason
    NoAnswer = 14,      // no Kubel answers
    NoStartPress = 15,  // no press of the start button within the time
    OutputsFailed = 16, // the outputs could not be sent
};

struct LinkCheckStep {
    std::string title; // "Gerät", "Rechte", "Öffnen", "Antwort", "StartTaster", "Ausgänge"
    bool passed = false;
    std::string report; // what was found; on failure also what to do
};

struct LinkCheckSetup {
    int comNumber = 1; // 1..4
    std::uint32_t startButtonWaitMs = 10000;
    std::uint32_t outputStepMs = 600;
    // Each step as it ends; a line to show before the wait for the start button.
    std::function<void(const LinkCheckStep&)> reportStep;
    std::function<void(const std::string&)> ask;
};

LinkCheckResult checkLink(const LinkCheckSetup& setup, kubel::Clock& clock, kubel::serial::SerialPort& port,
                          const kubel::profile::ProfileLayers& settings);

// "[ok]     Gerät: …" / "[Fehler] Gerät: …", for the terminal.
std::string formatLinkCheckStep(const LinkCheckStep& step);

} // namespace tovk
