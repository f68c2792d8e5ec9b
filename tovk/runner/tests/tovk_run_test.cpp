// Runs the built tovk-run on small files in a temporary folder, as a
// teacher's batch script would.

#include "kubel_sim_client.h"
#include "tovk/testing/scratch_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tovk::testing::readFile;
using tovk::testing::writeFile;

// KUBEL_BIN_DIR is a macro set by the build. The tests with a device start kubel-sim from the same
// folder.
const fs::path kTovkRun = fs::path(KUBEL_BIN_DIR) / "tovk-run";

// Keeps exit code -1 and empty texts when the run had to be killed, so a comparison with an
// expected code fails as well.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Gives each test its own folder and the means to start tovk-run and collect what it wrote. Runs
// of one test share out.txt and err.txt in that folder, so a run has to be finished before the
// next is started.
class TovkRunTest : public ::testing::Test {
protected:
    // Has to stand before folder, which is initialised from it.
    tovk::testing::TempFolder temp;
    const fs::path folder = temp.path();

    // A .TVK file: the ten head lines, "PROGRAMM", the statements, "ENDE.".
    fs::path program(const std::string& name, const std::vector<std::string>& statements, int delay = 500)
    {
        // The delay in the head is the command time of the program in milliseconds; it counts
        // unless a test passes --no-delay.
        std::string text =
            "[Tovik]\r\nDatei=x\r\nName=\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=" + std::to_string(delay) +
            "\r\nVersion=1.10\r\nAutor=\r\nLine=10\r\nPROGRAMM\r\n";
        // A statement gets one leading blank unless it is empty or starts with a tab. Bodies of
        // loops and conditions bring their own "\t " and are left as they are.
        for (const auto& s : statements) text += (s.empty() || s[0] == '\t' ? s : " " + s) + "\r\n";
        text += "ENDE.\r\n";
        return file(name, text);
    }

    // The text is passed on as plain bytes, so a test can put in single-byte umlauts such as \xFC
    // or bytes that are no text at all.
    fs::path file(const std::string& name, const std::string& bytes)
    {
        const auto path = folder / name;
        writeFile(path, bytes);
        return path;
    }

    // Starts tovk-run; standard output and error go to files in the folder.
    pid_t start(const std::vector<std::string>& args, const std::string& stdinFile = "/dev/null",
                const std::vector<std::pair<std::string, std::string>>& env = {}, int stdinFd = -1)
    {
        const auto outFile = (folder / "out.txt").string();
        const auto errFile = (folder / "err.txt").string();
        const pid_t pid = fork();
        if (pid == 0) {
            // With a pseudo-terminal the child needs a session of its own first: only a session
            // leader without a controlling terminal can take one with TIOCSCTTY.
            if (stdinFd >= 0) {
                setsid();
                ioctl(stdinFd, TIOCSCTTY, 0);
                dup2(stdinFd, 0);
            } else {
                const int in = open(stdinFile.c_str(), O_RDONLY);
                dup2(in, 0);
            }
            // Truncation happens in the child, a moment after start has returned. Until then the
            // text of an earlier run can still be read from the file.
            dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            // Set after the fork, so the variables reach tovk-run but do not change the
            // environment of the test process.
            for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(kTovkRun.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit leaves out the exit handlers and buffered
            // output that the child has copied from the test process; 127 is what a shell reports
            // for a command it cannot run.
            _exit(127);
        }
        return pid;
    }

    // Waits for the end of the run and reads its output. A run that exceeds the limit is a test
    // failure, not a hang of the whole suite.
    Result finish(pid_t pid, std::chrono::milliseconds limit = 20s)
    {
        Result r;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        // With WNOHANG, waitpid returns 0 as long as the child is running, which leaves room to
        // test the deadline.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // Collects the killed child, which would otherwise remain as a zombie.
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "tovk-run did not end in time";
                return r;
            }
            std::this_thread::sleep_for(5ms);
        }
        // A death by signal is reported as a shell does it, as 128 plus the signal number: SIGKILL
        // (9) gives 137.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = readFile(folder / "out.txt");
        r.err = readFile(folder / "err.txt");
        return r;
    }

    Result run(const std::vector<std::string>& args, const std::string& stdinFile = "/dev/null",
               const std::vector<std::pair<std::string, std::string>>& env = {})
    {
        return finish(start(args, stdinFile, env));
    }

    // Tells a test that a running program has reached a certain point. It searches the whole file,
    // so text left by an earlier run would count too.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (readFile(folder / "out.txt").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
};

