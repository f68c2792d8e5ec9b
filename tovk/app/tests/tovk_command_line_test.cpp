// The real tovk's command line, answered without a display, and its end
// on SIGTERM.

#include "kubel_sim_client.h"
#include "tovk/testing/scratch_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Outcome {
    // Stays -1 when the process had to be killed after the time limit, which matches no exit code
    // the tests expect.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built tovk as a child process: start() forks it with its output sent to files in the
// scratch folder, finish() waits for it and reads them back. Both files are reused and truncated
// by each start, so one process must be finished before the next is started. finish() is public
// because terminate(), a free function, calls it.
class TovkCommandLine : public ::testing::Test {
protected:
    tovk::testing::TempFolder scratch;

    // tovk with no display at all: a QApplication would abort.
    pid_t start(const std::vector<std::string>& args, const char* platform = "xcb",
                const std::string& program = std::string(KUBEL_BIN_DIR) + "/tovk",
                const std::vector<std::pair<std::string, const char*>>& env = {}, const fs::path& folder = {})
    {
        const std::string out = (scratch.path() / "out.txt").string();
        const std::string err = (scratch.path() / "err.txt").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::setenv("QT_QPA_PLATFORM", platform, 1);
            // Applied after the settings above, so an entry here can override the platform or the
            // display. A null value removes the variable, which is not the same as setting it to
            // an empty string.
            for (const auto& [key, value] : env) {
                if (value)
                    ::setenv(key.c_str(), value, 1);
                else
                    ::unsetenv(key.c_str());
            }
            // Exit code 126 tells a failed change of folder from a failed execv, which gives 127.
            // The folder changes before execv, so a relative program path would be looked up from
            // the new folder.
            if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
            ::dup2(::open("/dev/null", O_RDONLY), 0);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            // execv takes an array of mutable char pointers ended by a null pointer. The pointers
            // lead into `copies`, which therefore has to live until the call and must not be
            // changed once they are taken.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            std::vector<std::string> copies = args;
            for (auto& a : copies) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

public:
    Outcome finish(pid_t pid)
    {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // With WNOHANG, waitpid gives 0 while the child still runs and its pid once it has ended,
        // with status filled in. The deadline keeps a hanging tovk from blocking the whole test
        // run.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "tovk did not end";
                return {};
            }
            std::this_thread::sleep_for(10ms);
        }
        Outcome o;
        // A death by signal is counted as a shell does it: SIGTERM is 15 and gives 143, so a tovk
        // that did not handle the signal cannot pass for a normal end with 0.
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.out = tovk::testing::readFile(scratch.path() / "out.txt");
        o.err = tovk::testing::readFile(scratch.path() / "err.txt");
        return o;
    }
};

TEST_F(TovkCommandLine, IsAnsweredBeforeAnythingNeedsADisplay)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out; // a piece of standard output
        std::string err; // a piece of standard error
    };
    // An empty piece is found in every text, so "" leaves that stream unchecked by the searches
    // below; --help, for example, may write anything to standard error.
    const Case cases[] = {
        {{"--bogus"}, 64, "", "tovk: Unbekannte Option: --bogus (--help zeigt alle Optionen)\n"},
        {{"--port", "COM1", "--port", "COM2"}, 64, "", "tovk: --port darf nur einmal angegeben werden.\n"},
        {{"--port", "COM7"}, 64, "", "tovk: --port erwartet COM1, COM2, COM3 oder COM4.\n"},
        {{"A.TVK", "B.TVK"}, 64, "", "tovk: Es kann nur eine Programmdatei geöffnet werden.\n"},
        {{"--help"}, 0, "--list-ports", ""},
        {{"-style", "fusion", "--help"}, 0, "DATEI.TVK", ""}, // Qt's own options stay Qt's
        {{"--list-ports"}, 0, "COM1 = ", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Goes in front of each case's own arguments, so that the run uses a settings file in the
        // scratch folder instead of the user's.
        args.insert(args.begin(), {"--settings", (scratch.path() / "TOVKUB.INI").string()});
        const Outcome o = finish(start(args));
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args.front() << ": " << o.err;
        EXPECT_NE(o.out.find(c.out), std::string::npos) << c.args.front() << ": " << o.out;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << c.args.front() << ": " << o.err;
        // The search for an empty piece proves nothing, so a refused command line is checked
        // separately for having left standard output empty.
        if (c.exitCode != 0) {
            EXPECT_EQ(o.out, "");
        }
    }
}

