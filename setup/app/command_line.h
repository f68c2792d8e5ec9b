#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The command line of `setup`:
//   setup                                 the dialogs
//   setup --silent [--target DIR] [--source DIR] [--group NAME]
// Options left out take the dialogs' defaults.
struct CommandLine {
    bool silent = false;
    bool help = false;
    bool hasTarget = false, hasSource = false, hasGroup = false;
    std::string target, source, group;
    std::string error; // German, for standard error; empty when the line is good
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The usage text, naming the program as it was called (installed it is
// kubel-setup).
std::string usage(std::string_view program);

} // namespace setup
