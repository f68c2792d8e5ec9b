#pragma once

#include "tovk/batch/batch_link.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// The command line of tovk-run:
//   tovk-run [--simulate | --card | --port COM1..COM4] [--no-delay]
//            [--settings FILE] [--format-zahl dez|bin]
//            [--format-eingaenge dez|bin] [--format-analog dez|bin]
//            [--trace] [--outputs-off] [--timeline FILE.csv|-] PROGRAM.TVK
//   tovk-run [--settings FILE] --list-ports
struct RunOptions {
    using Link = BatchLinkMode;

    Link link = Link::FromSettings;
    std::string port; // "COM1" … "COM4" with Link::Port
    bool noDelay = false;
    bool listPorts = false;  // print the ports present and the COM mapping, run nothing
    bool trace = false;      // each executed line on standard error
    bool outputsOff = false; // all outputs off when the run is stopped (Ctrl-C)
    std::optional<std::filesystem::path> settingsFile;
    // --timeline: the run's course as CSV into this file, "-" for standard
    // output (behind the results).
    std::optional<std::filesystem::path> timeline;
    std::optional<bool> zahlInBits;   // --format-zahl
    std::optional<bool> inputsInBits; // --format-eingaenge
    std::optional<bool> analogInBits; // --format-analog
    std::filesystem::path program;

    std::string error; // not empty when the command line is wrong
};

RunOptions parseRunOptions(const std::vector<std::string>& arguments);

extern const char* const kRunUsage;

} // namespace tovk