// True once the process catches `number` (its handler is in place).
bool catchesSignal(pid_t pid, int number)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // SigCgt is a hexadecimal mask in which signal n has bit n - 1. SIGTERM is 15, so its bit is
    // 14: a mask of 4000 shifted right by 14 leaves 1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1;
    // Also reached when the process is gone and its status file cannot be opened.
    return false;
}

// Ended by SIGTERM once it took the signal in hand.
Outcome terminate(TovkCommandLine& test, pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // A SIGTERM sent before the handler is in place would end tovk by the default action, and the
    // test would see 143 instead of a normal end. Hence the polling before the kill.
    while (!catchesSignal(pid, SIGTERM) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(catchesSignal(pid, SIGTERM)) << "tovk never took SIGTERM";
    ::kill(pid, SIGTERM);
    return test.finish(pid);
}

// Ended by SIGTERM, tovk writes its settings as at a normal end.
TEST_F(TovkCommandLine, SigtermWritesTheSettingsAndEnds)
{
    const fs::path settings = scratch.path() / "TOVKUB.INI";
    const Outcome o = terminate(*this, start({"--settings", settings.string()}, "offscreen"));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The test does not create this file itself, so the keys found in it come from the run that
    // was just ended.
    const std::string written = tovk::testing::readFile(settings);
    EXPECT_NE(written.find("Com=-9"), std::string::npos) << written;
    EXPECT_NE(written.find("Adr=768"), std::string::npos) << written;
}

// tovk installed in a prefix (<prefix>/bin with <prefix>/share/kubel), here
// run by whoever runs the tests, root too: nothing is written beside the
// program, the settings go to the user's file; without HOME and
// XDG_CONFIG_HOME there is none, it says so, and no ./.config appears.
TEST_F(TovkCommandLine, AnInstalledTovkWritesNothingBesideItself)
{
    const fs::path bin = scratch.path() / "usr" / "bin";
    const fs::path config = scratch.path() / "config";
    const fs::path cwd = scratch.path() / "hier";
    fs::create_directories(bin);
    fs::create_directories(scratch.path() / "usr" / "share" / "kubel");
    fs::create_directories(cwd);
    fs::copy_file(fs::path(KUBEL_BIN_DIR) / "tovk", bin / "tovk");
    // The copied program is the one expected entry; a settings file or folder written beside it
    // would raise the count to 2.
    const auto onlyTheProgram = [&] {
        return std::distance(fs::directory_iterator(bin), fs::directory_iterator()) == 1;
    };

    Outcome o =
        terminate(*this, start({}, "offscreen", (bin / "tovk").string(), {{"XDG_CONFIG_HOME", config.c_str()}}));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(onlyTheProgram());
    // The config folder was not created above, so tovk has to make it and its subfolder before it
    // can write there.
    EXPECT_NE(tovk::testing::readFile(config / "kubel" / "TOVKUB.INI").find("Com=-9"), std::string::npos);

    // Runs in a folder of its own that starts out empty, so that anything written to a relative
    // path shows up in the check below.
    o = terminate(
        *this, start({}, "offscreen", (bin / "tovk").string(), {{"XDG_CONFIG_HOME", nullptr}, {"HOME", nullptr}}, cwd));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(onlyTheProgram());
    EXPECT_TRUE(fs::is_empty(cwd));
    EXPECT_NE(o.err.find("Weder HOME noch XDG_CONFIG_HOME ist gesetzt"), std::string::npos) << o.err;
}

// tovk --check-link on the terminal: every step passes against kubel-sim,
// which sees the four outputs switched one after the other and then off; a
// silent Kubel fails at its answer, an unplugged one and a missing device at
// the device, each with its own exit code.
TEST_F(TovkCommandLine, CheckLinkPassesAgainstTheSimulatorAndFailsAtTheRightStep)
{
    const std::string sim = std::string(KUBEL_BIN_DIR) + "/kubel-sim";
    const std::string tovk = std::string(KUBEL_BIN_DIR) + "/tovk";
    const std::string settings = (scratch.path() / "TOVKUB.INI").string();
    // KUBEL_COM2 leads COM2 to the given device path. The platform is xcb with no display, so a
    // passing check also shows that --check-link needs none.
    const auto check = [&](const std::string& device) {
        return finish(
            start({"--settings", settings, "--check-link", "COM2"}, "xcb", tovk, {{"KUBEL_COM2", device.c_str()}}));
    };
    {
        kubel::sim::SimProcess kubel;
        // These values come back in the expected text: --inputs 5 is binary 0101, so inputs 2 and
        // 0 are on, and --a 100 is reported as A = 100.
        ASSERT_TRUE(kubel.start(sim, {"--a", "100", "--inputs", "5", "--start", "pressed"}));
        const Outcome o = check(kubel.devicePath());
        EXPECT_EQ(o.exitCode, 0) << o.out << o.err;
        for (const char* passed :
             {"[ok]     Gerät: COM2 führt zu ",
              "[ok]     Rechte:", "[ok]     Öffnen:", "[ok]     Antwort: Der Kubel antwortet: A = 100 (0,98 V),",
              "Eingänge 3 bis 0 = 0101.", "[ok]     StartTaster:", "[ok]     Ausgänge:", "Alles in Ordnung."})
            EXPECT_NE(o.out.find(passed), std::string::npos) << passed << "\n" << o.out;
        std::vector<std::string> outputs;
        // tovk has already ended here, so the simulator's reports are collected afterwards. Lines
        // of other kinds are skipped, and the first empty result ends the collection.
        for (std::string line = kubel.readLine(2000); !line.empty(); line = kubel.readLine(500))
            if (line.rfind("Ausgänge ", 0) == 0) outputs.push_back(line);
        // Comparing the whole list checks the order too, and an extra, repeated or absent report
        // fails. Each output is reported alone, as 1, 2, 4 and 8, before the final 0.
        EXPECT_EQ(outputs, (std::vector<std::string>{"Ausgänge 0001 1", "Ausgänge 0010 2", "Ausgänge 0100 4",
                                                     "Ausgänge 1000 8", "Ausgänge 0000 0"}));
    }
    {
        kubel::sim::SimProcess silent;
        ASSERT_TRUE(silent.start(sim, {"--silent"}));
        const Outcome o = check(silent.devicePath());
        // The device exists and opens, so the code differs from the 10 of a device that is not
        // there.
        EXPECT_EQ(o.exitCode, 14) << o.out;
        EXPECT_NE(o.out.find("[Fehler] Antwort: Auf " + silent.devicePath() + " antwortet kein Kubel."),
                  std::string::npos)
            << o.out;
    }
    {
        const std::string cable = (scratch.path() / "kabel").string();
        kubel::sim::SimProcess unplugged;
        ASSERT_TRUE(unplugged.start(sim, {"--link", cable}));
        ASSERT_TRUE(unplugged.send("unplug"));
        // Waiting for the simulator's confirmation makes sure the device is gone before tovk looks
        // for it; without it the check could still find the device.
        ASSERT_EQ(unplugged.readLine(), "abgezogen");
        const Outcome o = check(cable);
        EXPECT_EQ(o.exitCode, 10) << o.out;
        EXPECT_NE(o.out.find("[Fehler] Gerät: COM2 führt zu " + cable + ", doch dieses Gerät gibt es nicht."),
                  std::string::npos)
            << o.out;
    }
    const Outcome missing = check("/dev/kein-kubel");
    EXPECT_EQ(missing.exitCode, 10) << missing.out;
    // The step after the device must not be reported as passed once the device itself has failed.
    EXPECT_EQ(missing.out.find("[ok]     Rechte"), std::string::npos);
}

} // namespace
