// The download over a pseudo-terminal against kubel-sim, with the real port
// layer: the byte traffic as the Kubel sees it.
#include "korvel/compiler/download.h"
#include "korvel/compiler/line_sink.h"
#include "kubel_sim_client.h"
#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvel {
namespace {

// The lines of a kubel-sim trace file, as direction and byte ("<- 05").
std::vector<std::string> traceBytes(const std::string& path)
{
    std::vector<std::string> bytes;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string time, direction, hex;
        // The time is read just to step over it, so the comparison does not depend on when a byte
        // was sent.
        fields >> time >> direction >> hex;
        bytes.push_back(direction + " " + hex);
    }
    return bytes;
}

class SimDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep the trace files of tests running at the same time apart.
        tracePath = ::testing::TempDir() + "korvel_sim_trace_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override { std::filesystem::remove(tracePath); }

    // receiveTimeoutMs: generous where the Kubel answers, so that a loaded
    // machine does not turn a late answer into a time-out.
    int download(const std::vector<std::string>& simOptions, std::vector<std::string> cells,
                 std::uint32_t receiveTimeoutMs = KubelSerial::kDefaultReceiveTimeoutMs)
    {
        std::vector<std::string> options = simOptions;
        options.push_back("--trace");
        options.push_back(tracePath);
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded instead, and -1 matches none of the results the tests expect.
        if (!sim.start(KUBEL_BIN_DIR "/kubel-sim", options)) {
            ADD_FAILURE() << "kubel-sim did not start";
            return -1;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) image.cells[i] = cells[i];
        state.addressCounter = std::int16_t(cells.size());
        auto port = kubel::serial::makeSystemSerialPort();
        kubel::SteadyClock clock;
        KubelSerial serial(*port, clock, state.errorCode);
        serial.setDevicePath(sim.devicePath());
        serial.setReceiveTimeout(receiveTimeoutMs);
        const int result = downloadImage(serial, image, state, window, "TEST.KOR");
        port->close();
        // The tests read the trace after this function returns, so the simulator is ended here and
        // not left to the fixture's destruction.
        sim.stop();
        return result;
    }

    // Finished rows get a "|" behind them and the open row none, so an expected text without a bar
    // also states that no row was finished.
    std::string windowText() const
    {
        std::string text;
        for (const auto& row : window.rows()) text += row + "|";
        return text + window.openRow();
    }

    kubel::sim::SimProcess sim;
    std::string tracePath;
    CodeImage image;
    CompilerState state;
    LineSink window;
};

std::vector<std::string> repeated(const std::string& line, int n)
{
    return std::vector<std::string>(std::size_t(n), line);
}

TEST_F(SimDownloadTest, ByteTrafficOfADownload)
{
    ASSERT_EQ(download({}, {"84", "03", "10", "0F", "FF"}, 1000), 0);
    std::vector<std::string> expected = repeated("<- 00", 20);
    expected.push_back("<- 05");
    expected.push_back("-> 00"); // the Kubel asks for the first cell
    const char* cells[] = {"84", "03", "10", "0F", "FF"};
    // A cell goes out as 01 and its value, and the answer is the number of cells received so far:
    // 01, 84 is answered with 01, and the fifth cell, FF, with 05.
    for (int i = 0; i < 5; ++i) {
        expected.push_back("<- 01");
        expected.push_back(std::string("<- ") + cells[i]);
        expected.push_back("-> 0" + std::to_string(i + 1));
    }
    expected.push_back("<- 00");
    expected.push_back("<- 06");
    EXPECT_EQ(traceBytes(tracePath), expected);
    EXPECT_EQ(windowText(), "84 03 10 0F FF ");
}

TEST_F(SimDownloadTest, SilentKubelIsNotReady)
{
    // Without an answer to 05, the first cell is still sent once, then 00 and 06 end the transfer;
    // 03 and AB never go out. The failure shows in the result 99 and the window text, while
    // errorCode stays 0.
    ASSERT_EQ(download({"--silent"}, {"84", "03", "AB"}), 99);
    std::vector<std::string> expected = repeated("<- 00", 20);
    for (const char* b : {"<- 05", "<- 01", "<- 84", "<- 00", "<- 06"}) expected.push_back(b);
    EXPECT_EQ(traceBytes(tracePath), expected);
    EXPECT_EQ(windowText(), "Kubel ist nicht bereit.");
    EXPECT_EQ(state.errorCode, 0);
}

TEST_F(SimDownloadTest, EmptyImageSendsOnlyOneSynchronisation)
{
    // These two cells count as an empty image: ten 00 bytes instead of twenty, no 05, no cells,
    // and still the result 0.
    ASSERT_EQ(download({}, {"84", "02"}), 0);
    EXPECT_EQ(traceBytes(tracePath), repeated("<- 00", 10));
    EXPECT_EQ(windowText(), "");
}

} // namespace
} // namespace korvel
