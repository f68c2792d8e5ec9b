/*
 * Runs a program as a child with two pipes, one from its output and one to its input, and
 * exchanges lines with it under time limits. start() is launch() plus the wait for the first line,
 * and readLine() collects what arrives in a buffer until a line is complete. The value -1 in the
 * process id or a descriptor means there is none, and the methods reset it as soon as the child is
 * reaped or a pipe closed, so stop() can be called at any time and repeatedly.
 */
#include "kubel_sim_client.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

extern char** environ;

namespace kubel::sim {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Zero or negative once the deadline has passed; a rest below one millisecond already counts as
// zero.
int millisecondsLeft(SteadyClock::time_point deadline)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count());
}

// For example, SIGTERM (15) gives 143.
int exitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

SimProcess::~SimProcess()
{
    stop();
}

bool SimProcess::start(const std::string& program, const std::vector<std::string>& args)
{
    if (!launch(program, args)) {
        return false;
    }
    devicePath_ = readLine(5000);
    return !devicePath_.empty();
}

bool SimProcess::launch(const std::string& program, const std::vector<std::string>& args)
{
    // A simulator still running from an earlier call is ended first, and its unread output is
    // dropped.
    stop();
    devicePath_.clear();
    buffer_.clear();
    // Close-on-exec, so that only the two duplicated ends reach the child.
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
    // The pointers are taken only when the list is complete, since a growing vector would move its
    // strings. The program itself is argv[0], and the null ends the list.
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    // The parent has closed its copies of the child's ends; with the writing end still open here,
    // readLine() would never see the end of the output.
    output_ = out[0];
    input_ = in[1];
    if (spawned != 0) {
        pid_ = -1;
        closePipes();
        return false;
    }
    return true;
}

bool SimProcess::send(const std::string& command)
{
    const std::string line = command + "\n";
    return input_ >= 0 && ::write(input_, line.data(), line.size()) == ssize_t(line.size());
}

std::string SimProcess::readLine(int timeoutMs)
{
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The buffer comes first: one read may bring several lines, and the rest must be returned
        // by later calls even after the output has ended.
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        const int left = millisecondsLeft(deadline);
        if (output_ < 0 || left <= 0) {
            return {};
        }
        pollfd p{output_, POLLIN, 0};
        // On a timeout or an interrupted call the loop starts again and works out the time left.
        if (::poll(&p, 1, left) <= 0) {
            continue;
        }
        char chunk[256];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the child closed its output; the next round then returns empty.
        if (got <= 0) {
            ::close(output_);
            output_ = -1;
        } else {
            buffer_.append(chunk, std::size_t(got));
        }
    }
}

int SimProcess::waitExit(int timeoutMs)
{
    if (pid_ <= 0) {
        return -1;
    }
    // A child's end cannot be polled for portably; looking every 5 ms is
    // well below what any caller waits.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // Once reaped, the id may be given to another process, so it must not be signalled
            // again.
            pid_ = -1;
            return exitCode(status);
        }
        if (ended < 0 && errno != EINTR) {
            pid_ = -1;
            return -1;
        }
        if (millisecondsLeft(deadline) <= 0) {
            return -1;
        }
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

void SimProcess::stop()
{
    if (pid_ > 0) {
        const pid_t running = pid_;
        ::kill(running, SIGTERM);
        // A result of -1 alone does not tell a timeout from a failed wait; only after a timeout is
        // pid_ still set.
        if (waitExit(3000) < 0 && pid_ > 0) {
            ::kill(running, SIGKILL);
            while (::waitpid(running, nullptr, 0) < 0 && errno == EINTR) {}
            pid_ = -1;
        }
    }
    closePipes();
}

void SimProcess::closePipes()
{
    for (int* fd : {&output_, &input_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

} // namespace kubel::sim
