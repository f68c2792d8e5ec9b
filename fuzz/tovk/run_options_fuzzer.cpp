#include "fuzz/command_line_input.h"
#include "tovk/runner/run_options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The input is the command line of tovk-run, its arguments separated by NUL
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> arguments = argumentsOf(data, size);
    const tovk::RunOptions options = tovk::parseRunOptions(arguments);
    if (options.error.empty()) {
        // A line taken as good runs a program or lists the ports, and a
        // port it names is one of COM1 … COM4.
        if (options.program.empty() && !options.listPorts) std::abort();
        if (options.link == tovk::RunOptions::Link::Port &&
            (options.port.size() != 4 || options.port.compare(0, 3, "COM") != 0 || options.port[3] < '1' ||
             options.port[3] > '4'))
            std::abort();
    }
    return 0;
}
