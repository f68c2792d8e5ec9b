/*
 * Feeds argument lists to parseOptions and looks at the two halves of its result: options, filled
 * when the line was accepted, and error, the text for a refused one. One test runs a full valid
 * line, the other a table of lines that must each be refused with a reason.
 */
#include "sim_options.h"

#include <gtest/gtest.h>

using namespace kubel::sim;

namespace {

TEST(SimOptions, Parses)
{
    // Mixes "--name value" with "--name=value", and upper with lower case channel letters. 0b1010
    // is 8 + 2, so digital must come out as 10.
    auto r = parseOptions({"--analog", "A=100,b=200", "--c", "7", "--d=8", "--inputs", "0b1010", "--start", "pressed",
                           "--sine", "--baud-pacing", "--silent", "--trace", "/tmp/t", "--link=/tmp/l"});
    // Must be an ASSERT: the next line dereferences options, which is empty after a refusal.
    ASSERT_TRUE(r.options) << r.error;
    const SimOptions& o = *r.options;
    EXPECT_EQ(o.inputs.analog, (std::array<std::uint8_t, 4>{100, 200, 7, 8}));
    EXPECT_EQ(o.inputs.digital, 10);
    EXPECT_TRUE(o.inputs.startPressed && o.inputs.sine && o.machine.baudPacing && o.machine.silent);
    EXPECT_EQ(o.tracePath, "/tmp/t");
    EXPECT_EQ(o.linkPath, "/tmp/l");
    EXPECT_TRUE(parseOptions({"--help"}).options->help);
}

TEST(SimOptions, RejectsWithAMessage)
{
    // 300 does not fit a byte, 16 needs a fifth input bit, and the comma after A=1 leaves an empty
    // item. A repeated option is refused even when its two spellings differ.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--a"},
                                                                               {"--a", "300"},
                                                                               {"--analog", "E=1"},
                                                                               {"--analog", "A=1,"},
                                                                               {"--inputs", "16"},
                                                                               {"--inputs", "0b"},
                                                                               {"--start", "maybe"},
                                                                               {"--link"},
                                                                               {"--inputs", "1", "--inputs", "2"},
                                                                               {"--link=/tmp/a", "--link", "/tmp/b"},
                                                                               {"--frobnicate"},
                                                                               {"--e", "1"}}) {
        auto r = parseOptions(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

} // namespace
