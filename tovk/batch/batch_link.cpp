#include "tovk/batch/batch_link.h"

#include "file/file.h"
#include "profile/profile.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"

#include <filesystem>
#include <vector>

namespace tovk {

namespace {

constexpr std::string_view kChooseOtherwise = "Den Kubel mit --port COM1..COM4 wählen, die Simulation mit --simulate.";

// The settings files in force that exist, the user's first.
std::vector<std::filesystem::path> presentSettingsFiles(const ProgramSettings& settings)
{
    std::vector<std::filesystem::path> present;
    const kubel::profile::ProfileLayers layers = settingsLayers(settings);
    for (const auto& file : layers.files()) {
        std::error_code error;
        if (!file.empty() && std::filesystem::exists(file, error)) present.push_back(file);
    }
    return present;
}

// Why one of the settings files cannot be read; empty when each can.
std::string unreadableSettings(const std::vector<std::filesystem::path>& files)
{
    for (const auto& file : files) {
        std::string bytes;
        const kubel::file::FileReadResult result = kubel::file::readWholeFile(file.string(), bytes);
        if (result != kubel::file::FileReadResult::Ok)
            return "Die Einstellungsdatei " + file.string() + " " + kubel::file::fileReadProblem(result) + " " +
                   std::string(kChooseOtherwise);
    }
    return {};
}

// Without any settings file there is no stored port.
std::string missingSettings(const ProgramSettings& settings)
{
    if (settings.settingsFile.empty())
        return "Es gibt keine Einstellungsdatei; ohne sie ist kein Anschluss gewählt. " + std::string(kChooseOtherwise);
    return "Die Einstellungsdatei " + settings.settingsFile.string() +
           " gibt es nicht; ohne sie ist kein Anschluss gewählt. " + std::string(kChooseOtherwise);
}

// Key "Com" as tovk reads it at start-up, from the first file that has it;
// the reason when it chooses no port and no card.
std::string storedLinkProblem(const std::vector<std::filesystem::path>& files)
{
    for (const auto& file : files) {
        const auto profile = kubel::profile::ProfileText::load(file);
        if (!profile.hasKey("Tovik", "Com")) continue;
        const int com = profile.readInt("Tovik", "Com", 0);
        if (com >= 0 && com <= 4) return {};
        return "In der Einstellungsdatei " + file.string() +
               " ist die Simulation eingestellt (Com=" + profile.readString("Tovik", "Com", "") + "). " +
               std::string(kChooseOtherwise);
    }
    return "In der Einstellungsdatei " + files.front().string() + " ist kein Anschluss eingestellt (kein Com=). " +
           std::string(kChooseOtherwise);
}

std::string openFailure(const ProgramSettings& settings, const DeviceLink& link, std::string_view withoutKubel)
{
    const std::string& name = link.fallbackPortName();
    std::string text = name + " lässt sich nicht öffnen";
    if (const std::string& why = link.openFailureReason(); !why.empty())
        text += ": " + why;
    else
        text += " (" + comDevicePath(settingsLayers(settings), kubel::serial::comPortNumber(name)) + ").";
    return text + " " + std::string(withoutKubel) + " Die Simulation wählt --simulate.";
}

} // namespace

std::string openBatchLink(BatchLinkMode mode, std::string_view portName, ProgramSettings& settings, DeviceLink& link,
                          std::string_view withoutKubel)
{
    switch (mode) {
    case BatchLinkMode::Simulation: link.enterSimulation(); return {};
    case BatchLinkMode::Card: link.enterCardMode(); return {};
    case BatchLinkMode::Port:
        // Without a settings file the port and its time-outs take their
        // defaults, as in tovk; one that is there must be read.
        if (std::string problem = unreadableSettings(presentSettingsFiles(settings)); !problem.empty()) return problem;
        link.openDeviceLink(portName);
        break;
    case BatchLinkMode::FromSettings: {
        const auto files = presentSettingsFiles(settings);
        if (files.empty()) return missingSettings(settings);
        if (std::string problem = unreadableSettings(files); !problem.empty()) return problem;
        if (std::string problem = storedLinkProblem(files); !problem.empty()) return problem;
        chooseLinkAtStartup(settings, link);
        break;
    }
    }
    if (link.simulationIsFallback()) return openFailure(settings, link, withoutKubel);
    return {};
}

} // namespace tovk
