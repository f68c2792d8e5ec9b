// CPU time of the inputs/outputs panel while it is open, as a share of wall
// time: on the built-in simulation, against kubel-sim on a pseudo-terminal,
// and against a silent kubel-sim (a Kubel switched off: every reading times
// out). The panel polls every 10 ms and its waits must sleep, so the goal is
// at most 0.05 for each, and a silent device must cost no more than a
// working one.
//
//   bench_panel [PROGRAM [SECONDS]]
//
// PROGRAM is tovk or instrument-gallery (default: tovk in the build's
// program folder, else instrument-gallery). It is started with
// "--open panel --simulate", and with "--open panel --port COM1" and
// KUBEL_COM1 pointing at kubel-sim's terminal; tovk also gets a settings
// file of its own in a temporary folder. Without a display the program runs
// on Qt's offscreen platform.

#include "kubel_sim_client.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kGoal = 0.05;
constexpr int kWarmUpSeconds = 3;

struct Child {
    pid_t pid = -1;
};

Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "bench_panel: cannot start %s: %s\n", args[0].c_str(), std::strerror(errno));
        _exit(127);
    }
    return Child{pid};
}

void stop(Child& child)
{
    if (child.pid <= 0) return;
    kill(child.pid, SIGTERM);
    waitpid(child.pid, nullptr, 0);
    child.pid = -1;
}

bool running(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

// User plus system time of a running process, in seconds.
std::optional<double> cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields after the name: state is field 3; utime and stime are 14 and 15.
    std::vector<std::string> values;
    while (fields >> field) values.push_back(field);
    if (values.size() < 13) return std::nullopt;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(values[11]) + std::stod(values[12])) / ticks;
}

double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The share of one core the program used while the panel was open.
std::optional<double> measure(Child& program, int seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));
    if (!running(program.pid)) return std::nullopt;
    const auto cpu0 = cpuSeconds(program.pid);
    const double wall0 = wallSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto cpu1 = cpuSeconds(program.pid);
    const double wall1 = wallSeconds();
    if (!cpu0 || !cpu1 || !running(program.pid)) return std::nullopt;
    return (*cpu1 - *cpu0) / (wall1 - wall0);
}

bool report(const char* what, std::optional<double> ratio, std::optional<double> simRatio = std::nullopt)
{
    if (!ratio) {
        std::printf("%-28s failed: the program ended or could not be measured"
                    " (tovk ends at once when another tovk runs for this user)\n",
                    what);
        return false;
    }
    std::printf("%-28s CPU / wall = %.4f  (goal <= %.2f) %s", what, *ratio, kGoal, *ratio <= kGoal ? "ok" : "TOO HIGH");
    if (simRatio) std::printf("   kubel-sim itself: %.4f", *simRatio);
    std::printf("\n");
    return *ratio <= kGoal;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string binDir = KUBEL_BIN_DIR;
    std::string program = argc > 1 ? argv[1] : binDir + "/tovk";
    if (argc <= 1 && access(program.c_str(), X_OK) != 0) program = binDir + "/instrument-gallery";
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const std::string simulator = binDir + "/kubel-sim";
    std::vector<std::string> env;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) env.push_back("QT_QPA_PLATFORM=offscreen");

    std::vector<std::string> common = {program, "--open", "panel"};
    char folder[] = "/tmp/bench_panel-XXXXXX";
    const bool isTovk = program.size() >= 4 && program.compare(program.size() - 4, 4, "tovk") == 0;
    if (isTovk && mkdtemp(folder)) {
        common.push_back("--settings");
        common.push_back(std::string(folder) + "/TOVKUB.INI");
    }
    auto with = [&common](std::initializer_list<std::string> more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more);
        return args;
    };

    std::printf("panel open for %d s in %s\n", seconds, program.c_str());
    bool ok = true;

    Child simulated = spawn(with({"--simulate"}), env);
    ok = report("built-in simulation", measure(simulated, seconds)) && ok;
    stop(simulated);

    // Its standard input stays open: kubel-sim ends at the end of its input.
    kubel::sim::SimProcess sim;
    if (!sim.start(simulator, {"--sine", "--baud-pacing"})) {
        std::printf("kubel-sim                    failed: no pseudo-terminal from %s\n", simulator.c_str());
        return 1;
    }
    std::vector<std::string> simEnv = env;
    simEnv.push_back("KUBEL_COM1=" + sim.devicePath());
    Child device = spawn(with({"--port", "COM1"}), simEnv);
    const auto simCpu0 = cpuSeconds(sim.pid());
    const double wall0 = wallSeconds();
    const auto ratio = measure(device, seconds);
    const auto simCpu1 = cpuSeconds(sim.pid());
    std::optional<double> simRatio;
    if (simCpu0 && simCpu1) simRatio = (*simCpu1 - *simCpu0) / (wallSeconds() - wall0);
    ok = report("kubel-sim on a pty", ratio, simRatio) && ok;
    stop(device);
    sim.stop();

    kubel::sim::SimProcess silentSim;
    if (!silentSim.start(simulator, {"--silent"})) {
        std::printf("kubel-sim --silent             failed: no pseudo-terminal from %s\n", simulator.c_str());
        return 1;
    }
    std::vector<std::string> silentEnv = env;
    silentEnv.push_back("KUBEL_COM1=" + silentSim.devicePath());
    Child silentDevice = spawn(with({"--port", "COM1"}), silentEnv);
    const auto silentRatio = measure(silentDevice, seconds);
    ok = report("silent kubel-sim", silentRatio) && ok;
    stop(silentDevice);
    silentSim.stop();
    if (ratio && silentRatio) {
        const bool cheaper = *silentRatio <= *ratio;
        std::printf("silent / working             %.2f  (goal <= 1) %s\n", *silentRatio / *ratio,
                    cheaper ? "ok" : "TOO HIGH");
        ok = cheaper && ok;
    }
    if (isTovk) {
        unlink((std::string(folder) + "/TOVKUB.INI").c_str());
        rmdir(folder);
    }
    return ok ? 0 : 1;
}
