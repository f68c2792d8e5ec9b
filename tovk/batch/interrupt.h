#pragma once

namespace tovk::interrupt {

// Ctrl-C ends a run of tovk-run through the interpreter's abort condition:
// SIGINT only raises a flag, which the abort condition reads. The flag is
// the one piece of process-wide state of tovk-run, as a signal handler can
// reach nothing else.
void install();
// tovk-record ends on SIGTERM (a service manager, a shut-down) as on Ctrl-C.
void installForTermination();
bool raised();

} // namespace tovk::interrupt
