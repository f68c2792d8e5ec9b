#pragma once

#include "profile/profile.h"

#include <cstdint>
#include <filesystem>

namespace tovk {

// Port tuning from section "Tovik" of the settings file, read anew at every
// open of the link and never written.
struct LinkSettings {
    std::uint16_t receiveQueueBytes = 1; // "empfangspuffer"
    std::uint16_t sendQueueBytes = 1;    // "sendepuffer"
    std::uint32_t sendTimeoutMs = 20;    // "tsenden"
    std::uint32_t receiveTimeoutMs = 20; // "tempfangen"
    bool flushBeforeTransfer = true;     // "Pufferleeren" nonzero
    std::uint16_t flushKeyValue = 1;     // "Pufferleeren" as read, for the Ctrl box

    static LinkSettings read(const kubel::profile::ProfileLayers& settingsFile);
};

} // namespace tovk
