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
        // A silent Kubel still takes the bytes in: it only does not reply.
        fake.setResponder([this](std::uint8_t b, kubel::serial::FakeSerialPort& p) {
            if (answering && previous == 7 && b >= 1 && b <= 4)
                p.queueReply(static_cast<std::uint8_t>(analog[b]), 2);
            else if (answering && b == 12)
                p.queueReply(static_cast<std::uint8_t>(inputs << 4), 2);
            previous = previous == 7 ? -1 : b;
        });
        EXPECT_EQ(link.openDeviceLink("COM1"), 0);
    }

    // (answering, ms after the start) as the run reported them.
    std::vector<std::pair<bool, std::uint32_t>> answers;

    RecordReport record(RecordPlan plan, std::function<bool()> stop = {})
    {
        plan.onPort = true;
        RecordRun run(clock, link, &port, writer,
                      {std::move(stop),
                       [] { return std::string("jetzt"); },
                       {},
                       [this](bool answered, std::uint32_t at) { answers.emplace_back(answered, at); }});
        return run.run(plan);
    }
};

TEST(RecordRun, SamplesOnTheIntervalUntilTheDurationEnds)
{
    RecordBench bench;
    // Samples fall due at 0, 100, … 900 ms, which makes ten; the one at 1000 ms would lie outside
    // the duration.
    const RecordReport report = bench.record({{0, 1}, 100.0, 1000, true});
    EXPECT_EQ(report.end, RecordReport::End::Finished);
    EXPECT_EQ(report.samples, 10u);
    EXPECT_EQ(report.late, 0u);
    ASSERT_EQ(bench.rows.size(), 10u);
    // Volts are raw * 2.5 / 255, so 200 gives 1.961 and 100 gives 0.980. The time counts from the
    // start of the run, not from the clock's 5000.
    EXPECT_EQ(bench.rows[0], "0.000,1.961,200,0.980,100\r\n");
    EXPECT_EQ(bench.rows[3].substr(0, 6), "0.300,");
    EXPECT_NEAR(report.achievedRate(), 10.0, 0.1);
}

TEST(RecordRun, AStopRequestEndsAfterTheLastCompleteRow)
{
    RecordBench bench;
    // The sixth question is the first answered with true, so five samples show that the loop asks
    // once before each when there is no interval to wait for.
    int asked = 0;
    const RecordReport report =
        bench.record({{tovk::kInputE}, std::nullopt, std::nullopt, true}, [&asked] { return ++asked > 5; });
    EXPECT_EQ(report.end, RecordReport::End::Stopped);
    EXPECT_EQ(report.samples, 5u);
    EXPECT_EQ(bench.rows.size(), 5u);
}

// The wait for the next sample ends with the duration: an interval longer
// than the recording takes one sample and ends on time.
TEST(RecordRun, AnIntervalLongerThanTheDurationEndsOnTime)
{
    for (const double intervalMs : {5000.0, 1e12}) {
        RecordBench bench;
        const std::uint32_t start = bench.clock.milliseconds();
        // Guards a run that would overshoot by far.
        const auto tooLong = [&] { return bench.clock.elapsedSince(start) > 10'000; };
        const RecordReport report = bench.record({{0}, intervalMs, 1000, true}, tooLong);
        EXPECT_EQ(report.end, RecordReport::End::Finished) << intervalMs;
        EXPECT_EQ(report.elapsedMs, 1000u) << intervalMs;
        EXPECT_EQ(report.samples, 1u) << intervalMs;
    }
}

TEST(RecordRun, SamplesThatCannotKeepTheirTimeCountAsLate)
{
    RecordBench bench;
    // Four readings take at least 4 x 2 ms of reply time here; an interval
    // of 5 ms cannot be kept.
    const RecordReport report = bench.record({{0, 1, 2, 3}, 5.0, 200, true});
    // The second sample is due at 5 ms but cannot begin before 8 ms; 3 ms is more than half the
    // interval, so it is late.
    EXPECT_GT(report.late, report.samples / 2);
    EXPECT_LT(report.samples, 40u);
}

TEST(RecordRun, AFailedExchangeWritesNothingAndALostDeviceEndsTheRun)
{
    RecordBench bench;
    bench.fake.setOpenable(false); // a reopen after a failure will not succeed
    const RecordReport report = bench.record({{0}, 10.0, std::nullopt, true}, [&] {
        // The stop hook serves as a place to act between samples. The fourth reading then fails,
        // the port cannot be reopened and the link falls back to simulation, which deviceLost
        // reads.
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

// A silent Kubel is reported at its first failed sample, once, and again
// when its answers are taken again (the link first waits until the answers
// it was owed can no longer come); the samples meanwhile are missing, not
// zeros.
TEST(RecordRun, AKubelThatStopsAnsweringIsReportedAtOnceAndWhenItAnswersAgain)
{
    RecordBench bench;
    const RecordReport report = bench.record({{0}, 100.0, 4000, true}, [&] {
        const std::uint32_t at = bench.clock.milliseconds() - 5000;
        bench.answering = at < 300 || at >= 600;
        return false;
    });
    EXPECT_EQ(report.end, RecordReport::End::Finished);
    ASSERT_EQ(bench.answers.size(), 2u);
    EXPECT_EQ(bench.answers[0], std::make_pair(false, 300u));
    EXPECT_TRUE(bench.answers[1].first);
    EXPECT_GE(bench.answers[1].second, 600u);
    EXPECT_LT(bench.answers[1].second, 3000u);
    EXPECT_EQ(report.samples + report.failed, 40u);
    EXPECT_EQ(report.failed * 100, bench.answers[1].second - bench.answers[0].second);
    for (const std::string& row : bench.rows) EXPECT_NE(row.find(",1.961,200,"), std::string::npos) << row;
}

TEST(RecordRun, AKubelSilentFromTheStartIsReportedAtItsFirstSample)
{
    RecordBench bench;
    bench.answering = false;
    const RecordReport report = bench.record({{0, 1}, 100.0, 500, true});
    EXPECT_EQ(report.samples, 0u);
    EXPECT_GT(report.failed, 0u);
    EXPECT_EQ(bench.answers, (std::vector<std::pair<bool, std::uint32_t>>{{false, 0u}}));
    EXPECT_TRUE(bench.rows.empty());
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
