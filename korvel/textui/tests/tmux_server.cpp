/*
 * Runs shell commands and waits for each to end. TmuxServer puts its stored prefix before the
 * arguments, then exec passes the line to std::system for a status and output passes it to
 * commandOutput for the text. Since a program in a pane draws in its own time, waitUntil polls
 * instead of reading once.
 */
#include "tmux_server.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace korvel::testing {

std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // The exit status is dropped, so a failing command that prints nothing looks like a silent
    // success.
    pclose(pipe);
    return output;
}

bool waitUntil(const std::function<bool()>& condition, int tries, std::chrono::milliseconds pause)
{
    for (int i = 0; i < tries; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(pause);
    }
    return false;
}

bool tmuxInstalled()
{
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

void removeFolderOfEndingProgram(const std::string& folder)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        // A folder the program has created again since remove_all also counts as not removed.
        if (!error && !std::filesystem::exists(folder, error)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TmuxServer::TmuxServer(const std::string& name)
{
    static int serverNumber = 0;
    tmux_ =
        "tmux -L " + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++serverNumber) + " -f /dev/null ";
}

TmuxServer::~TmuxServer()
{
    exec("kill-server >/dev/null 2>&1");
}

int TmuxServer::exec(const std::string& arguments) const
{
    return std::system((tmux_ + arguments).c_str());
}

std::string TmuxServer::output(const std::string& arguments) const
{
    return commandOutput(tmux_ + arguments);
}

} // namespace korvel::testing
