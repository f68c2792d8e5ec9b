#pragma once

#include "kubel_machine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kubel::sim {

struct SimOptions {
    DeviceInputs inputs;
    KubelMachine::Options machine;
    std::string linkPath;
    std::string tracePath;
    bool help = false;
};

struct ParseResult {
    std::optional<SimOptions> options; // empty: `error` says why
    std::string error;
};

ParseResult parseOptions(const std::vector<std::string>& args);

const char* usageText();

// "100" → 100, "0b1010" → 10, "0x0f" → 15; nullopt unless it is a whole
// number within 0..maximum.
std::optional<int> parseNumber(const std::string& text, int maximum);

// "1" or `onWord` switches on, "0" or `offWord` off; nullopt for anything else.
std::optional<bool> parseSwitch(const std::string& text, std::string_view onWord, std::string_view offWord);

} // namespace kubel::sim
