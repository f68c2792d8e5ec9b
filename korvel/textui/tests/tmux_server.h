#pragma once

// A program on a real terminal for tests: a tmux server of the test's own,
// commands sent to it and panes read back with capture-pane.

#include <chrono>
#include <functional>
#include <string>

namespace korvel::testing {

// What `command` (run by the shell) writes to its standard output.
std::string commandOutput(const std::string& command);

// Asks `condition` up to `tries` times, `pause` (real time) apart; true as
// soon as it holds.
bool waitUntil(const std::function<bool()>& condition, int tries, std::chrono::milliseconds pause);

bool tmuxInstalled();

// Removes a test's folder. A program whose tmux server was just killed may
// still be writing into it (korvel saves its text on the hang-up), so this
// tries again for a second.
void removeFolderOfEndingProgram(const std::string& folder);

// A tmux server of its own on a socket named `name`, the process id and a
// counter, so that a new session never meets the server of the test before
// while that one exits. The server is killed with this object.
class TmuxServer {
public:
    explicit TmuxServer(const std::string& name);
    ~TmuxServer();
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // Runs the tmux command `arguments` on this server; the shell's status.
    int exec(const std::string& arguments) const;
    // The same, giving what the command writes.
    std::string output(const std::string& arguments) const;

    std::string pane(const std::string& target) const { return output("capture-pane -p -t " + target); }
    void sendKeys(const std::string& target, const std::string& keys) const
    {
        exec("send-keys -t " + target + " " + keys);
    }

private:
    std::string tmux_; // "tmux -L <socket> -f /dev/null "
};

} // namespace korvel::testing
