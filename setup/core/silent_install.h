#pragma once

#include "setup/core/folders.h"
#include "setup/core/messages.h"
#include "setup/core/program_manager.h"

#include <string>

namespace setup {

struct SilentInstallRequest {
    std::string target;
    std::string source;
    std::string group;
    std::string home = homeFolder(); // what "~" in the target stands for
};

// The installation without dialogs, for administrators: the group name is
// checked first, then the target folders, the copy and the program group
// follow as after "&Weiter" in each dialog, and the end is announced.
// Returns 0 when no failure
// message appeared, 1 otherwise.
int runSilentInstall(const SilentInstallRequest& request, MessageSink& messages, ProgramManager& programManager);

} // namespace setup
