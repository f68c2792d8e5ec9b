#pragma once

#include <cstdint>

namespace tovk {

// The device state that the panels, the editor's live view and the
// interpreter share.
struct IoState {
    // The outputs as last set; output 0 in bit 0. The link records each
    // pattern it sends (in simulation it sends nothing and leaves this as
    // it is); the interpreter's "Ausgang" changes bits here before it
    // writes them. The interpreter's "Ausgänge" and its outputs off at a
    // stop, and in simulation the panel's output boxes, record their pattern
    // here themselves, so that in simulation too every view of the outputs
    // shows the same.
    std::uint16_t outputPattern = 15;
    // Input lamps toggled by the user in simulation; shown only, never read
    // by the link.
    std::uint16_t simulatedInputPattern = 15;
};

} // namespace tovk
