#pragma once

#include "tovk/device/message_box.h"

#include <string>
#include <string_view>

namespace tovk {

class DeviceLink;
struct ProgramSettings;

// The link's message boxes in a batch program. A failed open says
// "Simulation aktiviert", which a batch program never goes on with: it ends
// with its own reason instead (openBatchLink), so the boxes are kept back.
class HeldBackMessages final : public MessageBoxes {
public:
    MessageAnswer show(std::string_view, std::string_view, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

// The link a batch program was asked for on its command line; FromSettings
// takes key "Com" of the settings file, as tovk does at start-up.
enum class BatchLinkMode { FromSettings, Simulation, Card, Port };

// Puts the link into the mode asked for. Where tovk would go on with the
// simulation (no settings file to choose the port, a settings file that
// cannot be read, a simulation stored in it, a port that does not open or
// is busy) a batch program must not measure made-up values: the result is
// then the reason, German, for standard error; empty when the link is as
// asked. `withoutKubel` closes a reason about the port ("Ohne Kubel wird
// nichts aufgezeichnet.").
std::string openBatchLink(BatchLinkMode mode, std::string_view portName, ProgramSettings& settings, DeviceLink& link,
                          std::string_view withoutKubel);

} // namespace tovk
