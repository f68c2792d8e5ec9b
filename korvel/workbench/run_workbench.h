#pragma once

#include "korvel/startup/batch_options.h"

namespace korvel {

// The full-screen workbench for the command line korvel was started with;
// returns the exit code.
int runWorkbench(const startup::CommandLine& line);

} // namespace korvel
