// setup's command line, split at NUL bytes into arguments: it is read
// before Qt starts, so whatever it holds (Qt's options among ours, a value
// missing at the end) must end in options or an error text, never in a
// read past the arguments.
#include "fuzz/command_line_input.h"
#include "setup/app/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> arguments = argumentsOf(data, size);
    const setup::CommandLine line = setup::parseCommandLine(arguments);
    // An error names what was wrong; a line without one chose a mode.
    if (!line.error.empty() && line.error.back() != '.') std::abort();
    return 0;
}
