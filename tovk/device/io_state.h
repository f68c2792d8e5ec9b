#pragma once

#include <cstdint>

namespace tovk {

// The device state that the panels, the editor's live view and the
// interpreter share.
struct IoState {
    // The last pattern written outside simulation; output 0 in bit 0.
    std::uint16_t outputPattern = 15;
    // Input lamps toggled by the user in simulation; shown only, never read
    // by the link.
    std::uint16_t simulatedInputPattern = 15;
};

} // namespace tovk
