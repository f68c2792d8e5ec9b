#pragma once

#include "korvel/app/batch_options.h"

namespace korvel::app {

// The full-screen workbench for the command line korvel was started with;
// returns the exit code.
int runWorkbench(const CommandLine& line);

} // namespace korvel::app
