// The analysis the recorders draw: the envelope per pixel column, the
// readings at and between the cursors, the fits, the runs kept for
// comparison, the sensor units, the start on a condition and the X-Y
// trace's lines.

#include "tovk/measurement/chart_envelope.h"
#include "tovk/measurement/cursor_statistics.h"
#include "tovk/measurement/fits.h"
#include "tovk/measurement/runs.h"
#include "tovk/measurement/sensor_unit.h"
#include "tovk/measurement/start_condition.h"
#include "tovk/measurement/xy_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace tovk;

// A sample with a reading of input A alone; B to D and the digital inputs stay marked as not read.
// The value must fit a byte, since setAnalog() cuts it to one.
Sample at(std::uint32_t ms, int a)
{
    Sample s;
    s.ms = ms;
    s.setAnalog(0, a);
    return s;
}

// A of sample i is i % 256, one sample each 10 ms.
Recording sawtooth(std::size_t n, std::size_t bound = Recording::kDefaultBound)
{
    Recording r(bound);
    for (std::size_t i = 0; i < n; ++i) r.append(at(std::uint32_t(i * 10), int(i % 256)));
    return r;
}

// The envelope of each column computed the slow way.
ColumnEnvelope slowColumn(const Recording& r, double from, double to)
{
    ColumnEnvelope c;
    for (const Sample& s : r.samples()) {
        const double t = double(r.timeOf(s));
        // Half-open, so a sample exactly on a boundary belongs to the column on its right and is
        // not counted in two.
        if (t < from || t >= to) continue;
        if (!c.any) c.first = s.analog[0];
        c.any = true;
        c.low = std::min(c.low, s.analog[0]);
        c.high = std::max(c.high, s.analog[0]);
        c.last = s.analog[0];
    }
    return c;
}

TEST(ChartEnvelope, BlockSummariesGiveWhatEverySampleGives)
{
    // Columns that cut blocks anywhere, a recording that dropped samples in
    // the middle of a block, and columns wider and narrower than a block.
    Recording kept = sawtooth(5000);
    // 2000 is 7 * 256 + 208, so the front block still sums up 208 dropped samples beside its 48
    // kept ones. Its summary says 0 to 255 while the kept ones hold 208 to 255; an envelope that
    // took the summary here would come out too low.
    Recording dropping = sawtooth(5000, 3000); // the first 2000 are gone
    ASSERT_EQ(dropping.dropped(), 2000u);
    for (const Recording* r : {&kept, &dropping}) {
        // One column spans about 19 blocks, 7 columns nearly three each, 333 about 15 samples
        // each, and 4000 columns only one or two samples.
        for (int columns : {1, 7, 333, 4000}) {
            const AxisSpan span{1234, 49'876};
            const auto envelope = analogEnvelope(*r, 0, span, columns);
            for (int c = 0; c < columns; ++c) {
                const auto expected = slowColumn(*r, span.at(double(c) / columns), span.at(double(c + 1) / columns));
                ASSERT_EQ(envelope[c].any, expected.any) << columns << ":" << c;
                // In the recording that dropped samples the first one left is at 20000 ms, so the
                // columns before it must be empty in both results; their other fields are not
                // compared.
                if (!expected.any) continue;
                ASSERT_EQ(envelope[c].low, expected.low) << columns << ":" << c;
                ASSERT_EQ(envelope[c].high, expected.high) << columns << ":" << c;
                ASSERT_EQ(envelope[c].first, expected.first);
                ASSERT_EQ(envelope[c].last, expected.last);
            }
        }
    }
}

TEST(ChartEnvelope, InputsWithoutReadingsAndLogicLanes)
{
    Recording r;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        Sample s;
        s.ms = i;
        // The change at sample 500 falls inside the second block (256 to 511), whose summary
        // therefore mixes both patterns: any 0b0011, all 0b0001. The columns are 250 ms wide and
        // meet at 500, so neither neighbour may take that summary whole.
        s.setDigital(i < 500 ? 0b0001 : 0b0011);
        r.append(s);
    }
    const auto analog = analogEnvelope(r, 0, {0, 1000}, 4);
    EXPECT_FALSE(analog[0].any) << "no analog reading, nothing to draw";
    const auto logic = logicEnvelope(r, {0, 1000}, 4);
    EXPECT_EQ(logic[0].high, 0b0001);
    EXPECT_EQ(logic[0].allHigh, 0b0001);
    // Ends just before the change, so input 1 must not show here although the block it shares with
    // the next column has it high.
    EXPECT_EQ(logic[1].high, 0b0001);
    EXPECT_EQ(logic[2].high, 0b0011) << "the column with the edge of input 1";
    // Begins exactly at the change, so input 1 is high in all its samples; the shared block's
    // summary would say 0b0001.
    EXPECT_EQ(logic[2].allHigh, 0b0011);
    EXPECT_EQ(logic[3].allHigh, 0b0011);
}

