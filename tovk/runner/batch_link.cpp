/*
 * Opens the link that a batch mode asks for and returns a German message for the user, or an empty
 * string on success. For the modes that need a device, the settings file is checked first, so a
 * file problem is reported before any port is tried. Afterwards the link itself is asked whether
 * it fell back to the simulation, which counts as a failure here.
 */
#include "tovk/runner/batch_link.h"

#include "file/file.h"
#include "profile/profile.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"

#include <filesystem>

namespace tovk {

namespace {

constexpr std::string_view kChooseOtherwise = "Den Kubel mit --port COM1..COM4 wählen, die Simulation mit --simulate.";

// Why the settings file cannot be read; empty when it can, or when it is
// missing and `missingIsFine`.
std::string settingsFileProblem(const std::filesystem::path& file, bool missingIsFine)
{
    std::string bytes;
    const kubel::file::FileReadResult result = kubel::file::readWholeFile(file.string(), bytes);
    if (result == kubel::file::FileReadResult::Ok) return {};
    std::error_code error;
    // Asked only after a failed read, to tell a missing file from an unreadable one. With `error`
    // passed, exists() reports failure as false instead of throwing, so such a file counts as
    // missing.
    if (!std::filesystem::exists(file, error)) {
        if (missingIsFine) return {};
        return "Die Einstellungsdatei " + file.string() + " gibt es nicht; ohne sie ist kein Anschluss gewählt. " +
               std::string(kChooseOtherwise);
    }
    return "Die Einstellungsdatei " + file.string() + " " + kubel::file::fileReadProblem(result) + " " +
           std::string(kChooseOtherwise);
}

// Key "Com" as tovk reads it at start-up; the reason when it chooses no
// port and no card.
std::string storedLinkProblem(const std::filesystem::path& file)
{
    const auto profile = kubel::profile::ProfileText::load(file);
    // The key is tested first because the default 0 given to readInt lies within the accepted
    // range 0 to 4. Com=5, for example, passes this test and is then reported as the simulation.
    if (!profile.hasKey("Tovik", "Com"))
        return "In der Einstellungsdatei " + file.string() + " ist kein Anschluss eingestellt (kein Com=). " +
               std::string(kChooseOtherwise);
    const int com = profile.readInt("Tovik", "Com", 0);
    if (com >= 0 && com <= 4) return {};
    return "In der Einstellungsdatei " + file.string() +
           " ist die Simulation eingestellt (Com=" + profile.readString("Tovik", "Com", "") + "). " +
           std::string(kChooseOtherwise);
}

// Uses the link's own reason if there is one, otherwise the device path in brackets.
// `withoutKubel` is the caller's sentence, placed before the closing hint.
std::string openFailure(const ProgramSettings& settings, const DeviceLink& link, std::string_view withoutKubel)
{
    const std::string& name = link.fallbackPortName();
    std::string text = name + " lässt sich nicht öffnen";
    if (const std::string& why = link.openFailureReason(); !why.empty())
        text += ": " + why;
    else
        text += " (" + comDevicePath(settings.settingsFile, kubel::serial::comPortNumber(name)) + ").";
    return text + " " + std::string(withoutKubel) + " Die Simulation wählt --simulate.";
}

} // namespace

std::string openBatchLink(BatchLinkMode mode, std::string_view portName, ProgramSettings& settings, DeviceLink& link,
                          std::string_view withoutKubel)
{
    switch (mode) {
    // Simulation and Card return at once: they need no settings file, and a simulation that was
    // asked for must not reach the fallback test below.
    case BatchLinkMode::Simulation: link.enterSimulation(); return {};
    case BatchLinkMode::Card: link.enterCardMode(); return {};
    case BatchLinkMode::Port:
        // Without a settings file the port and its time-outs take their
        // defaults, as in tovk; one that is there must be read.
        if (std::string problem = settingsFileProblem(settings.settingsFile, true); !problem.empty()) return problem;
        link.openDeviceLink(portName);
        break;
    case BatchLinkMode::FromSettings:
        if (std::string problem = settingsFileProblem(settings.settingsFile, false); !problem.empty()) return problem;
        if (std::string problem = storedLinkProblem(settings.settingsFile); !problem.empty()) return problem;
        // Reached only with a readable file whose Com is 0 to 4.
        chooseLinkAtStartup(settings, link);
        break;
    }
    if (link.simulationIsFallback()) return openFailure(settings, link, withoutKubel);
    return {};
}

} // namespace tovk
