#pragma once

#include "tovk/batch/batch_link.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovk {

// The command line of tovk-record:
//   tovk-record [--simulate | --port COMn] [--inputs A,B,C,D,E]
//               [--interval MS | --rate HZ] [--seconds N]
//               [--output FILE.csv | -] [--overwrite] [--decimal-comma]
//               [--settings FILE]
struct RecordOptions {
    using Link = BatchLinkMode; // Card is not offered: it has nothing to record

    Link link = Link::FromSettings;
    std::string port;                    // "COM1" … "COM4" with Link::Port
    std::vector<int> inputs{0, 1, 2, 3}; // 0..3 analog A..D, kInputE the digital inputs; ascending
    std::optional<double> intervalMs;    // empty: as fast as the line allows
    std::optional<double> rateHz;        // as given, for the messages
    std::optional<unsigned> seconds;     // empty: until Ctrl-C or SIGTERM
    std::string output = "-";            // "-" standard output
    bool overwrite = false;              // an existing output file may be replaced
    bool decimalComma = false;
    std::optional<std::filesystem::path> settingsFile;

    std::string error; // not empty when the command line is wrong
};

RecordOptions parseRecordOptions(const std::vector<std::string>& arguments);

// "A,B,C,D" for the messages.
std::string inputNames(const std::vector<int>& inputs);

extern const char* const kRecordUsage;

} // namespace tovk