TEST_F(TovkRunTest, WritesZahlAsBitPatternOrWithDSuffixDecimal)
{
    const auto bits = program("BITS.TVK", {"Zahl = 5", "Schreibe Zahl"});
    const auto r = run({"--simulate", "--no-delay", bits.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "OIOI\n");
    EXPECT_EQ(r.err, "");

    const auto decimal = program("DEZ.TVK", {"Zahl = 5", "Schreibe Zahl,D"});
    EXPECT_EQ(run({"--simulate", "--no-delay", decimal.string()}).out, "  5\n");
    // The same program as in the first run: the option changes the format of a plain "Schreibe
    // Zahl" without the suffix.
    EXPECT_EQ(run({"--simulate", "--no-delay", "--format-zahl", "dez", bits.string()}).out, "  5\n");
}

TEST_F(TovkRunTest, ResultsAreUtf8AndNeverWrapped)
{
    const std::string longText(300, 'x');
    // The literal is split after \xDF because the following "e" is a hexadecimal digit and would
    // be read as part of the escape.
    const auto p = program("LANG.TVK", {"Schreibe 'Gr\xFC\xDF"
                                        "e " +
                                        longText + "'"});
    const auto r = run({"--simulate", "--no-delay", p.string()});
    EXPECT_EQ(r.out, "Grüße " + longText + "\n");
}

// In a Latin-1 locale the terminal gets Latin-1, results and messages alike.
TEST_F(TovkRunTest, ALatinOneLocaleGetsLatinOneText)
{
    if (!std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1")) GTEST_SKIP() << "no Latin-1 locale on this machine";
    std::setlocale(LC_CTYPE, "C");
    const auto p = program("LATIN.TVK", {"Schreibe 'Gr\xFC\xDF"
                                         "e'"});
    const std::vector<std::pair<std::string, std::string>> latin = {{"LC_ALL", "de_DE.ISO-8859-1"}};
    auto r = run({"--simulate", "--no-delay", p.string()}, "/dev/null", latin);
    EXPECT_EQ(r.out, "Gr\xFC\xDF"
                     "e\n");
    r = run({"--simulate", "--no-delay", "--format-zahl", "oct", p.string()}, "/dev/null", latin);
    EXPECT_NE(r.err.find("Zu --format-zahl geh\xF6rt dez oder bin, nicht oct."), std::string::npos) << r.err;
}

TEST_F(TovkRunTest, UnreadableFileAndWrongCommandLineGiveExitCode1)
{
    auto r = run({"--simulate", (folder / "FEHLT.TVK").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("FEHLT.TVK"), std::string::npos);
    // The wrong format word is found while the command line is read, so the usage text appears and
    // it does not matter that X.TVK does not exist.
    r = run({"--simulate", "--format-zahl", "hex", "X.TVK"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Aufruf: tovk-run"), std::string::npos);
}

// A fault of the program itself ends with its own exit code, whether the
// run stopped on it or went on after the message.
TEST_F(TovkRunTest, AProgramErrorGoesToStandardErrorAndEndsWithExitCode4)
{
    const std::vector<std::string> tooDeep(101, "Wiederhole ");
    const struct {
        const char* name;
        std::vector<std::string> statements;
        const char* out;
        const char* err;
    } cases[] = {
        {"WENN.TVK", {"Wenn Zahl = 1 Dann", "Schreibe 'nie'"}, "", "Wenn-Dann-Sonst-Fehler...\n"},
        {"SONST.TVK",
         {"Wenn Zahl = 0 Dann", "\t Schreibe 'ja'", "Sonst", "\t Schreibe 'nein'"},
         "ja\n",
         "Sonst-Fehler...\n"},
        {"TIEF.TVK", tooDeep, "", "Wiederhole-Bis-Fehler...\n\nMehr als 100 Schleifen ineinander.\n"},
        {"ENDE.TVK", {"EndeWenn", "Schreibe 'weiter'"}, "weiter\n", "Wenn-Dann-Sonst-Fehler...\n"},
    };
    for (const auto& c : cases) {
        const auto r = run({"--simulate", "--no-delay", program(c.name, c.statements).string()});
        EXPECT_EQ(r.exitCode, 4) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

TEST_F(TovkRunTest, HandWrittenFilesRunWithoutACrash)
{
    // Ten lines of anything are the head, which is skipped.
    std::string binary = "Kopf\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                         "PROGRAMM\r\n Unsinn\r\n;\r\n Zahl\r\n Wenn\r\n Bis\r\n Sonst\r\n";
    for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
    binary += "\r\n Schreibe 'ok'\r\n";
    const auto noHead = file("ROH.TVK", binary);
    auto r = run({"--simulate", "--no-delay", noHead.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("ok\n"), std::string::npos);

    std::vector<std::string> many(10000, "Zahl + 1");
    many.push_back("Schreibe Zahl,D");
    r = run({"--simulate", "--no-delay", program("VIEL.TVK", many).string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, " 16\n"); // 10000 modulo 256
}

TEST_F(TovkRunTest, CommandTimeSpacesTheLinesUnlessNoDelay)
{
    const auto p = program("ZEIT.TVK", {"Uhr Start", "Signalton", "Schreibe Zeit"}, 100);
    const auto r = run({"--simulate", p.string()});
    // "Uhr Start" is line 1; "Schreibe" line 3 runs two command times later
    // (real time: a little more, never less).
    const double seconds = std::stod(r.out);
    EXPECT_GE(seconds, 0.2);
    // Leaves 0.3 seconds for a slow machine, but would notice a command time of 500 ms used in
    // place of the 100 from the file.
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(run({"--simulate", "--no-delay", p.string()}).out, "  0.0\n");
}

// A German desktop's locale writes numbers with a comma; the program's
// texts keep the point, also with a real port (which starts Qt).
TEST_F(TovkRunTest, AGermanLocaleKeepsThePointInWaitsAndResults)
{
    // The call only finds out whether the locale is installed. It is undone at once, so that
    // number handling in the test process keeps the point; tovk-run gets the locale through LC_ALL
    // below.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale on this machine";
    std::setlocale(LC_NUMERIC, "C");
    kubel::sim::SimProcess sim;
    ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {}));
    const auto p = program("WARTE.TVK", {"Uhr Start", "Warte 0.5 Sekunden", "Schreibe Zeit"});
    const auto r = run({"--port", "COM1", "--no-delay", p.string()}, "/dev/null",
                       {{"KUBEL_COM1", sim.devicePath()}, {"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A conversion that follows the German locale would stop reading "0.5" at the point and wait 0
    // seconds, or write the result with a comma. Either would show here.
    EXPECT_EQ(r.out, "  0.5\n");
}

TEST_F(TovkRunTest, ALineOnStandardInputCountsAsKeyPress)
{
    const auto p =
        program("TASTE.TVK", {"Wiederhole ", "\t Warte 0.05 Sekunden", "Bis Tastendruck", "Schreibe 'fertig'"});
    // One empty line is one key press. The default input, /dev/null, has no line and would leave
    // the loop running until the time limit.
    const auto keys = file("keys.txt", "\n");
    const auto r = run({"--simulate", "--no-delay", p.string()}, keys.string());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "fertig\n");
}

TEST_F(TovkRunTest, CtrlCEndsTheRunWithExitCode130)
{
    const auto p = program("ENDLOS.TVK", {"Schreibe 'los'", "Wiederhole ", "\t Warte 10 Sekunden", "Bis Zahl = 1"});
    const pid_t pid = start({"--simulate", "--no-delay", p.string()});
    ASSERT_TRUE(waitForOutput("los\n"));
    kill(pid, SIGINT);
    const auto r = finish(pid, 5s);
    EXPECT_EQ(r.exitCode, 130);
    EXPECT_EQ(r.err, "Abgebrochen.\n");
}

TEST_F(TovkRunTest, AKeyOnTheTerminalCountsAtOnceAndTheModeIsRestored)
{
    int master = -1;
    int slave = -1;
    // The test types on the master side, and the slave side is the child's standard input. The
    // test keeps the slave open as well, to look at its mode later.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const auto p = program("TERMINAL.TVK", {"Schreibe 'los'", "Wiederhole ", "\t Warte 0.05 Sekunden",
                                            "Bis Tastendruck", "Schreibe 'fertig'"});
    const pid_t pid = start({"--simulate", "--no-delay", p.string()}, "", {}, slave);
    // Makes sure the program is under way before the key is typed.
    ASSERT_TRUE(waitForOutput("los\n"));
    ASSERT_EQ(write(master, "x", 1), 1); // no Enter: non-canonical mode
    const auto r = finish(pid, 10s);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "los\nfertig\n");
    struct termios mode;
    // The mode belongs to the terminal and not to the process, so it can still be read here after
    // tovk-run has ended. ICANON and ECHO are the two flags that StdinKeys switches off.
    ASSERT_EQ(tcgetattr(slave, &mode), 0);
    EXPECT_NE(mode.c_lflag & ICANON, 0u);
    EXPECT_NE(mode.c_lflag & ECHO, 0u);
    close(master);
    close(slave);
}

// In card mode the empty reply reads as a pressed start button; in the
// simulation it is never pressed. That tells which link a run used.
std::vector<std::string> linkProbe()
{
    return {"Wenn StartTaster  = I Dann", "\t Schreibe 'karte'", "Sonst", "\t Schreibe 'sim'", "EndeWenn"};
}

TEST_F(TovkRunTest, WithoutLinkOptionTheSettingsFileChooses)
{
    const auto p = program("LINK.TVK", linkProbe());
    const auto card = file("KARTE.INI", "[Tovik]\r\nCom=0\r\n");
    EXPECT_EQ(run({"--no-delay", "--settings", card.string(), p.string()}).out, "karte\n");
    EXPECT_EQ(run({"--simulate", "--no-delay", "--settings", card.string(), p.string()}).out, "sim\n");
    EXPECT_EQ(run({"--card", "--no-delay", p.string()}).out, "karte\n");
    // The settings file is only read, never written.
    EXPECT_EQ(readFile(card), "[Tovik]\r\nCom=0\r\n");
}

// Where tovk would go on with the simulation, a batch run ends before its
// first line: without --simulate it never prints made-up values.
TEST_F(TovkRunTest, SettingsThatChooseNoKubelEndTheRunWithExitCode3)
{
    const auto p = program("LINK.TVK", linkProbe());
    fs::create_directory(folder / "ORDNER.INI");
    const std::string choose = " Den Kubel mit --port COM1..COM4 wählen, die Simulation mit --simulate.\n";
    const struct {
        std::string settings;
        const char* bytes; // nullptr: no such file
        std::string err;
    } cases[] = {
        {"KEINE.INI", nullptr,
         "tovk-run: Die Einstellungsdatei " + (folder / "KEINE.INI").string() +
             " gibt es nicht; ohne sie ist kein Anschluss gewählt." + choose},
        {"ORDNER.INI", nullptr,
         "tovk-run: Die Einstellungsdatei " + (folder / "ORDNER.INI").string() + " ist keine Datei." + choose},
        {"SIM.INI", "[Tovik]\r\nCom=-9\r\n",
         "tovk-run: In der Einstellungsdatei " + (folder / "SIM.INI").string() +
             " ist die Simulation eingestellt (Com=-9)." + choose},
        {"OHNE.INI", "[Tovik]\r\nAdr=768\r\n",
         "tovk-run: In der Einstellungsdatei " + (folder / "OHNE.INI").string() +
             " ist kein Anschluss eingestellt (kein Com=)." + choose},
    };
    for (const auto& c : cases) {
        if (c.bytes) file(c.settings, c.bytes);
        const auto r = run({"--no-delay", "--settings", (folder / c.settings).string(), p.string()});
        EXPECT_EQ(r.exitCode, 3) << c.settings;
        EXPECT_EQ(r.out, "") << c.settings;
        EXPECT_EQ(r.err, c.err) << c.settings;
    }
}

TEST_F(TovkRunTest, APortThatCannotBeOpenedEndsTheRunWithExitCode3)
{
    const auto p = program("PORT.TVK", linkProbe());
    const auto com1 = file("COM1.INI", "[Tovik]\r\nCom=1\r\n");
    const std::string missing = (folder / "kein-port").string();
    const std::vector<std::pair<std::string, std::string>> env = {{"KUBEL_COM1", missing}, {"KUBEL_COM2", missing}};
    for (const auto& [args, port] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--settings", com1.string()}, "COM1"}, {{"--port", "COM2"}, "COM2"}}) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--no-delay", p.string()});
        const auto r = run(all, "/dev/null", env);
        EXPECT_EQ(r.exitCode, 3) << port;
        EXPECT_EQ(r.out, "") << port;
        EXPECT_EQ(r.err, "tovk-run: " + port + " lässt sich nicht öffnen: Das Gerät " + missing +
                             " gibt es nicht. Ohne Kubel läuft das Programm nicht. Die Simulation wählt --simulate.\n");
    }
}

// A port that another program holds is no reason to run on the simulation.
TEST_F(TovkRunTest, ABusyPortEndsTheRunWithExitCode3)
{
    kubel::sim::SimProcess sim;
    ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {}));
    const std::vector<std::pair<std::string, std::string>> env = {{"KUBEL_COM1", sim.devicePath()}};
    const auto holder = program("HALTEN.TVK", {"Schreibe 'los'", "Warte 20 Sekunden"});
    const pid_t first = start({"--port", "COM1", "--no-delay", holder.string()}, "/dev/null", env);
    ASSERT_TRUE(waitForOutput("los\n"));
    const auto second = program("PORT.TVK", linkProbe());
    const fs::path out = folder / "out.txt";
    fs::rename(out, folder / "first.txt");
    const auto r = finish(start({"--port", "COM1", "--no-delay", second.string()}, "/dev/null", env));
    kill(first, SIGINT);
    finish(first);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("tovk-run: COM1 lässt sich nicht öffnen: " + sim.devicePath() + " ist belegt"),
              std::string::npos)
        << r.err;
}

TEST_F(TovkRunTest, TraceWritesEachExecutedLineWithZahlAndTheLoopPasses)
{
    const auto p =
        program("SPUR.TVK", {"Zahl = 0", "Wiederhole ", "\t Zahl + 1", "Bis Durchl\xE4ufe = 2", "Schreibe Zahl"});
    const auto r = run({"--simulate", "--no-delay", "--trace", "--format-zahl", "dez", p.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "  2\n"); // the results stay on standard output
    EXPECT_EQ(r.err, "0: PROGRAMM  [Zahl=0]\n"
                     "1: Zahl = 0  [Zahl=0]\n"
                     "2: Wiederhole   [Zahl=0]  [Durchlauf=1]\n"
                     "3: Zahl + 1  [Zahl=1]  [Durchlauf=1]\n"
                     "4: Bis Durchläufe = 2  [Zahl=1]  [Durchlauf=2]\n"
                     "3: Zahl + 1  [Zahl=2]  [Durchlauf=2]\n"
                     "4: Bis Durchläufe = 2  [Zahl=2]\n"
                     "5: Schreibe Zahl  [Zahl=2]\n"
                     "6: ENDE.  [Zahl=2]\n");
}

// The bytes a Kubel receives when a run is stopped with Ctrl-C, from the
// command bytes of the program's first output statement on (kubel-sim's
// trace): all outputs off only with --outputs-off.
TEST_F(TovkRunTest, CtrlCWithOutputsOffSendsAllOutputsOffToTheKubel)
{
    for (const bool outputsOff : {true, false}) {
        SCOPED_TRACE(outputsOff ? "--outputs-off" : "without");
        fs::remove(folder / "out.txt"); // the first round's "los" must not count
        const auto trace = folder / (outputsOff ? "trace-off.txt" : "trace.txt");
        kubel::sim::SimProcess sim;
        ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--trace", trace.string()}));
        const auto p = program(
            "STOP.TVK", {"Ausgang 1 = O", "Schreibe 'los'", "Wiederhole ", "\t Warte 10 Sekunden", "Bis Zahl = 1"});
        std::vector<std::string> args{"--port", "COM1", "--no-delay", p.string()};
        // Put in front of the other arguments, so that "--port" and its value stay together.
        if (outputsOff) args.insert(args.begin(), "--outputs-off");
        const pid_t pid = start(args, "/dev/null", {{"KUBEL_COM1", sim.devicePath()}});
        ASSERT_TRUE(waitForOutput("los\n"));
        kill(pid, SIGINT);
        EXPECT_EQ(finish(pid, 10s).exitCode, 130);
        // The simulator is stopped before its trace is read, so that no more lines are added to
        // it.
        sim.stop();

        std::vector<unsigned> received;
        std::istringstream lines(readFile(trace));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string at, direction, hex;
            unsigned value = 0;
            // A trace line has a time, a direction, the byte in hexadecimal and the byte in
            // decimal. Only "<-" lines hold bytes the device received; lines of another shape are
            // passed over.
            if (fields >> at >> direction >> hex >> value && direction == "<-") received.push_back(value);
        }
        // Skips the bytes sent while the link is opened. 11 is the command byte for the outputs.
        const auto first = std::find(received.begin(), received.end(), 11u);
        ASSERT_NE(first, received.end());
        const std::vector<unsigned> fromOutputs(first, received.end());
        if (outputsOff)
            EXPECT_EQ(fromOutputs, (std::vector<unsigned>{11, 13 * 16 + 15, 11, 15}));
        else
            EXPECT_EQ(fromOutputs, (std::vector<unsigned>{11, 13 * 16 + 15}));
    }
}

// An adapter pulled out during a batch run: the run stops at once with the
// message and exit code 3, and does not wait for the device to come back.
TEST_F(TovkRunTest, AnUnpluggedDeviceEndsTheRunWithExitCode3)
{
    // The simulator makes its device available under this path, which is then used as COM1.
    const std::string link = (folder / "kubel").string();
    kubel::sim::SimProcess sim;
    ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--link", link}));
    // The loop condition reads an input, so the device is asked again about every 0.05 seconds and
    // the loss is noticed soon after the unplugging.
    const auto p =
        program("MESSEN.TVK", {"Schreibe 'los'", "Wiederhole ", "\t Warte 0.05 Sekunden", "Bis Eingang 2 = I"});
    const pid_t pid = start({"--port", "COM1", "--no-delay", p.string()}, "/dev/null", {{"KUBEL_COM1", link}});
    ASSERT_TRUE(waitForOutput("los\n"));
    ASSERT_TRUE(sim.send("unplug"));
    // The short limit is part of the test: a run that waited for the device to return would be
    // killed and reported as a failure.
    const auto r = finish(pid, 2s);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Verbindung zum Kubel unterbrochen.\n");
}

// The bytes 11 and pattern × 16 + 15 that kubel-sim's trace shows it took,
// with the time it took the pattern byte (ms since the simulator started).
struct TracedOutput {
    double ms = 0;
    unsigned pattern = 0;
};

std::vector<TracedOutput> tracedOutputs(const std::string& trace)
{
    std::vector<TracedOutput> outputs;
    std::istringstream lines(trace);
    bool patternNext = false;
    bool channelNext = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        double at = 0;
        std::string direction, hex;
        unsigned value = 0;
        if (!(fields >> at >> direction >> hex >> value) || direction != "<-") continue;
        if (channelNext) {
            channelNext = false;
        } else if (patternNext) {
            patternNext = false;
            outputs.push_back({at, value >> 4});
        } else {
            patternNext = value == 11;
            channelNext = value == 7;
        }
    }
    return outputs;
}