TEST(CursorStatistics, ReadingsAtTheNearestSampleAndBetweenTheCursors)
{
    Recording r;
    const int values[] = {10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i) r.append(at(std::uint32_t(i * 100), values[i]));
    const InputQuantity volts{};
    const auto reading = readAt(r, 140, 0, volts);
    ASSERT_TRUE(reading);
    // 140 ms is 40 from the sample at 100 and 60 from the one at 200, so the earlier wins; at 160
    // it is the other way round.
    EXPECT_EQ(reading->ms, 100);
    EXPECT_EQ(reading->raw, 20);
    // Without the 10-bit setting the byte 255 stands for 2.5 V, so a raw 20 is about 0.196 V.
    EXPECT_DOUBLE_EQ(reading->value, 20 * 2.5 / 255);
    EXPECT_EQ(readAt(r, 160, 0, volts)->raw, 30);
    EXPECT_EQ(readAt(r, -50, 0, volts)->raw, 10) << "before the first sample: the first";
    EXPECT_FALSE(readAt(r, 100, 1, volts)) << "an input never read";

    // Cursors in either order; both end samples count.
    const auto stats = spanStatistics(r, 310, 110, 0, volts);
    ASSERT_TRUE(stats);
    // The cursors at 310 and 110 snap to the samples at 300 and 100, and the earlier becomes the
    // first. Between them lie the raw values 20, 30 and 40, hence the count of 3 and the mean of
    // 30.
    EXPECT_EQ(stats->first.raw, 20);
    EXPECT_EQ(stats->second.raw, 40);
    EXPECT_EQ(stats->deltaMs, 200);
    EXPECT_DOUBLE_EQ(stats->deltaValue, 20 * 2.5 / 255);
    // The slope is per second although the cursors are in milliseconds: the 200 ms count as 0.2.
    EXPECT_DOUBLE_EQ(*stats->slopePerSecond, stats->deltaValue / 0.2);
    EXPECT_EQ(stats->count, 3u);
    EXPECT_DOUBLE_EQ(stats->low, 20 * 2.5 / 255);
    EXPECT_DOUBLE_EQ(stats->high, 40 * 2.5 / 255);
    EXPECT_NEAR(stats->mean, 30 * 2.5 / 255, 1e-12);

    // Both cursors meet the same sample, so the time difference is 0 and there is nothing to
    // divide by; the other statistics still exist.
    EXPECT_FALSE(spanStatistics(r, 100, 100, 0, volts)->slopePerSecond) << "one sample has no slope";
}

TEST(CursorStatistics, DigitalInputsAtACursorAndTheirChanges)
{
    Recording r;
    const int patterns[] = {0b0000, 0b0001, 0b0011, 0b0001, 0b0001};
    for (int i = 0; i < 5; ++i) {
        Sample s;
        s.ms = std::uint32_t(i * 100);
        s.setDigital(patterns[i]);
        r.append(s);
    }
    EXPECT_EQ(logicAt(r, 220)->pattern, 0b0011);
    EXPECT_EQ(logicAt(r, 220)->ms, 200);
    // Input 0 rises once, at 100 ms; input 1 rises at 200 and falls at 300, which makes two. The
    // cursors are given in reverse here.
    EXPECT_EQ(logicChanges(r, 400, 0), (std::array<int, 4>{1, 2, 0, 0}));
    // Counting begins from the pattern at 200 ms, so the rise of input 1 up to that sample is left
    // out and only its fall at 300 remains.
    EXPECT_EQ(logicChanges(r, 150, 400), (std::array<int, 4>{0, 1, 0, 0})) << "the change before 150 ms is outside";
    EXPECT_FALSE(logicAt(Recording(), 0));
}

