// Runs the built tovk-record against kubel-sim on a pseudo-terminal, as a
// teacher would for a long experiment, and reads the CSV back.

#include "kubel_sim_client.h"
#include "tovk/testing/scratch_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tovk::testing::readFile;

const std::string kTovkRecord = std::string(KUBEL_BIN_DIR) + "/tovk-record";
const std::string kKubelSim = std::string(KUBEL_BIN_DIR) + "/kubel-sim";

struct Result {
    // Stays -1 when finish() has to kill the run, so it matches none of the exit codes the tests
    // expect.
    int exitCode = -1;
    std::string err;
};

// Splits at CRLF and checks that nothing follows the last one. For "a\r\nb" it returns {"a"} with
// from at 3 and the size at 4, so the half row "b" fails the test that called it.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        out.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "the file ends with a complete row";
    return out;
}

std::size_t fields(const std::string& row, char separator)
{
    return std::count(row.begin(), row.end(), separator) + 1;
}

class TovkRecordTest : public ::testing::Test {
protected:
    // The declaration order matters: members are initialised from top to bottom, and folder needs
    // temp, as csv needs folder.
    tovk::testing::TempFolder temp;
    const fs::path folder = temp.path();
    const fs::path csv = folder / "messung.csv";
    kubel::sim::SimProcess sim;

    // Returns nothing because a fatal gtest assertion may only stand in a void function. Call it
    // before start(), which takes the device path from sim.
    void startSim(std::vector<std::string> args)
    {
        args.push_back("--baud-pacing");
        ASSERT_TRUE(sim.start(kKubelSim, args));
    }

    // A file-size limit for tovk-record, as `ulimit -f` sets one; 0: none.
    rlim_t fileSizeLimit = 0;
    // Set in the child only, after the fork, so the test process and later tests keep their own
    // environment.
    std::vector<std::pair<std::string, std::string>> environment;

    // Starts tovk-record as a child process and returns at once. The caller has to collect the pid
    // with finish() or waitpid. Messages go to err.txt, which each start empties, so two
    // overlapping runs need the file moved in between.
    pid_t start(std::vector<std::string> args)
    {
        args.push_back("--settings");
        args.push_back((folder / "TOVKUB.INI").string()); // none: the link's defaults
        const std::string err = (folder / "err.txt").string();
        const std::string device = sim.devicePath();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(open("/dev/null", O_RDONLY), 0);
            dup2(open("/dev/null", O_WRONLY), 1);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            // Points COM1 at the simulator's pseudo-terminal. With an empty path the variable is
            // left as it is.
            if (!device.empty()) setenv("KUBEL_COM1", device.c_str(), 1);
            for (const auto& [key, value] : environment) setenv(key.c_str(), value.c_str(), 1);
            if (fileSizeLimit) {
                // Sets the soft and the hard limit alike; a resource limit survives execv, so it
                // holds for tovk-record but not for the test process.
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // execv wants writable char pointers but does not change the strings. args is this
            // function's own copy, so the pointers stay good until the program is replaced.
            std::vector<char*> argv{const_cast<char*>(kTovkRecord.c_str())};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv failed. _exit skips the exit handlers and buffered output
            // copied from the test process; 127 is the shell's code for a command that was not
            // found.
            _exit(127);
        }
        return pid;
    }

