// kubel-sim: a simulated Kubel on a pseudo-terminal.
#include "pty_link.h"
#include "sim_options.h"
#include "simulator.h"
#include "version/kubel_version.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0; // set by SIGINT / SIGTERM / SIGHUP
volatile std::sig_atomic_t continued = 0;     // set by SIGCONT: the simulator was stopped

void requestStop(int)
{
    stopRequested = 1;
}

void noteContinue(int)
{
    continued = 1;
}

void installSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the wait must wake up
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr); // its terminal window was closed: clean up the link too
    struct sigaction resumed {};
    resumed.sa_handler = noteContinue;
    sigemptyset(&resumed.sa_mask);
    sigaction(SIGCONT, &resumed, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Moved to the background between looking and reading, a read of the
    // terminal then fails instead of stopping the simulator.
    std::signal(SIGTTIN, SIG_IGN);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "kubel-sim: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (kubel::printVersionIfAsked(argc, argv, "kubel-sim")) return 0;
    const kubel::sim::ParseResult parsed = kubel::sim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "kubel-sim: %s\n", parsed.error.c_str());
        return kubel::kExitUsage;
    }
    const kubel::sim::SimOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(kubel::sim::usageText(), stdout);
        return 0;
    }
    installSignalHandlers();

    std::string error;
    kubel::sim::PtyLink pty;
    if (!pty.open(error)) return fail(error);
    kubel::sim::SymlinkGuard link;
    if (!options.linkPath.empty() && !link.create(options.linkPath, pty.slavePath(), error)) return fail(error);
    std::FILE* trace = nullptr;
    if (!options.tracePath.empty()) {
        trace = std::fopen(options.tracePath.c_str(), "w");
        if (!trace)
            return fail("Protokolldatei \"" + options.tracePath +
                        "\" lässt sich nicht anlegen: " + std::strerror(errno));
    }

    std::printf("%s\n", pty.slavePath().c_str());
    std::fflush(stdout);

    kubel::sim::Simulator simulator(options, pty, link, trace);
    simulator.run(stopRequested, continued);
    if (trace) std::fclose(trace);
    return 0;
}
