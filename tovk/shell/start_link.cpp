#include "tovk/shell/start_link.h"

#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"

namespace tovk {

void StartLink::choose(ProgramSettings& settings, DeviceLink& link, bool simulate, const std::string& forcedPort)
{
    forced_ = simulate || !forcedPort.empty();
    if (!forced_) {
        chooseLinkAtStartup(settings, link);
        return;
    }
    // Only the mode is forced: the stored card address stays in use, or a
    // later save would replace it by the default.
    settings.cardAddress = readCardAddress(settings);
    if (simulate)
        link.enterSimulation();
    else
        link.openDeviceLink(forcedPort);
    forcedPortCode_ = link.state().portCode;
}

void StartLink::save(const ProgramSettings& settings, const DeviceLink& link) const
{
    if (!forced_ || link.state().portCode != forcedPortCode_) saveLinkAtExit(settings, link);
}

} // namespace tovk
