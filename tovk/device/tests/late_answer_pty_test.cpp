// A Kubel on a pseudo-terminal whose answers come 15 to 40 ms after each
// command (the receive time-out is 20 ms), and one that stalls: through the
// link with the real port layer, and through tovk-record and tovk-run, no
// reading carries another input's value. Real time passes here.

#include "faulty_kubel_pty.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/tests/own_value_rounds.h"
#include "tovk/testing/com_environment.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tovk {
namespace {

using tovk::testing::FaultyKubelPty;

class LateAnswerPtyTest : public ::testing::Test {
protected:
    LateAnswerPtyTest() { tovk::testing::clearComEnvironment(); }

    void openOn(const FaultyKubelPty& kubel)
    {
        ASSERT_FALSE(kubel.devicePath().empty());
        tovk::testing::writeFile(settingsFile, "[Schnittstellen]\nCOM1=" + kubel.devicePath() + "\n");
        link.setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });
        ASSERT_EQ(link.openDeviceLink("COM1"), 0) << port->errorText();
    }

    int readRounds(int rounds) { return test::readOwnValueRounds(link, rounds); }

    // Runs a built program with KUBEL_COM1 set; its standard output.
    static std::string runProgram(const std::string& commandLine, const std::string& device)
    {
        ::setenv("KUBEL_COM1", device.c_str(), 1);
        std::string output;
        if (std::FILE* pipe = ::popen((commandLine + " 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
            ::pclose(pipe);
        }
        ::unsetenv("KUBEL_COM1");
        return output;
    }

    tovk::testing::TempFolder folder;
    std::filesystem::path settingsFile = folder.path() / "TOVKUB.INI";
    kubel::SteadyClock clock;
    std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    tovk::testing::RecordingMessages messages;
    tovk::testing::ScriptedHost host;
    DeviceLink link{clock, *port, messages, host, settingsFile};
};

TEST_F(LateAnswerPtyTest, AnswersAcrossTheTimeOutAreValuesOrFailures)
{
    FaultyKubelPty kubel(15, 40);
    openOn(kubel);
    EXPECT_GT(readRounds(30), 0); // the prompt answers are taken
}

TEST_F(LateAnswerPtyTest, AStallShiftsNoValue)
{
    FaultyKubelPty kubel(2, 2);
    openOn(kubel);
    EXPECT_EQ(readRounds(2), 10);
    kubel.stall(1000);
    readRounds(20);
    // Once the late answers are in and the line is quiet again, values come.
    for (int i = 0; i < 150 && readRounds(1) < 5;) ++i;
    EXPECT_EQ(readRounds(2), 10);
}

// tovk-record's rows: every raw column holds its own input's value.
TEST_F(LateAnswerPtyTest, TovkRecordWritesNoRowWithAnotherInputsValue)
{
    FaultyKubelPty kubel(15, 40);
    const std::string csv = (folder.path() / "rows.csv").string();
    tovk::testing::writeFile(settingsFile, "[Tovik]\n");
    std::thread staller([&kubel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        kubel.stall(1000);
    });
    runProgram(std::string(KUBEL_BIN_DIR) + "/tovk-record --port COM1 --inputs A,B,C,D,E --seconds 3 --settings " +
                   settingsFile.string() + " --output " + csv,
               kubel.devicePath());
    staller.join();
    std::istringstream lines(tovk::testing::readFile(csv));
    std::string line;
    std::getline(lines, line);
    ASSERT_NE(line.find("A [roh]"), std::string::npos) << line;
    int rows = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Zeit, Uhrzeit, then volts and raw for A..D, then E raw.
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        ASSERT_EQ(fields.size(), 11u) << line;
        EXPECT_EQ(fields[3], "101") << line;
        EXPECT_EQ(fields[5], "102") << line;
        EXPECT_EQ(fields[7], "103") << line;
        EXPECT_EQ(fields[9], "104") << line;
        EXPECT_EQ(fields[10], "5") << line;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// tovk-run prints what the program read: A's value or a failed reading's
// 0, never B's.
TEST_F(LateAnswerPtyTest, TovkRunPrintsNoOtherInputsValue)
{
    FaultyKubelPty kubel(15, 40);
    const std::string program = (folder.path() / "AB.TVK").string();
    tovk::testing::writeFile(program, "[Tovik]\r\nDatei=x\r\nName=\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=0\r\n"
                                      "Version=1.10\r\nAutor=\r\nLine=10\r\nPROGRAMM\r\n Wiederhole \r\n"
                                      "\t Schreibe A-Eingang\r\n\t Schreibe B-Eingang\r\n Bis Durchl\xE4ufe = 40\r\n"
                                      "ENDE.\r\n");
    tovk::testing::writeFile(settingsFile, "[Tovik]\n");
    const std::string out = runProgram(std::string(KUBEL_BIN_DIR) + "/tovk-run --port COM1 --no-delay --settings " +
                                           settingsFile.string() + " " + program,
                                       kubel.devicePath());
    std::istringstream lines(out);
    int index = 0;
    int values = 0;
    for (std::string line; std::getline(lines, line); ++index) {
        line.erase(0, line.find_first_not_of(' ')); // numbers are right-aligned
        const std::string own = index % 2 == 0 ? "101" : "102";
        EXPECT_TRUE(line == own || line == "0") << "line " << index << ": " << line;
        values += line == own;
    }
    EXPECT_EQ(index, 80);
    EXPECT_GT(values, 0);
}

// One device under two names: while this link holds the terminal,
// tovk-record through a symbolic link to it is refused as busy (exit 3),
// as it is through the terminal's own name.
TEST_F(LateAnswerPtyTest, TovkRecordOnTheSameDeviceUnderAnotherNameIsRefused)
{
    FaultyKubelPty kubel(2, 2);
    openOn(kubel);
    const std::string alias = (folder.path() / "kubel").string();
    std::filesystem::create_symlink(kubel.devicePath(), alias);
    tovk::testing::writeFile(settingsFile, "[Tovik]\n");
    for (const std::string& name : {alias, kubel.devicePath()}) {
        SCOPED_TRACE(name);
        ::setenv("KUBEL_COM1", name.c_str(), 1);
        const std::string command = std::string(KUBEL_BIN_DIR) + "/tovk-record --port COM1 --seconds 1 --settings " +
                                    settingsFile.string() + " --output - 2>&1";
        std::string output;
        int status = -1;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
            status = ::pclose(pipe);
        }
        ::unsetenv("KUBEL_COM1");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << output;
        EXPECT_NE(output.find(name + " ist belegt"), std::string::npos) << output;
    }
    EXPECT_EQ(readRounds(1), 5); // the first program goes on undisturbed
}

} // namespace
} // namespace tovk
