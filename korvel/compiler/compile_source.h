#pragma once

#include "korvel/compiler/compiler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvel {

// What a compile run of the workbench needs around the compiler.
struct CompileRun {
    InstructionTable& table;
    CompilerState& state;
    CodeImage& image;
    WorkWindow& window;
    // The pauses after the listing (1000 ms) and the hex view (2000 ms).
    std::function<void(std::uint32_t ms)> delay;
    // Stops the listing while the user holds it (a key, then another).
    std::function<void()> pauseCheck;
};

// Compiles the bytes of a source in the window titled `title`, reports the
// error or shows the hex view, and closes the window. Returns the error
// code; the caller opens the editor at the error line when it is above 0.
// Reading the source is the caller's part, so that a source that cannot be
// read is reported instead of being compiled as nothing.
int compileSource(CompileRun& run, const std::string& title, std::string_view source);

} // namespace korvel
