#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovk {

// The command line of tovk-record:
//   tovk-record [--simulate | --port COMn] [--inputs A,B,C,D,E]
//               [--interval MS | --rate HZ] [--seconds N]
//               [--output FILE.csv | -] [--decimal-comma] [--settings FILE]
struct RecordOptions {
    enum class Link { FromSettings, Simulation, Port };

    Link link = Link::FromSettings;
    std::string port;                    // "COM1" … "COM4" with Link::Port
    std::vector<int> inputs{0, 1, 2, 3}; // 0..3 analog A..D, kInputE the digital inputs; ascending
    std::optional<double> intervalMs;    // empty: as fast as the line allows
    std::optional<double> rateHz;        // as given, for the messages
    std::optional<unsigned> seconds;     // empty: until Ctrl-C or SIGTERM
    std::string output = "-";            // "-" standard output
    bool decimalComma = false;
    std::optional<std::filesystem::path> settingsFile;

    std::string error; // not empty when the command line is wrong
};

RecordOptions parseRecordOptions(const std::vector<std::string>& arguments);

// "A,B,C,D" for the messages.
std::string inputNames(const std::vector<int>& inputs);

extern const char* const kRecordUsage;

} // namespace tovk
