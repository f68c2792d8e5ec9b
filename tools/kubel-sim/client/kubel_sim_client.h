#pragma once

// Runs the built kubel-sim as a child process for the tests and benchmarks
// that talk to it: its first line is the path of the pseudo-terminal that
// stands for the Kubel's port, its further lines are read one by one, and
// console commands go to its standard input, which stays open.
//
// Not thread-safe; one object owns one simulator and stops it when it goes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kubel::sim {

class SimProcess {
public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // Runs `program` with `args`; true once it printed its first line, the
    // device path. False when it could not be started or printed nothing
    // within 5 s (it may still be running then; stop() ends it).
    bool start(const std::string& program, const std::vector<std::string>& args);
    // Runs `program` without waiting for a line, for runs that are expected
    // to be refused: false only when it could not be started.
    bool launch(const std::string& program, const std::vector<std::string>& args);

    // The path that start() read; empty before.
    const std::string& devicePath() const { return devicePath_; }
    // The simulator's process, -1 when none runs.
    pid_t pid() const { return pid_; }

    // One console command ("a 120", "inputs 5"), with its line end added.
    bool send(const std::string& command);

    // The next line the simulator prints, without its line end; empty when
    // none came within `timeoutMs` or its output has ended.
    std::string readLine(int timeoutMs = 3000);

    // Its exit code (128 + the signal when a signal ended it), or -1 when it
    // did not end within `timeoutMs`; it keeps running then.
    int waitExit(int timeoutMs = 3000);

    // Ends it (SIGTERM, SIGKILL when that is not enough) and closes its pipes.
    void stop();

private:
    void closePipes();

    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    std::string devicePath_;
    std::string buffer_;
};

} // namespace kubel::sim
