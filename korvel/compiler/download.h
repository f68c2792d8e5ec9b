#pragma once

#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/kubel_serial.h"
#include "korvel/compiler/text_sink.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace korvel {

// "Kubel ist nicht bereit." (code page 437).
inline constexpr std::string_view kKubelNotReady = "Kubel ist nicht bereit.";
// How a download or the terminal ends when the port's device goes away.
inline constexpr std::string_view kLinkLost = "Verbindung zum Kubel unterbrochen.";

// Sends the cells below the address counter to the Kubel, each one asked
// for by the Kubel, and echoes them in the window. Returns 0, or 99 when the
// Kubel did not answer (the error code itself is cleared of 99 at the end,
// as the workbench expects). A port that takes no byte in time, or whose
// device goes away, ends the download at once with 99 and its message;
// nothing more is sent. The pauses the user watches (1000 ms after the
// message, 500 ms at the end) go through `delay`, which the workbench uses
// to show the window meanwhile; without it they sleep on the port's clock.
using Delay = std::function<void(std::uint32_t ms)>;
int downloadImage(KubelSerial& serial, const CodeImage& image, CompilerState& state, WorkWindow& window,
                  std::string_view title, const Delay& delay = {});

} // namespace korvel