struct TimelineOutput {
    double ms = 0;
    unsigned pattern = 0;
};

// The "Ausgänge" rows of a timeline CSV, the pattern letters as a number.
std::vector<TimelineOutput> timelineOutputs(const std::string& csv)
{
    std::vector<TimelineOutput> outputs;
    std::istringstream lines(csv);
    for (std::string row; std::getline(lines, row);) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        std::vector<std::string> cells;
        std::istringstream fields(row);
        for (std::string cell; std::getline(fields, cell, ';');) cells.push_back(cell);
        if (cells.size() != 5 || cells[3] != "Ausg\xC3\xA4nge") continue;
        unsigned pattern = 0;
        for (const char letter : cells[4]) pattern = pattern * 2 + (letter == 'I' ? 1 : 0);
        outputs.push_back({std::stod(cells[0]), pattern});
    }
    return outputs;
}

// Every pattern the Kubel took has its row on the timeline, at its time, and
// the timeline claims no pattern the Kubel did not take. The two clocks
// start at different moments: the median of the differences sets the
// offset (so that one late stamp does not shift all others), and each row
// may be off by at most 5 ms from it. The row is stamped when the bytes
// have left tovk-run, the simulator takes the pattern byte after the wire
// time of both bytes (2.3 ms at 9600 baud, --baud-pacing): a lag the offset
// takes up, as long as it is the same each time; what stays is each side's
// millisecond stamps and wake-ups, about a millisecond, with room for a
// busy machine.
TEST_F(TovkRunTest, TimelineHasARowForEveryPatternTheKubelTookAtItsTime)
{
    const auto trace = folder / "trace.txt";
    kubel::sim::SimProcess sim;
    ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim",
                          {"--baud-pacing", "--a", "80", "--trace", trace.string()}));
    const auto p = program("ABLAUF.TVK",
                           {"Ausg\xE4nge = OOOO", "Wiederhole ", "\t Ausgang 0 = T", "\t Warte 0.1 Sekunden",
                            "\t Ausgang 2 = T", "\t Warte 0.05 Sekunden", "Bis Durchl\xE4ufe = 3",
                            "Wenn A-Eingang > 50 Dann", "\t Ausg\xE4nge = IOIO", "EndeWenn"},
                           20);
    const auto csv = folder / "ablauf.csv";
    const auto r = run({"--port", "COM1", "--timeline", csv.string(), p.string()}, "/dev/null",
                       {{"KUBEL_COM1", sim.devicePath()}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    sim.stop();

    const auto seen = tracedOutputs(readFile(trace));
    const auto rows = timelineOutputs(readFile(csv));
    const auto listed = [](const auto& outputs) {
        std::string text;
        for (const auto& o : outputs) text += std::to_string(o.pattern) + "@" + std::to_string(o.ms) + " ";
        return text;
    };
    ASSERT_EQ(rows.size(), 8u) << listed(rows); // OOOO, three passes of two toggles, IOIO
    ASSERT_EQ(seen.size(), rows.size()) << "Kubel: " << listed(seen) << "\ntimeline: " << listed(rows);
    std::vector<double> differences;
    for (std::size_t i = 0; i < rows.size(); ++i) differences.push_back(seen[i].ms - rows[i].ms);
    std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
    const double offset = differences[differences.size() / 2];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("pattern " + std::to_string(i));
        EXPECT_EQ(rows[i].pattern, seen[i].pattern);
        EXPECT_NEAR(rows[i].ms, seen[i].ms - offset, 5.0);
    }
    EXPECT_EQ(rows.back().pattern, 0b1010u);
}

