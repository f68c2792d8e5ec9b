// The real tovk with its panel open against kubel-sim: the adapter is pulled
// out and plugged in again, and the readings start again by themselves.

#include "kubel_sim_client.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// tovk, headless, started with the given arguments and environment.
class TovkProcess {
public:
    TovkProcess(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::string program = std::string(KUBEL_BIN_DIR) + "/tovk";
            std::vector<char*> argv{program.data()};
            std::vector<std::string> copies = args;
            for (auto& a : copies) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~TovkProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

// Analog requests ("<- 07") in the simulator's trace from byte `from` on.
int readingsSince(const fs::path& trace, std::size_t from)
{
    const std::string text = tovk::testing::readFile(trace);
    int count = 0;
    for (auto at = text.find(" <- 07 ", std::min(from, text.size())); at != std::string::npos;
         at = text.find(" <- 07 ", at + 1))
        ++count;
    return count;
}

bool waitForReadings(const fs::path& trace, std::size_t from, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (readingsSince(trace, from) >= 4) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The next line of the simulator that starts with `prefix` ("Ausgänge …"
// reports may come first); empty if none came.
std::string nextLineStartingWith(kubel::sim::SimProcess& sim, const std::string& prefix)
{
    for (std::string line = sim.readLine(5000); !line.empty(); line = sim.readLine(5000))
        if (line.rfind(prefix, 0) == 0) return line;
    return {};
}

TEST(TovkLink, ThePanelReadsAgainByItselfAfterTheDeviceIsPluggedInAgain)
{
    tovk::testing::TempFolder folder;
    const fs::path link = folder.path() / "kubel";
    const fs::path trace = folder.path() / "trace.txt";
    const fs::path settings = folder.path() / "TOVKUB.INI";
    tovk::testing::writeFile(settings, "[Tovik]\r\nCom=1\r\n");
    kubel::sim::SimProcess sim;
    ASSERT_TRUE(
        sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--link", link.string(), "--trace", trace.string()}));
    TovkProcess tovk({"--settings", settings.string(), "--open", "panel"}, {{"KUBEL_COM1", link.string()}});
    ASSERT_TRUE(waitForReadings(trace, 0, 20s)) << "the panel never read";

    ASSERT_TRUE(sim.send("unplug"));
    ASSERT_EQ(nextLineStartingWith(sim, "abgezogen"), "abgezogen");
    std::this_thread::sleep_for(300ms); // the panel finds the port gone
    const std::size_t beforePlug = tovk::testing::readFile(trace).size();
    ASSERT_TRUE(sim.send("plug"));
    ASSERT_FALSE(nextLineStartingWith(sim, "eingesteckt ").empty());
    EXPECT_TRUE(waitForReadings(trace, beforePlug, 3s)) << "no readings within 3 s of the plug";
}

} // namespace