TEST(CursorStatistics, InAUnitWithANegativeFactor)
{
    Recording r;
    r.append(at(0, 0));
    r.append(at(1000, 255));
    // Factor (0 - 10) / 2.5 = -4 and offset 10: raw 0 reads as 10 m and raw 255 as 0 m. The lowest
    // value thus belongs to the highest reading, and low and high must be ordered after the
    // conversion.
    InputQuantity q{*SensorUnit::throughPoints("Tiefe", "m", 0, 10, 2.5, 0), false};
    const auto stats = spanStatistics(r, 0, 1000, 0, q);
    EXPECT_DOUBLE_EQ(stats->low, 0);
    EXPECT_DOUBLE_EQ(stats->high, 10);
    EXPECT_NEAR(stats->mean, 5, 1e-12);
    EXPECT_NEAR(*stats->slopePerSecond, -10, 1e-12);
}

// Makes n evenly spaced points of u, both ends included; n must be at least 2, as the step divides
// by n - 1.
std::vector<FitPoint> curve(double from, double to, int n, double noise, const std::function<double(double)>& u)
{
    // A fixed seed, so that the noisy fits see the same points on every run and their tolerances
    // do not fail by chance.
    std::mt19937 random(4711);
    // The distribution requires a deviation above 0; the 1 is a placeholder that is never drawn
    // from when there is no noise.
    std::normal_distribution<double> gauss(0, noise > 0 ? noise : 1);
    std::vector<FitPoint> points;
    for (int i = 0; i < n; ++i) {
        const double t = from + (to - from) * i / (n - 1);
        points.push_back({t, u(t) + (noise > 0 ? gauss(random) : 0)});
    }
    return points;
}

TEST(Fits, StraightLineWithAndWithoutNoise)
{
    const auto exact = fitLine(curve(100, 110, 50, 0, [](double t) { return 0.25 * t - 20; }));
    ASSERT_TRUE(exact);
    EXPECT_NEAR(exact->slope, 0.25, 1e-12);
    // The intercept lies 100 before the first point, so an error in the slope is multiplied by 100
    // or more there; hence the wider tolerance than for the slope.
    EXPECT_NEAR(exact->intercept, -20, 1e-9) << "times far from 0 lose no digits";
    EXPECT_NEAR(exact->r2, 1, 1e-12);

    const auto noisy = fitLine(curve(0, 10, 1000, 0.02, [](double t) { return 0.1 * t + 1; }));
    // With 1000 points over 10 s and a noise of 0.02 the slope's standard error is about 0.0002,
    // so the tolerance is some nine times that.
    EXPECT_NEAR(noisy->slope, 0.1, 0.002);
    EXPECT_NEAR(noisy->intercept, 1, 0.01);
    EXPECT_GT(noisy->r2, 0.99);

    EXPECT_FALSE(fitLine({{1, 1}}));
    // Two points, but the spread of their times is 0, and the slope would be divided by it.
    EXPECT_FALSE(fitLine({{1, 1}, {1, 2}})) << "a single time has no slope";
}

