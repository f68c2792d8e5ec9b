#pragma once

#include "clock/clock.h"
#include "korvel/startup/batch_options.h"
#include "serial/serial_port.h"

#include <ostream>

namespace korvel::startup {

// korvel --compile: what the compile window would show, on `out` in UTF-8;
// messages of the program itself on `err`. Returns the exit code. The port
// is used only for --download.
int runBatch(const CommandLine& line, std::ostream& out, std::ostream& err, kubel::serial::SerialPort& port,
             kubel::Clock& clock);

} // namespace korvel::startup