    // Polls instead of blocking in waitpid, so a recording that hangs costs 20 seconds and a
    // failed test rather than the whole test run.
    Result finish(pid_t pid)
    {
        Result r;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // Collects the killed child, which would otherwise remain as a zombie.
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "tovk-record did not end in time";
                return r;
            }
            std::this_thread::sleep_for(5ms);
        }
        // A death by signal is reported as shells do it: SIGTERM (15) gives 143. A run that was
        // killed outright therefore can't pass for a clean exit 0.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.err = readFile(folder / "err.txt");
        return r;
    }

    // Waits until standard error holds `text`.
    bool waitForMessage(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (readFile(folder / "err.txt").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // Waits until the CSV holds `count` rows besides its header.
    bool waitForRows(std::size_t count, const fs::path& file = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = readFile(file.empty() ? csv : file);
            // The header ends in a newline too, hence "greater than": for 5 rows below a one-line
            // head the file must hold at least 6 newlines. A row still being written has none and
            // does not count.
            if (std::size_t(std::count(text.begin(), text.end(), '\n')) > count) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
};

TEST_F(TovkRecordTest, FixedInputsGiveTheirRawAndVoltValuesAndTheTimeEndsTheRecording)
{
    // The volts follow from raw * 2.5 / 255: 128 gives 1.255, 51 gives 0.500 and 255 gives 2.500.
    // C is set but not recorded, so it must not show up in the columns.
    startSim({"--analog", "A=128,B=51,C=0,D=255", "--inputs", "5"});
    const Result r = finish(start(
        {"--port", "COM1", "--inputs", "A,B,D,E", "--seconds", "2", "--output", csv.string(), "--decimal-comma"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One byte in 8N2 is 11 bits, 1.146 ms at 9600 baud. An analog reading takes three bytes (two
    // sent, one back) and E takes two, so A,B,D,E need 11 bytes: 12.604 ms, printed rounded up,
    // and 79.34 per second, printed rounded down.
    EXPECT_NE(r.err.find("Leitung 9600 Baud 8N2: eine Messung von A,B,D,E dauert 12,61 ms, höchstens 79,3 "
                         "Messungen je Sekunde."),
              std::string::npos)
        << r.err;

    const std::string text = readFile(csv);
    // The file opens with the UTF-8 byte order mark. Its three bytes are cut off before splitting,
    // or they would stick to the first heading.
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    const auto rows = lines(text.substr(3));
    // Two seconds at up to 79 samples each could give over 150 rows; the low bound leaves room for
    // a slow machine.
    ASSERT_GT(rows.size(), 20u);
    // With a decimal comma the columns are separated by semicolons, or each number would split in
    // two.
    EXPECT_EQ(rows[0], "Zeit [s];Uhrzeit;A [V];A [roh];B [V];B [roh];D [V];D [roh];E [roh]");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        ASSERT_EQ(fields(row, ';'), 9u) << row;
        EXPECT_NE(row.find(";1,255;128;0,500;51;2,500;255;5"), std::string::npos) << row;
        EXPECT_EQ(row.substr(row.find(';') + 1, 2), "20") << "ISO 8601 wall clock: " << row;
    }
    EXPECT_EQ(rows[1].substr(0, 5), "0,000");
    // RecordRun::run checks the duration before it samples, so the last row lies below 2 s. Its
    // time has one digit before the comma, which is why replacing the character at index 1 turns
    // "1,987" into "1.987" for stod.
    EXPECT_LT(std::stod(rows.back().substr(0, rows.back().find(';')).replace(1, 1, ".")), 2.0);
    EXPECT_NE(r.err.find(std::to_string(rows.size() - 1) + " Messungen in "), std::string::npos) << r.err;
}

TEST_F(TovkRecordTest, InterruptAndTerminationLeaveACompleteFile)
{
    startSim({"--analog", "A=10"});
    for (int signal : {SIGINT, SIGTERM}) {
        // The second round needs the old file gone: without --overwrite it would be refused, and
        // waitForRows would count the rows of the first round.
        fs::remove(csv);
        const pid_t pid = start({"--port", "COM1", "--inputs", "A", "--rate", "100", "--output", csv.string()});
        ASSERT_TRUE(waitForRows(5)) << readFile(folder / "err.txt");
        kill(pid, signal);
        const Result r = finish(pid);
        ASSERT_EQ(r.exitCode, 0) << signal << r.err;
        const auto rows = lines(readFile(csv).substr(3));
        ASSERT_GE(rows.size(), 6u);
        // The tail ",0.098,10" is 9 characters long: 10 * 2.5 / 255 = 0.098 V and the raw value. A
        // row cut short by the signal would not end with it.
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].substr(rows[i].size() - 9), ",0.098,10") << rows[i];
        EXPECT_NE(r.err.find("zu spät"), std::string::npos) << r.err;
    }
}

// The simulator ends, or only its port goes away as when an adapter is
// pulled out while the Kubel stays switched on.
class TovkRecordLostDevice : public TovkRecordTest, public ::testing::WithParamInterface<bool> {};

// The parameter chooses how the device is lost: true takes away the port while the simulator keeps
// running, false ends the simulator. Neither --seconds nor a signal is given, so the loss has to
// end the run by itself.
TEST_P(TovkRecordLostDevice, EndsWithExitThreeAndACompleteFile)
{
    startSim({"--analog", "A=10"});
    const pid_t pid = start({"--port", "COM1", "--inputs", "A", "--output", csv.string()});
    ASSERT_TRUE(waitForRows(5));
    if (GetParam())
        ASSERT_TRUE(sim.send("unplug"));
    else
        sim.stop();
    const Result r = finish(pid);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("Die Verbindung zum Kubel an COM1 ist verloren"), std::string::npos) << r.err;
    // The rows are not needed; the call is made for the check inside lines() that the text ends
    // with a line break.
    lines(readFile(csv).substr(3)); // complete rows only
}

INSTANTIATE_TEST_SUITE_P(UnplugOrEnd, TovkRecordLostDevice, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Unplugged" : "SimulatorEnded"; });

TEST_F(TovkRecordTest, ARateAboveTheBudgetAndABadCommandLineAreRefused)
{
    // Four analog inputs take 12 bytes, 13.75 ms, so 72.7 per second is the most and 100 is
    // refused. The suggested interval is rounded up to 14 ms so that it fits as well.
    const Result fast = finish(start({"--simulate", "--rate", "100", "--output", csv.string()}));
    EXPECT_EQ(fast.exitCode, 64);
    EXPECT_NE(fast.err.find("100,0 Messungen je Sekunde sind zu viele. Für A,B,C,D erlaubt die Leitung höchstens "
                            "72,7 je Sekunde (--rate 72.7 oder --interval 14)."),
              std::string::npos)
        << fast.err;
    // The refusal has to come before the output is opened, so that no empty file is left behind.
    EXPECT_FALSE(fs::exists(csv));

    const Result bad = finish(start({"--inputs", "X"}));
    EXPECT_EQ(bad.exitCode, 64);
    EXPECT_NE(bad.err.find("Aufruf: tovk-record"), std::string::npos) << bad.err;

    // start() passes this settings file to each run, so COM3 now leads to a device path that does
    // not exist.
    tovk::testing::writeFile(folder / "TOVKUB.INI",
                             "[Schnittstellen]\r\nCOM3=" + (folder / "kein-port").string() + "\r\n");
    const Result missing = finish(start({"--port", "COM3", "--seconds", "1", "--output", csv.string()}));
    EXPECT_EQ(missing.exitCode, 3) << missing.err;
    EXPECT_NE(
        missing.err.find("tovk-record: COM3 lässt sich nicht öffnen: Das Gerät " + (folder / "kein-port").string() +
                         " gibt es nicht. Ohne Kubel wird nichts aufgezeichnet. Die Simulation wählt --simulate."),
        std::string::npos)
        << missing.err;
    // A port that fails makes the link fall back to the simulation. That notice must not reach the
    // user here, because nothing is recorded from it.
    EXPECT_EQ(missing.err.find("Simulation aktiviert"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(csv));
}

// The budget line prints the highest rate rounded down, and the rate in
// the refusal is one that is accepted.
TEST_F(TovkRecordTest, TheHighestRateItPrintsIsAccepted)
{
    const Result fast = finish(start({"--simulate", "--inputs", "A,B,E", "--rate", "200", "--output", csv.string()}));
    EXPECT_EQ(fast.exitCode, 64);
    // A,B,E take 8 bytes, 9.167 ms, or 109.09 per second. Rounded to 109.0 the printed rate still
    // fits the line; 109.1 would ask for 9.166 ms and be refused.
    EXPECT_NE(fast.err.find("dauert 9,17 ms, höchstens 109,0 Messungen je Sekunde."), std::string::npos) << fast.err;
    EXPECT_NE(fast.err.find("(--rate 109.0 oder --interval 10)"), std::string::npos) << fast.err;
    const Result highest = finish(
        start({"--simulate", "--inputs", "A,B,E", "--rate", "109,0", "--seconds", "1", "--output", csv.string()}));
    EXPECT_EQ(highest.exitCode, 0) << highest.err;
}

// Without --simulate nothing made-up is recorded: with no settings file to
// choose the port, tovk-record ends before its first reading. With
// --simulate the file says so in its head.
TEST_F(TovkRecordTest, TheSimulationIsRecordedOnlyWhenAskedAndSaysSo)
{
    const Result none = finish(start({"--seconds", "1", "--output", csv.string()}));
    EXPECT_EQ(none.exitCode, 3) << none.err;
    EXPECT_NE(none.err.find("tovk-record: Die Einstellungsdatei " + (folder / "TOVKUB.INI").string() +
                            " gibt es nicht; ohne sie ist kein Anschluss gewählt."),
              std::string::npos)
        << none.err;
    EXPECT_FALSE(fs::exists(csv));

    const Result simulated = finish(start({"--simulate", "--seconds", "1", "--output", csv.string()}));
    ASSERT_EQ(simulated.exitCode, 0) << simulated.err;
    const auto rows = lines(readFile(csv).substr(3));
    // The note about the simulation stands above the header, so three lines are the note, the
    // header and one reading.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Hinweis: Diese Werte kommen aus der Simulation (--simulate) und nicht von einem Kubel.");
    EXPECT_EQ(rows[1].substr(0, 8), "Zeit [s]");
}

TEST_F(TovkRecordTest, AnExistingFileIsKeptUnlessOverwriteIsGiven)
{
    tovk::testing::writeFile(csv, "alte Messung\r\n");
    const Result kept = finish(start({"--simulate", "--seconds", "1", "--output", csv.string()}));
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_NE(kept.err.find("tovk-record: Die Datei " + csv.string() +
                            " gibt es schon; sie bleibt, wie sie ist. Mit --overwrite wird sie ersetzt."),
              std::string::npos)
        << kept.err;
    EXPECT_EQ(readFile(csv), "alte Messung\r\n");

    const Result replaced = finish(start({"--simulate", "--seconds", "1", "--output", csv.string(), "--overwrite"}));
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    // The old text began with "alt", so the byte order mark at the front shows that the file was
    // replaced and not appended to.
    EXPECT_EQ(readFile(csv).substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(TovkRecordTest, AnOutputThatCannotBeOpenedSaysWhy)
{
    fs::create_directory(folder / "ordner");
    const struct {
        fs::path output;
        std::string why;
    } cases[] = {
        {folder / "fehlt" / "m.csv", "Den Ordner gibt es nicht."},
        {folder / "ordner", "Unter diesem Namen steht ein Ordner."},
    };
    for (const auto& c : cases) {
        const Result r = finish(start({"--simulate", "--seconds", "1", "--output", c.output.string()}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("tovk-record: Die Datei " + c.output.string() + " kann nicht angelegt werden. " + c.why),
                  std::string::npos)
            << r.err;
    }
    if (geteuid() == 0) return; // root may write a write-protected file
    tovk::testing::writeFile(csv, "");
    chmod(csv.c_str(), 0444);
    // --overwrite is needed to get as far as the write protection; without it the run would
    // already end because the file exists.
    const Result r = finish(start({"--simulate", "--seconds", "1", "--output", csv.string(), "--overwrite"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("kann nicht angelegt werden. Die Datei ist schreibgeschützt."), std::string::npos) << r.err;
}

// Past the file-size limit a write fails as on a full disk: the file is cut
// back to its last complete row, never left with half a row that reads as
// a number.
TEST_F(TovkRecordTest, AFileThatCannotGrowEndsWithItsLastCompleteRow)
{
    // There is no --seconds, so only the failing write can end this run. Exceeding the limit also
    // raises SIGXFSZ, whose default action kills the process; finish() would then report 128 plus
    // the signal number instead of 1.
    fileSizeLimit = 2000;
    const Result r = finish(start({"--simulate", "--inputs", "A", "--output", csv.string()}));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("tovk-record: Die Datei " + csv.string() +
                         " kann nicht weiter geschrieben werden. Die Datei wäre größer, als erlaubt ist. Die Grenze "
                         "setzt ulimit -f. Sie endet mit der letzten vollständigen Zeile."),
              std::string::npos)
        << r.err;
    const std::string text = readFile(csv);
    EXPECT_LE(text.size(), 2000u);
    // A row is far shorter than 200 bytes, so cutting back to the last complete one must leave
    // more than 1800; a smaller file would have lost more than the broken row.
    EXPECT_GT(text.size(), 1800u);
    const auto rows = lines(text.substr(3)); // complete rows only
    // Starts after the simulation note, which has no columns. The header and the rows have four:
    // time, wall clock, volts and raw value of A.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(fields(rows[i], ','), 4u) << rows[i];
}

TEST_F(TovkRecordTest, AFullDiskSaysSo)
{
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Each write to /dev/full fails with "no space left". It exists already but is a device, so it
    // is opened without --overwrite.
    const Result r = finish(start({"--simulate", "--seconds", "1", "--output", "/dev/full"}));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("tovk-record: Die Datei /dev/full kann nicht weiter geschrieben werden. Der Datenträger ist "
                         "voll."),
              std::string::npos)
        << r.err;
}

// A port that another recording holds: refused with the reason.
TEST_F(TovkRecordTest, ABusyPortIsRefusedWithExitThree)
{
    startSim({"--analog", "A=10"});
    const fs::path first = folder / "erste.csv";
    const pid_t holder = start({"--port", "COM1", "--inputs", "A", "--output", first.string()});
    // Rows in the first file prove that the holder has the port open before the second run tries
    // it.
    ASSERT_TRUE(waitForRows(3, first)) << readFile(folder / "err.txt");
    // The holder keeps writing to the same open file under its new name, and the next start()
    // creates a fresh err.txt instead of emptying the one in use.
    fs::rename(folder / "err.txt", folder / "err-erste.txt");
    const Result r = finish(start({"--port", "COM1", "--seconds", "1", "--output", csv.string()}));
    kill(holder, SIGINT);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("tovk-record: COM1 lässt sich nicht öffnen: " + sim.devicePath() + " ist belegt"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(csv));
}

// The folder removed under a running recording: its rows go nowhere.
TEST_F(TovkRecordTest, AFileDeletedWhileRecordingEndsTheRun)
{
    fs::create_directory(folder / "messungen");
    const fs::path file = folder / "messungen" / "m.csv";
    // 60 seconds are well past the 20 that finish() allows, so the test passes only if the
    // deletion ends the run.
    const pid_t pid = start({"--simulate", "--inputs", "A", "--seconds", "60", "--output", file.string()});
    ASSERT_TRUE(waitForRows(3, file)) << readFile(folder / "err.txt");
    // An open descriptor outlives the removal of its file on POSIX systems and writes to it still
    // succeed, so the loss can't be noticed from a failed write.
    fs::remove_all(folder / "messungen");
    const Result r = finish(pid);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("tovk-record: Die Datei " + file.string() + " wurde während der Aufzeichnung gelöscht."),
              std::string::npos)
        << r.err;
}

// A Kubel switched off: said while the recording runs, and a recording
// without a single reading is no success.
TEST_F(TovkRecordTest, ASilentKubelIsReportedAtOnceAndNoReadingAtAllExitsThree)
{
    startSim({"--silent"});
    const pid_t pid = start({"--port", "COM1", "--inputs", "A", "--output", csv.string()});
    ASSERT_TRUE(waitForMessage("tovk-record: Der Kubel an COM1 antwortet nicht (bei 0,0 s)"))
        << readFile(folder / "err.txt");
    kill(pid, SIGINT);
    const Result r = finish(pid);
    // An interrupt alone ends with 0, as the test with SIGINT and SIGTERM shows; here it is 3
    // because not one sample was answered.
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("tovk-record: Der Kubel an COM1 hat auf keine Messung geantwortet; aufgezeichnet ist "
                         "nichts."),
              std::string::npos)
        << r.err;
}

// In a Latin-1 locale the messages come in Latin-1.
TEST_F(TovkRecordTest, ALatinOneLocaleGetsLatinOneMessages)
{
    if (!std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1")) GTEST_SKIP() << "no Latin-1 locale on this machine";
    // The call above only probed whether the locale exists. The test process goes back to "C", and
    // the child gets the locale through its environment.
    std::setlocale(LC_CTYPE, "C");
    environment = {{"LC_ALL", "de_DE.ISO-8859-1"}};
    const Result r = finish(start({"--simulate", "--inputs", "A", "--rate", "1000", "--output", csv.string()}));
    EXPECT_EQ(r.exitCode, 64);
    // F6 is "ö" in Latin-1, a single byte where UTF-8 has two. The literal is split because the
    // "c" that follows is a hex digit and would be read as part of the escape.
    EXPECT_NE(r.err.find("h\xF6"
                         "chstens 290,9 Messungen je Sekunde."),
              std::string::npos)
        << r.err;
}

} // namespace
