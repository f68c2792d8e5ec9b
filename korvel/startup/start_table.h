#pragma once

#include <string>

namespace korvel::startup {

// The instruction table of a start without --table.
struct StartTable {
    std::string path;
    std::string notice; // UTF-8; empty unless the installed table stands in
};

// korvel.tab in the current folder (in any case) as always; when there is
// none there but `installedTable` exists, that one, with a notice that says
// so. Otherwise the current folder's name, whose opening then fails with
// the usual message.
StartTable chooseStartTable(const std::string& installedTable);

// korvel.tab as installed with the programs: share/kubel/korvel.tab beside
// the bin/ folder that holds the running korvel. Empty when the program's
// own path cannot be found.
std::string installedTablePath();

} // namespace korvel::startup
