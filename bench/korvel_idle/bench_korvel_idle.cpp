// korvel idle: the real program on a pseudo-terminal of 80 x 25, its port a
// kubel-sim. In each place where it waits for the user (the menu bar, the
// editor, the prompt for a new file name, the Terminal screen) it is left
// alone for a few seconds, and its wake-ups (context switches of all its
// threads) and CPU time are counted from /proc. Goal: 0 wake-ups and 0 %
// CPU a second. Also measured: from a lone Esc in the editor to korvel's
// redraw (goal: about 50 ms at most; the escape delay is 25 ms).
//
//   bench_korvel_idle [seconds per place] [korvel binary]

#include "kubel_sim_client.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

struct Usage {
    long long switches = 0;
    long long ticks = 0;
};

Usage usageOf(pid_t pid)
{
    Usage u;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                u.switches += std::stoll(line.substr(line.find(':') + 1));
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    std::size_t pos = all.rfind(')') + 2; // fields after the command name, from field 3
    std::string field;
    for (int n = 3; n <= 15; ++n) {
        const std::size_t end = all.find(' ', pos);
        field = all.substr(pos, end - pos);
        if (n == 14 || n == 15) u.ticks += std::stoll(field);
        pos = end + 1;
    }
    return u;
}

class Korvel {
public:
    bool start(const std::string& binary, const std::string& folder, const std::string& port)
    {
        winsize size{25, 80, 0, 0};
        pid_ = forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            unsetenv("ESCDELAY");
            setenv("KUBEL_COM1", port.c_str(), 1);
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return true;
    }
    ~Korvel()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

    void send(const std::string& keys)
    {
        ssize_t ignored = write(fd_, keys.data(), keys.size());
        (void)ignored;
    }
    // Reads what korvel draws until `text` has appeared, 10 s at most.
    bool waitFor(const std::string& text)
    {
        const auto end = SteadyClock::now() + std::chrono::seconds(10);
        while (SteadyClock::now() < end) {
            if (output_.find(text) != std::string::npos) {
                output_.clear();
                return true;
            }
            read(100);
        }
        return false;
    }
    // Reads for `ms`; how many bytes came.
    std::size_t read(int ms)
    {
        pollfd p{fd_, POLLIN, 0};
        std::size_t total = 0;
        if (::poll(&p, 1, ms) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                output_.append(buffer, static_cast<std::size_t>(n));
                total += static_cast<std::size_t>(n);
            }
        }
        return total;
    }
    void settle()
    {
        while (read(300) > 0) {}
        output_.clear();
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string output_;
};

void measure(Korvel& korvel, const char* place, int seconds)
{
    korvel.settle();
    const Usage before = usageOf(korvel.pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Usage after = usageOf(korvel.pid());
    const double wakeups = static_cast<double>(after.switches - before.switches) / seconds;
    const double cpu =
        100.0 * static_cast<double>(after.ticks - before.ticks) / (static_cast<double>(sysconf(_SC_CLK_TCK)) * seconds);
    std::printf("%-22s %8.1f wake-ups/s %6.2f %% CPU\n", place, wakeups, cpu);
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string binary = argc > 2 ? argv[2] : KUBEL_BIN_DIR "/korvel";
    kubel::sim::SimProcess sim;
    if (!sim.start(KUBEL_BIN_DIR "/kubel-sim", {})) {
        std::fprintf(stderr, "kubel-sim does not start\n");
        return 1;
    }
    char pattern[] = "/tmp/korvel-idle-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    fs::copy_file(KUBEL_SOURCE_DIR "/examples/korvel/korvel.tab", folder + "/korvel.tab");
    int result = 0;
    {
        Korvel korvel;
        if (!korvel.start(binary, folder, sim.devicePath()) || !korvel.waitFor("Terminal")) {
            std::fprintf(stderr, "korvel does not start\n");
            return 1;
        }
        std::printf("korvel %s, %d s in each place\n", binary.c_str(), seconds);
        measure(korvel, "menu bar", seconds);

        korvel.send("e");
        korvel.waitFor("Insert Indent");
        measure(korvel, "editor", seconds);
        const auto escAt = SteadyClock::now();
        korvel.send("\033");
        while (korvel.read(1000) == 0 && SteadyClock::now() - escAt < std::chrono::seconds(2)) {}
        const auto escMs = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - escAt).count();
        std::printf("%-22s %8lld ms from Esc to the redraw\n", "lone Esc", static_cast<long long>(escMs));

        korvel.settle();
        korvel.send("d");
        korvel.waitFor("Laden");
        korvel.send("n");
        korvel.waitFor("Neuer Dateiname");
        measure(korvel, "new file name prompt", seconds);
        korvel.send("\r");
        korvel.settle();
        korvel.send("\033");
        korvel.settle();

        korvel.send("t");
        if (!korvel.waitFor("Empfangen")) result = 1;
        measure(korvel, "Terminal screen", seconds);
        korvel.send("\033");
        korvel.settle();
    }
    fs::remove_all(folder);
    return result;
}
