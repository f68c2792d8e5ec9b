// The example programs shipped in examples/tovk run to their end in the
// simulation, with the time of the manual clock.

#include "interpreter_fixture.h"
#include "tovk/files/program_file.h"

#include <filesystem>

namespace tovk::test {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(KUBEL_SOURCE_DIR) / "examples" / "tovk";

class ExamplePrograms : public InterpreterTest {
protected:
    ProgramDocument document;

    // A file that does not open is reported by its name, but the run still goes ahead with the
    // lines the document holds, so further failures may follow from the first.
    RunOutcome runExample(const std::string& name)
    {
        EXPECT_TRUE(openProgram(document, kExamples / name)) << name;
        useSimulation();
        return run(document.program().lines());
    }
};

TEST_F(ExamplePrograms, TrafficLightRunsThreeRounds)
{
    const auto outcome = runExample("AMPEL.TVK");
    EXPECT_FALSE(outcome.aborted());
    std::vector<std::string> expected;
    // Three rounds of four phases give twelve results. The texts are Windows-1252 bytes, where
    // \xFC is the u umlaut.
    for (int round = 0; round < 3; ++round)
        for (const char* phase : {"Rot", "Rot-Gelb", "Gr\xFCn", "Gelb"}) expected.emplace_back(phase);
    EXPECT_EQ(host.results, expected);
    EXPECT_EQ(link.io().outputPattern, 0);
    EXPECT_TRUE(host.messages.texts().empty());
    EXPECT_EQ(document.info().commandTime, 200);
    EXPECT_NE(document.info().description.find('\n'), std::string::npos);
}

TEST_F(ExamplePrograms, CounterCountsToFifteen)
{
    runExample("ZAEHLER.TVK");
    // Stops the test here on a wrong count, since the places 0 and 29 read below would lie outside
    // the vector.
    ASSERT_EQ(host.results.size(), 30u);
    EXPECT_EQ(host.results[0], "dezimal   1");
    EXPECT_EQ(host.results[29], "bin\xE4r   IIII");
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(ExamplePrograms, MeasurementWritesElevenRows)
{
    runExample("MESSUNG.TVK");
    // One heading and eleven rows, from 0.0 to 10.0. Only the five characters of the time are
    // compared, which leaves the measured value open.
    ASSERT_EQ(host.results.size(), 12u);
    EXPECT_EQ(host.results[0], "  Zeit    A");
    EXPECT_EQ(host.results[1].substr(0, 5), "  0.0");
    EXPECT_EQ(host.results[11].substr(0, 5), " 10.0");
    EXPECT_TRUE(host.messages.texts().empty());
}

TEST_F(ExamplePrograms, ReactionTestStopsAtTheKeyPress)
{
    int tests = 0;
    // The key goes down at the 25th test and, through the equality, only once.
    host.onKeyTest = [&] {
        if (++tests == 25) host.keyPresses = 1;
    };
    runExample("REAKTION.TVK");
    ASSERT_EQ(host.results.size(), 2u);
    EXPECT_EQ(host.results[1], "Reaktionszeit:  0.2 Sekunden");
}

TEST_F(ExamplePrograms, LampLeavesItsCourseOnTheTimeline)
{
    runExample("LAMPE.TVK");
    std::vector<int> patterns;
    for (const TimelineEvent& e : interpreter.timeline().events())
        if (e.kind == TimelineEvent::Kind::Outputs) patterns.push_back(e.value);
    ASSERT_GE(patterns.size(), 2u);
    // Only the first two patterns are fixed, 0 and then 1; the program may write more after them.
    EXPECT_EQ(patterns[0], 0);
    EXPECT_EQ(patterns[1], 1);
    EXPECT_EQ(interpreter.timeline().events().back().kind, TimelineEvent::Kind::ProgramEnd);
}

} // namespace
} // namespace tovk::test