TEST(Fits, ExponentialChargeAndDecayRecovered)
{
    const struct {
        const char* what;
        double uStart, uEnd, tau, from, to, noise;
        double tauTolerance, valueTolerance;
    } cases[] = {
        {"charging", 0.2, 2.3, 1.5, 0, 10, 0, 1e-6, 1e-6},
        {"decay", 2.4, 0.1, 0.8, 3, 6, 0, 1e-6, 1e-6},
        {"decay from late cursors", 2.0, 0.5, 30, 500, 560, 0, 1e-5, 1e-5},
        {"charging with noise", 0.0, 2.0, 2.0, 0, 12, 0.02, 0.03, 0.01},
        {"decay with noise, little of its course", 2.2, 0.3, 5.0, 1, 4, 0.005, 0.05, 0.05},
    };
    for (const auto& c : cases) {
        // uStart is the value at c.from, not at t = 0, so for the cursors at 500 and 560 the curve
        // still begins at 2.0 and runs for two time constants.
        const auto u = [&](double t) { return c.uEnd + (c.uStart - c.uEnd) * std::exp(-(t - c.from) / c.tau); };
        const auto fit = fitExponential(curve(c.from, c.to, 600, c.noise, u));
        ASSERT_TRUE(fit) << c.what;
        // Compared as a ratio, so the tolerance is a share of tau: 0.03 allows 0.06 at a tau of 2.
        EXPECT_NEAR(fit->tau / c.tau, 1, c.tauTolerance) << c.what;
        EXPECT_NEAR(fit->uStart, c.uStart, c.valueTolerance) << c.what;
        // The final value is extrapolated, so noise hits it harder. In the last case the points
        // end after 0.6 tau, when the curve is still at 0.3 + 1.9 * 0.549 = 1.34, far from its end
        // of 0.3.
        EXPECT_NEAR(fit->uEnd, c.uEnd, c.valueTolerance * (c.noise > 0 ? 3 : 1)) << c.what;
        // One time constant after the start. In the last case that is t = 6, beyond the last point
        // at 4, so the fit is also checked outside its data.
        EXPECT_NEAR(fit->at(c.from + c.tau), u(c.from + c.tau), 3 * c.valueTolerance + 0.01 * c.noise) << c.what;
        EXPECT_GT(fit->r2, c.noise > 0 ? 0.95 : 0.999999) << c.what;
    }
}

TEST(Fits, ExponentialRefusesWhatIsNone)
{
    EXPECT_FALSE(fitExponential(curve(0, 1, 50, 0, [](double) { return 1.0; }))) << "constant";
    // A straight line is what an exponential approaches as tau grows without limit, so no finite
    // tau fits it best.
    EXPECT_FALSE(fitExponential(curve(0, 1, 50, 0, [](double t) { return 2 * t; }))) << "a straight line";
    // Start, end and tau are three unknowns, which two points cannot settle.
    EXPECT_FALSE(fitExponential({{0, 1}, {1, 2}})) << "two points";
}

TEST(Fits, PointsBetweenTheCursorsInTheUnit)
{
    Recording r;
    for (int i = 0; i < 10; ++i) r.append(at(std::uint32_t(i * 100), i * 10));
    r.setOrigin(200);
    // The cursors count from the origin at 200, so 0 to 300 covers the samples stamped 200 to 500
    // with the raw values 20 to 50. The points' times are seconds from the same origin, hence 0.3
    // for the last.
    const auto points = fitPoints(r, 0, 0, 300, InputQuantity{});
    ASSERT_EQ(points.size(), 4u);
    EXPECT_DOUBLE_EQ(points[0].t, 0);
    EXPECT_DOUBLE_EQ(points[3].t, 0.3);
    EXPECT_DOUBLE_EQ(points[3].u, 50 * 2.5 / 255);
}

TEST(Runs, KeptNumberedRenamedAndBounded)
{
    // Room for two runs of 100 samples but not for three.
    RunList runs(250);
    EXPECT_EQ(runs.keep(sawtooth(100)), 0u);
    EXPECT_EQ(runs.keep(Recording()), 0u);
    EXPECT_EQ(runs.keep(sawtooth(100)), 0u);
    ASSERT_EQ(runs.size(), 2u) << "an empty sweep is no run";
    EXPECT_EQ(runs[0].name, "Lauf 1");
    // The empty recording between the two used up no number.
    EXPECT_EQ(runs[1].name, "Lauf 2");

    EXPECT_TRUE(runs.rename(0, "kalt"));
    EXPECT_FALSE(runs.rename(1, "kalt")) << "names tell runs apart in a file";
    EXPECT_FALSE(runs.rename(1, "  "));
    EXPECT_EQ(runs[1].name, "Lauf 2");

    // 200 + 100 passes 250, so one run goes and 200 samples remain. The one pushed out is "kalt",
    // the oldest, whatever its name.
    EXPECT_EQ(runs.keep(sawtooth(100)), 1u) << "the oldest run made room";
    EXPECT_EQ(runs[0].name, "Lauf 2");
    EXPECT_EQ(runs[1].name, "Lauf 3");
    EXPECT_LE(runs.samples(), 250u);

    runs.remove(0);
    // After the removal index 0 is the run that was at 1, "Lauf 3".
    runs.setShown(0, false);
    EXPECT_FALSE(runs[0].shown);
    runs.clear();
    runs.keep(sawtooth(10));
    EXPECT_EQ(runs[0].name, "Lauf 1");
}