TEST_F(TovkRunTest, TimelineGoesToStandardOutputBehindTheResultsAndNamesTheEnd)
{
    const auto p = program("KURZ.TVK", {"Schreibe 'los'"});
    const auto r = run({"--simulate", "--no-delay", "--timeline", "-", p.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.rfind("los\n\xEF\xBB\xBFZeit [ms];Zeile;Anweisung;Ereignis;Wert\r\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(";1;Schreibe 'los';Schreibe;los\r\n"), std::string::npos);
    EXPECT_NE(r.out.find(";;;Programmende;\r\n"), std::string::npos);
}

// Found before the run, not after an hour of it; and a failure is never 0.
TEST_F(TovkRunTest, ATimelineFileThatCannotBeWrittenIsRefusedBeforeTheRun)
{
    const auto p = program("KURZ.TVK", {"Schreibe 'los'"});
    const auto r = run({"--simulate", "--no-delay", "--timeline", (folder / "fehlt" / "a.csv").string(), p.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("kann nicht geschrieben werden"), std::string::npos) << r.err;

    // Nor over the program itself.
    const std::string before = readFile(p);
    const auto same = run({"--simulate", "--no-delay", "--timeline", p.string(), p.string()});
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_NE(same.err.find("Programmdatei"), std::string::npos) << same.err;
    EXPECT_EQ(readFile(p), before);
}

// Ctrl-C ends the run; the timeline is still written and ends with the stop.
TEST_F(TovkRunTest, TimelineOfARunStoppedWithCtrlCEndsWithTheStop)
{
    const auto csv = folder / "stopp.csv";
    const auto p = program("ENDLOS.TVK", {"Schreibe 'los'", "Wiederhole ", "\t Warte 10 Sekunden", "Bis Zahl = 1"});
    const pid_t pid = start({"--simulate", "--no-delay", "--timeline", csv.string(), p.string()});
    ASSERT_TRUE(waitForOutput("los\n"));
    kill(pid, SIGINT);
    EXPECT_EQ(finish(pid, 5s).exitCode, 130);
    const std::string text = readFile(csv);
    const std::string last = ";;;Gestoppt;\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_NE(text.find(";3;Warte 10 Sekunden;Warte;10000/"), std::string::npos);
}

TEST_F(TovkRunTest, ListPortsShowsTheComMappingWithoutAProgram)
{
    // COM2 is mapped to a path that does not exist, which makes its line predictable. For COM4
    // only the start of the line is tested, as its path depends on the machine.
    const auto r = run({"--list-ports"}, "/dev/null", {{"KUBEL_COM2", (folder / "kubel").string()}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("COM2 = " + (folder / "kubel").string() + " (nicht vorhanden)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("COM4 = "), std::string::npos);
}

} // namespace
