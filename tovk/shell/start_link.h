#pragma once

#include <cstdint>
#include <string>

namespace tovk {

class DeviceLink;
struct ProgramSettings;

// The link mode of one start: the one stored in the settings file, or one
// that the command line forces (--simulate, --port COMn). A forced mode holds
// for this start only: at exit the stored "Adr" and "Com" stay as they were
// unless the user chose another mode meanwhile.
class StartLink {
public:
    // `forcedPort` is "COM1" … "COM4", or empty. The card address is read
    // from the settings file in every case, so that a save at exit keeps it.
    void choose(ProgramSettings& settings, DeviceLink& link, bool simulate, const std::string& forcedPort);

    // At exit: writes "Adr" and "Com", unless the forced mode is still the
    // one in force.
    void save(const ProgramSettings& settings, const DeviceLink& link) const;

private:
    bool forced_ = false;
    std::int16_t forcedPortCode_ = 0;
};

} // namespace tovk
