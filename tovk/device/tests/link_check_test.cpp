#include "serial/fake_serial_port.h"
#include "tovk/device/link_check.h"
#include "tovk/testing/com_environment.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovk {
namespace {

// A Kubel on a fake port whose start button is never pressed: the check
// waits its ten seconds of the manual clock for it and ends at that step;
// with the button held it goes on and switches each output, then all off.
TEST(LinkCheck, WaitsForTheStartButtonAndThenSwitchesTheOutputsOneAfterTheOther)
{
    testing::clearComEnvironment();
    testing::TempFolder folder;
    const auto device = folder.path() / "kubel";
    testing::writeFile(device, "");
    const auto settings = folder.path() / "TOVKUB.INI";
    testing::writeFile(settings, "[Schnittstellen]\r\nCOM1=" + device.string() + "\r\n");

    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "never pressed");
        kubel::ManualClock clock;
        kubel::serial::FakeSerialPort port{clock};
        bool channelNext = false;
        port.setResponder([&](std::uint8_t byte, kubel::serial::FakeSerialPort& p) {
            if (channelNext) {
                channelNext = false;
                p.queueReply(40, 2);
            } else if (byte == 7) {
                channelNext = true;
            } else if (byte == 12) {
                p.queueReply(0xAF, 2);
            } else if (byte == 13) {
                p.queueReply(held ? 0 : 1, 2);
            }
        });
        std::vector<LinkCheckStep> steps;
        LinkCheckSetup setup;
        setup.reportStep = [&steps](const LinkCheckStep& step) { steps.push_back(step); };
        const std::uint32_t start = clock.milliseconds();
        const LinkCheckResult result = checkLink(setup, clock, port, settings);
        ASSERT_FALSE(steps.empty());
        if (!held) {
            EXPECT_EQ(result, LinkCheckResult::NoStartPress);
            EXPECT_EQ(steps.back().title, "StartTaster");
            EXPECT_FALSE(steps.back().passed);
            EXPECT_GE(clock.elapsedSince(start), 10000u);
            continue;
        }
        EXPECT_EQ(result, LinkCheckResult::Ok) << steps.back().report;
        EXPECT_EQ(steps.size(), 6u);
        EXPECT_NE(steps[3].report.find("A = 40 (0,39 V)"), std::string::npos) << steps[3].report;
        EXPECT_NE(steps[3].report.find("Eingänge 3 bis 0 = 1010."), std::string::npos) << steps[3].report;
        // Set outputs: 11, then (pattern × 16) + 15, for 1, 2, 4, 8 and 0.
        std::vector<std::uint8_t> patterns;
        const auto& written = port.written();
        for (std::size_t i = 0; i + 1 < written.size(); ++i)
            if (written[i] == 11) patterns.push_back(std::uint8_t(written[i + 1] >> 4));
        EXPECT_EQ(patterns, (std::vector<std::uint8_t>{1, 2, 4, 8, 0}));
    }
}

} // namespace
} // namespace tovk
