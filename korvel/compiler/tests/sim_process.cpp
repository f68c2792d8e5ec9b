/*
 * Runs the simulator as a child process whose standard output is a pipe, and reads back the traces
 * it writes. Starting waits for the first output line, which becomes the device path; stopping
 * ends and reaps the child, after which a trace can be read.
 */
#include "sim_process.h"

#include <csignal>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel::testing {

bool SimProcess::start(const std::vector<std::string>& options)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        std::string program = KUBEL_BIN_DIR "/kubel-sim";
        argv.push_back(program.data());
        // execv wants writable char pointers, so the options are copied; the copy must live until
        // the call.
        std::vector<std::string> copy = options;
        for (auto& o : copy) argv.push_back(o.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // Stored before the first wait, so that stop() can still clean up when start() fails below.
    output_ = pipeFds[0];
    std::string line;
    while (line.empty() || line.back() != '\n') {
        pollfd fd{output_, POLLIN, 0};
        if (::poll(&fd, 1, 5000) <= 0) return false;
        char c;
        if (::read(output_, &c, 1) != 1) return false;
        line.push_back(c);
    }
    line.pop_back();
    slavePath_ = line;
    return !slavePath_.empty();
}

void SimProcess::stop()
{
    // kill with -1 would signal every process within reach, so an unset pid must not get there.
    // Resetting it makes a second stop() harmless.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
}

std::vector<std::string> traceBytes(const std::string& path)
{
    std::vector<std::string> bytes;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string time, direction, hex;
        fields >> time >> direction >> hex;
        bytes.push_back(direction + " " + hex);
    }
    return bytes;
}

} // namespace korvel::testing