TEST(Runs, ASweepKeptAsARunIsFoundByItsGeneration)
{
    RunList runs;
    Recording sweep = sawtooth(5);
    const std::uint64_t generation = sweep.generation();
    runs.keep(std::move(sweep));
    // Moving copies the generation, so until this call the moved-from sweep still carries the
    // number of the kept run. clear() gives it one of its own and puts it back into a known state.
    sweep.clear();
    EXPECT_NE(sweep.generation(), generation);
    ASSERT_TRUE(runs.withGeneration(generation));
    EXPECT_EQ(runs.withGeneration(generation)->size(), 5u);
    // A recording of its own never carries another's generation.
    EXPECT_FALSE(runs.withGeneration(sawtooth(5).generation()));
    EXPECT_FALSE(runs.withGeneration(sweep.generation()));
}

TEST(XyTrace, EachLineOnceWhateverTheDirectionAndANewRecordingStartsAgain)
{
    // `first` picks the pair of inputs: 0 fills A and B, 2 fills C and D.
    const auto point = [](std::uint32_t ms, int x, int y, int first = 0) {
        Sample s;
        s.ms = ms;
        s.setAnalog(first, x);
        s.setAnalog(first + 1, y);
        return s;
    };
    Recording r;
    XyTrace trace;
    // True means that the lines begin anew, which the first update reports even for an empty
    // recording.
    EXPECT_TRUE(trace.update(r));
    // Back and forth between two points, a pause on one, a long jump.
    for (auto [x, y] : {std::pair{10, 10}, {11, 12}, {10, 10}, {10, 10}, {11, 12}, {200, 40}})
        r.append(point(r.size(), x, y));
    EXPECT_FALSE(trace.update(r));
    // Six points but two lines: the way between (10, 10) and (11, 12) is taken three times and
    // counts once, and the pause on (10, 10) has no length.
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_EQ(trace.lines()[0].from, (XyTrace::Point{10, 10}));
    EXPECT_EQ(trace.lines()[0].to, (XyTrace::Point{11, 12}));
    EXPECT_EQ(trace.lines()[1].from, (XyTrace::Point{11, 12})); // the lower point (by y) first
    EXPECT_EQ(trace.lines()[1].to, (XyTrace::Point{200, 40}));
    // Growing: the lines from the last point on; the pair C/D joins on.
    r.append(point(9, 5, 7, 2));
    r.append(Sample{}); // no readings: no point
    r.append(point(11, 200, 40, 2));
    EXPECT_FALSE(trace.update(r));
    ASSERT_EQ(trace.lines().size(), 3u); // there and back: one line
    // The trace went from (200, 40) to (5, 7) and back; the line is stored from the lower point, 7
    // being less than 40, so both ways are the same line.
    EXPECT_EQ(trace.lines()[2].from, (XyTrace::Point{5, 7}));
    EXPECT_EQ(trace.lines()[2].to, (XyTrace::Point{200, 40}));
    r.clear();
    r.append(point(0, 1, 1));
    EXPECT_TRUE(trace.update(r));
    // A single point since the clear has no partner to draw a line from, and the lines of the old
    // samples are gone.
    EXPECT_TRUE(trace.lines().empty());
}

