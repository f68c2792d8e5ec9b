/*
 * Checks parseRunOptions on argument lists alone, without starting tovk-run: one line with nearly
 * every option, the defaults, and a table of command lines that must be refused. The accepted
 * cases compare single fields, the refused ones look only at whether an error is set.
 */
#include "tovk/runner/run_options.h"

#include <gtest/gtest.h>

namespace tovk {
namespace {

using Link = RunOptions::Link;

TEST(RunOptions, TakesEveryOption)
{
    // Mixes both ways of giving a value, "--format-zahl dez" and "--format-eingaenge=bin", and a
    // lower-case port name that must come out as "COM3".
    const auto o = parseRunOptions({"--port", "com3", "--no-delay", "--settings", "/x/TOVKUB.INI", "--format-zahl",
                                    "dez", "--format-eingaenge=bin", "--format-analog", "bin", "--trace",
                                    "--outputs-off", "--timeline", "-", "P.TVK"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.trace);
    EXPECT_TRUE(o.outputsOff);
    EXPECT_EQ(o.link, Link::Port);
    EXPECT_EQ(o.port, "COM3");
    EXPECT_TRUE(o.noDelay);
    EXPECT_EQ(*o.settingsFile, "/x/TOVKUB.INI");
    // An empty optional does not equal false, so this also proves that the option was stored.
    EXPECT_EQ(o.zahlInBits, false);
    EXPECT_EQ(o.inputsInBits, true);
    EXPECT_EQ(o.analogInBits, true);
    EXPECT_EQ(o.timeline, "-");
    EXPECT_EQ(o.program, "P.TVK");
}

TEST(RunOptions, DefaultsTakeTheLinkFromTheSettings)
{
    const auto o = parseRunOptions({"P.TVK"});
    EXPECT_TRUE(o.error.empty());
    EXPECT_EQ(o.link, Link::FromSettings);
    EXPECT_FALSE(o.noDelay);
    EXPECT_FALSE(o.trace);
    EXPECT_FALSE(o.outputsOff);
    EXPECT_FALSE(o.settingsFile);
    EXPECT_FALSE(o.zahlInBits);
    EXPECT_FALSE(o.timeline);
    EXPECT_EQ(parseRunOptions({"--simulate", "P.TVK"}).link, Link::Simulation);
    // The option stands behind the program here, as the order must not matter.
    EXPECT_EQ(parseRunOptions({"P.TVK", "--card"}).link, Link::Card);
}

class WrongCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WrongCommandLine, IsRefusedWithAReason)
{
    EXPECT_FALSE(parseRunOptions(GetParam()).error.empty());
}

// Where a program is named, the refusal must come from the option itself: "P.TVK --timeline" fails
// only for the missing value. "--help" is refused because main answers it before it calls the
// parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongCommandLine,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--simulate"},
                      std::vector<std::string>{"--simulate", "--card", "P.TVK"},
                      std::vector<std::string>{"--port", "COM5", "P.TVK"}, std::vector<std::string>{"--port"},
                      std::vector<std::string>{"--format-zahl", "hex", "P.TVK"},
                      std::vector<std::string>{"--no-delay=1", "P.TVK"}, std::vector<std::string>{"--help", "P.TVK"},
                      std::vector<std::string>{"A.TVK", "B.TVK"}, std::vector<std::string>{"--timeline=", "P.TVK"},
                      std::vector<std::string>{"P.TVK", "--timeline"}));

} // namespace
} // namespace tovk
