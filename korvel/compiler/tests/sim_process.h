#pragma once

#include <string>
#include <vector>

namespace korvel::testing {

// kubel-sim as a child process: started with the given options, it prints
// the path of its pseudo-terminal as its first line.
class SimProcess {
public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() { stop(); }

    // False when it could not be started or printed no path within 5 s.
    bool start(const std::vector<std::string>& options);
    // Ends the simulator and waits for it (its trace file is complete then).
    void stop();
    const std::string& slavePath() const { return slavePath_; }

private:
    int pid_ = -1;
    int output_ = -1;
    std::string slavePath_;
};

// The lines of a kubel-sim trace file, as direction and byte ("<- 05").
std::vector<std::string> traceBytes(const std::string& path);

} // namespace korvel::testing
