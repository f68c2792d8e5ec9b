// The recording loop on the manual clock, against a scripted Kubel on the
// fake port: the schedule, the end by time or by request, and a device
// that goes away.

#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/measurement/link_budget.h"
#include "tovk/record/port_watch.h"
#include "tovk/record/record_run.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tovk;

struct RecordBench {
    kubel::ManualClock clock{5000};
    kubel::serial::FakeSerialPort fake{clock};
    PortWatch port{fake};
    tovk::testing::RecordingMessages messages;
    tovk::testing::QuietHost keys;
    DeviceLink link{clock, port, messages, keys, std::filesystem::path("/nonexistent/TOVKUB.INI")};
    int analog[5] = {0, 200, 100, 0, 0};
    int inputs = 0b0110;
    bool answering = true;
    int previous = -1;
    std::vector<std::string> rows;
    CsvWriter writer{CsvFormat{}, CsvColumns::analogInputs(0b0011), false, [this](std::string_view line) {
                         rows.emplace_back(line);
                         return true;
                     }};

    RecordBench()
    {
        fake.setResponder([this](std::uint8_t b, kubel::serial::FakeSerialPort& p) {
            if (!answering) return;
            if (previous == 7 && b >= 1 && b <= 4)
                p.queueReply(static_cast<std::uint8_t>(analog[b]), 2);
            else if (b == 12)
                p.queueReply(static_cast<std::uint8_t>(inputs << 4), 2);
            previous = previous == 7 ? -1 : b;
        });
        EXPECT_EQ(link.openDeviceLink("COM1"), 0);
    }

    RecordReport record(RecordPlan plan, std::function<bool()> stop = {})
    {
        plan.onPort = true;
        RecordRun run(clock, link, &port, writer, {std::move(stop), [] { return std::string("jetzt"); }, {}});
        return run.run(plan);
    }
};

TEST(RecordRun, SamplesOnTheIntervalUntilTheDurationEnds)
{
    RecordBench bench;
    const RecordReport report = bench.record({{0, 1}, 100.0, 1000, true});
    EXPECT_EQ(report.end, RecordReport::End::Finished);
    EXPECT_EQ(report.samples, 10u);
    EXPECT_EQ(report.late, 0u);
    ASSERT_EQ(bench.rows.size(), 10u);
    EXPECT_EQ(bench.rows[0], "0.000,1.961,200,0.980,100\r\n");
    EXPECT_EQ(bench.rows[3].substr(0, 6), "0.300,");
    EXPECT_NEAR(report.achievedRate(), 10.0, 0.1);
}

TEST(RecordRun, AStopRequestEndsAfterTheLastCompleteRow)
{
    RecordBench bench;
    int asked = 0;
    const RecordReport report =
        bench.record({{tovk::kInputE}, std::nullopt, std::nullopt, true}, [&asked] { return ++asked > 5; });
    EXPECT_EQ(report.end, RecordReport::End::Stopped);
    EXPECT_EQ(report.samples, 5u);
    EXPECT_EQ(bench.rows.size(), 5u);
}

TEST(RecordRun, SamplesThatCannotKeepTheirTimeCountAsLate)
{
    RecordBench bench;
    // Four readings take at least 4 x 2 ms of reply time here; an interval
    // of 5 ms cannot be kept.
    const RecordReport report = bench.record({{0, 1, 2, 3}, 5.0, 200, true});
    EXPECT_GT(report.late, report.samples / 2);
    EXPECT_LT(report.samples, 40u);
}

TEST(RecordRun, AFailedExchangeWritesNothingAndALostDeviceEndsTheRun)
{
    RecordBench bench;
    bench.fake.setOpenable(false); // a reopen after a failure will not succeed
    const RecordReport report = bench.record({{0}, 10.0, std::nullopt, true}, [&] {
        if (bench.rows.size() == 3) bench.answering = false; // the cable is pulled
        return false;
    });
    EXPECT_EQ(report.end, RecordReport::End::DeviceLost);
    EXPECT_TRUE(deviceLost(bench.link));
    EXPECT_EQ(report.failed, 1u);
    EXPECT_EQ(bench.rows.size(), 3u); // only the readings before
}

TEST(RecordRun, ADeviceThatGoesAwayEndsTheRunWithoutRowsOfZeros)
{
    RecordBench bench;
    const RecordReport report = bench.record({{0}, 10.0, std::nullopt, true}, [&] {
        if (bench.rows.size() == 3) bench.fake.unplug(); // the adapter is pulled out
        return false;
    });
    EXPECT_EQ(report.end, RecordReport::End::DeviceLost);
    EXPECT_FALSE(bench.link.valuesCome());
    EXPECT_EQ(bench.rows.size(), 3u); // only the readings before
}

// A device known by its path alone that comes back may be another one: the
// recording ends rather than going on with its values.
TEST(RecordRun, ADeviceThatComesBackAtItsPathOnlyEndsTheRun)
{
    const auto device = std::filesystem::temp_directory_path() / ("kubel-record-" + std::to_string(::getpid()));
    std::ofstream(device).put('\n');
    ::setenv("KUBEL_COM1", device.c_str(), 1);
    RecordBench bench;
    ::unsetenv("KUBEL_COM1");
    const RecordReport report = bench.record({{0}, 10.0, 1000, true}, [&] {
        if (bench.rows.size() == 3) {
            bench.fake.unplug(); // another Kubel takes its place at once
            bench.fake.plug();
        }
        return false;
    });
    std::filesystem::remove(device);
    EXPECT_EQ(report.end, RecordReport::End::DeviceLost);
    EXPECT_EQ(report.portError, "danach wieder verbunden, vielleicht mit einem anderen Gerät");
    EXPECT_EQ(bench.rows.size(), 3u);
}

} // namespace
