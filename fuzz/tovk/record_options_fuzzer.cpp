#include "fuzz/command_line_input.h"
#include "tovk/record/record_options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The input is the command line, its arguments separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> arguments = argumentsOf(data, size);
    const tovk::RecordOptions options = tovk::parseRecordOptions(arguments);
    if (options.error.empty()) {
        // A line taken as good names inputs A..E once each, in order, and a
        // positive pace.
        if (options.inputs.empty() || options.inputs.size() > 5) std::abort();
        for (std::size_t i = 0; i < options.inputs.size(); ++i)
            if (options.inputs[i] < 0 || options.inputs[i] > 4 || (i > 0 && options.inputs[i] <= options.inputs[i - 1]))
                std::abort();
        if (options.intervalMs && !(*options.intervalMs > 0)) std::abort();
        if (options.rateHz && !(*options.rateHz > 0)) std::abort();
        if (options.seconds && *options.seconds == 0) std::abort();
        if (options.output.empty()) std::abort();
    }
    return 0;
}
