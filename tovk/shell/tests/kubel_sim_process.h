#pragma once

// Starts the built kubel-sim on a pseudo-terminal for the tests and the
// benchmark that talk to it over a real port, and reads what it prints.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tovk::testing {

class KubelSimProcess {
public:
    KubelSimProcess() = default;
    KubelSimProcess(const KubelSimProcess&) = delete;
    KubelSimProcess& operator=(const KubelSimProcess&) = delete;
    ~KubelSimProcess() { stop(); }

    // Runs `program` with `args`; true once it printed its first line, the
    // path of the pseudo-terminal that stands for the Kubel's port.
    bool start(const std::string& program, const std::vector<std::string>& args) {
        // Its standard input stays open, so that tests can send it commands.
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return false;
        }
        if (::pipe2(in, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        if (spawned != 0) {
            ::close(out[0]);
            ::close(in[1]);
            pid_ = -1;
            return false;
        }
        output_ = out[0];
        input_ = in[1];
        devicePath_ = readLine(5000);
        return !devicePath_.empty();
    }

    const std::string& devicePath() const { return devicePath_; }
    // The simulator's process, -1 when none runs.
    pid_t pid() const { return pid_; }

    // One console command ("a 120", "inputs 5"), with its line end added.
    bool send(const std::string& command) {
        const std::string line = command + "\n";
        return input_ >= 0 && ::write(input_, line.data(), line.size()) == ssize_t(line.size());
    }

    // The next line the simulator prints, without its line end; empty when
    // none came within `timeoutMs`.
    std::string readLine(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (output_ < 0 || left.count() <= 0) {
                return {};
            }
            pollfd p{output_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) {
                continue;
            }
            char chunk[256];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) {
                ::close(output_);
                output_ = -1;
                continue;
            }
            buffer_.append(chunk, std::size_t(got));
        }
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        for (int* fd : {&output_, &input_}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    std::string devicePath_;
    std::string buffer_;
};

} // namespace tovk::testing
