#pragma once

#include "kubel_machine.h"

#include <string>

namespace kubel::sim {

struct ConsoleReply {
    std::string text; // the acknowledgement, one line without line end
    bool quit = false;
    // "unplug" and "plug" act on the pseudo-terminal, which the simulator
    // owns; the acknowledgement is its to give.
    enum class Cable { Unchanged, Unplug, Plug } cable = Cable::Unchanged;
};

// One line typed on the simulator's standard input ("a 120", "inputs 5",
// "start 1", "sine on", "status", "unplug", "plug", "quit"); the machine's inputs change at once.
ConsoleReply runConsoleCommand(const std::string& line, KubelMachine& machine, std::int64_t nowUs);

std::string statusLine(const KubelMachine& machine, std::int64_t nowUs);

} // namespace kubel::sim