TEST(SensorUnits, ConversionAndTitles)
{
    const auto temperature = SensorUnit::throughPoints("Temperatur", "°C", 0.5, 0, 2.5, 100);
    ASSERT_TRUE(temperature);
    EXPECT_DOUBLE_EQ(temperature->factor, 50);
    EXPECT_DOUBLE_EQ(temperature->offset, -25);
    EXPECT_DOUBLE_EQ(temperature->valueOf(1.5), 50);
    EXPECT_EQ(temperature->title('A'), "A: Temperatur [°C]");
    EXPECT_EQ(SensorUnit{}.title('B'), "B [V]");
    EXPECT_TRUE(SensorUnit{}.isVolts());
    EXPECT_FALSE(SensorUnit::throughPoints("x", "y", 1, 0, 1, 5)) << "two points at one voltage";
}

TEST(SensorUnits, SettingsFileSectionOfTheirOwn)
{
    const auto file = std::filesystem::path(testing::TempDir()) / "sensor_units_TOVKUB.INI";
    {
        // A foreign section that the writer must leave alone. The stream is binary so that the CR
        // LF reaches the file as written, and the inner block closes it before the file is read.
        std::ofstream out(file, std::ios::binary);
        out << "[Schnittstellen]\r\nCom=2\r\n";
    }
    SensorUnits units;
    units[0] = *SensorUnit::throughPoints("Temperatur", "°C", 0, -10, 2.5, 40);
    units[2] = {"Licht", "lx", 400, 0};
    ASSERT_TRUE(writeSensorUnits(file, units));
    // Exact equality of the doubles holds because factors and offsets such as 20, -10 and 400 fit
    // into ten digits. Inputs B and D come back as their defaults.
    EXPECT_EQ(readSensorUnits(file), units);

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(bytes.rfind("[Schnittstellen]\r\nCom=2\r\n", 0), 0u) << "the rest of the file stays";
    // The literal is split because "\xB0C" would be read as one longer hex escape.
    EXPECT_NE(bytes.find("EinheitA=\xB0"
                         "C"),
              std::string::npos)
        << "Windows-1252 in the file";
    EXPECT_NE(bytes.find("FaktorA=20"), std::string::npos);

    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the next line reads it.
    std::ofstream(file, std::ios::binary) << "[Sensoren]\r\nNameB=Druck\r\nFaktorB=0\r\nFaktorC=abc\r\n";
    // The name "Druck" is not taken over either: a bad factor discards the whole input.
    EXPECT_EQ(readSensorUnits(file), SensorUnits{}) << "a factor of 0 or no number: volts";
}

TEST(StartCondition, RisingAndFallingCrossingsWithTheStretchBefore)
{
    // The level itself counts as reached from either side: 127 arms a rising watch and 128 fires
    // it, and 128 fires a falling one. In the last case the readings are below the level from the
    // beginning, so the watch is never armed.
    const struct {
        StartCondition::Edge edge;
        std::vector<int> values;
        int triggerAt; // index of the trigger sample, -1 for none
    } cases[] = {
        {StartCondition::Edge::Rising, {50, 100, 127, 128, 200}, 3},
        {StartCondition::Edge::Rising, {200, 180, 130, 100, 140}, 4}, // above at first: waits to be below
        {StartCondition::Edge::Falling, {200, 150, 128, 90}, 2},
        {StartCondition::Edge::Falling, {100, 90, 80}, -1},
    };
    for (const auto& c : cases) {
        // Input A, level 128, and 15 ms kept before the trigger.
        TriggerWatch watch({0, 128, c.edge, 15});
        int fired = -1;
        // Feeding goes on after the trigger, when feed() returns false and keeps nothing, so the
        // later samples must not show up in the recording.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            if (watch.feed(at(std::uint32_t(1000 + i * 10), c.values[i])) && fired < 0) fired = int(i);
        EXPECT_EQ(fired, c.triggerAt);
        if (fired < 0) continue;
        const Recording r = watch.takeRecording();
        // In the first case the trigger is stamped 1030. The sample at 1020 is 10 ms older and
        // stays; the one at 1010 is 20 ms older, more than the 15, and was dropped.
        EXPECT_EQ(r.origin(), 1000u + fired * 10);
        ASSERT_GE(r.size(), 2u);
        EXPECT_EQ(r.timeOf(r.samples().back()), 0);
        EXPECT_EQ(r.timeOf(r.samples().front()), -10) << "15 ms before: one sample of the 10 ms ticks";
    }
}

} // namespace
