/*
 * Feeds argument lists to parseRecordOptions and compares the RecordOptions it returns, either
 * field by field or by the error text. A good command line leaves error empty; a bad one is told
 * apart by that German sentence alone, so the tests pin its exact wording. The tests share no
 * state, and their order does not matter.
 */
#include "tovk/measurement/link_budget.h"
#include "tovk/record/record_options.h"

#include <gtest/gtest.h>

namespace {

using tovk::parseRecordOptions;
using tovk::RecordOptions;

TEST(RecordOptions, DefaultsAllFourAnalogInputsAsFastAsTheLineAllowsToStandardOutput)
{
    const RecordOptions o = parseRecordOptions({});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.link, RecordOptions::Link::FromSettings);
    EXPECT_EQ(o.inputs, (std::vector<int>{0, 1, 2, 3}));
    // An empty optional means no schedule and no end, as in RecordPlan; the check is for presence,
    // not for a value of 0.
    EXPECT_FALSE(o.intervalMs);
    EXPECT_FALSE(o.seconds);
    EXPECT_EQ(o.output, "-");
    EXPECT_FALSE(o.decimalComma);
}

TEST(RecordOptions, AFullCommandLine)
{
    // Mixes both spellings, "--inputs=e,a" and "--port com2". Lower case is accepted, and the
    // inputs come back in channel order: "e,a" gives {0, kInputE}.
    const RecordOptions o = parseRecordOptions({"--port", "com2", "--inputs=e,a", "--rate", "12.5", "--seconds", "60",
                                                "--output", "messung.csv", "--decimal-comma", "--settings", "x.ini"});
    // Has to be fatal: the optionals dereferenced below may be empty after an error.
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.link, RecordOptions::Link::Port);
    EXPECT_EQ(o.port, "COM2");
    EXPECT_EQ(o.inputs, (std::vector<int>{0, tovk::kInputE}));
    // The rate becomes an interval: 1000 ms / 12.5 = 80 ms.
    EXPECT_DOUBLE_EQ(*o.intervalMs, 80.0);
    EXPECT_EQ(*o.seconds, 60u);
    EXPECT_EQ(o.output, "messung.csv");
    EXPECT_TRUE(o.decimalComma);
    EXPECT_EQ(o.settingsFile->string(), "x.ini");
    EXPECT_DOUBLE_EQ(*parseRecordOptions({"--interval", "250"}).intervalMs, 250.0);
    EXPECT_FALSE(o.overwrite);
    EXPECT_TRUE(parseRecordOptions({"--overwrite"}).overwrite);
}

// The program writes rates with a comma; both marks are taken back.
TEST(RecordOptions, NumbersTakeAPointOrAComma)
{
    EXPECT_DOUBLE_EQ(*parseRecordOptions({"--rate", "72,7"}).rateHz, 72.7);
    EXPECT_DOUBLE_EQ(*parseRecordOptions({"--rate", "72.7"}).rateHz, 72.7);
    EXPECT_DOUBLE_EQ(*parseRecordOptions({"--interval=13,75"}).intervalMs, 13.75);
    // With both marks present one would have to be a thousands separator, so the number is refused
    // rather than read as 1000.5 or 1.0005.
    EXPECT_EQ(parseRecordOptions({"--rate", "1,000.5"}).error,
              "Zu --rate gehört eine Zahl größer als 0, nicht 1,000.5.");
    EXPECT_EQ(parseRecordOptions({"--rate", "7,2,7"}).error, "Zu --rate gehört eine Zahl größer als 0, nicht 7,2,7.");
}

TEST(RecordOptions, BadCommandLinesSayWhatIsWrong)
{
    // Each entry makes one mistake. 4000001 is just past the limit: 4000000 s are 4000000000 ms,
    // which a 32-bit count of milliseconds still holds (up to 4294967295).
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--simulate", "--port", "COM1"}, "Nur eine der Angaben --simulate und --port ist erlaubt."},
        {{"--port", "COM5"}, "Unbekannte Schnittstelle COM5 (COM1 bis COM4)."},
        {{"--inputs", "A,A"}, "Zu --inputs gehören die Eingänge A bis E, je einmal, durch Kommas getrennt, nicht A,A."},
        {{"--inputs", "F"}, "Zu --inputs gehören die Eingänge A bis E, je einmal, durch Kommas getrennt, nicht F."},
        {{"--inputs", "A,"}, "Zu --inputs gehören die Eingänge A bis E, je einmal, durch Kommas getrennt, nicht A,."},
        {{"--interval", "10", "--rate", "5"}, "Nur eine der Angaben --interval und --rate ist erlaubt."},
        {{"--rate", "0"}, "Zu --rate gehört eine Zahl größer als 0, nicht 0."},
        {{"--interval", "zehn"}, "Zu --interval gehört eine Zahl größer als 0, nicht zehn."},
        {{"--seconds", "1.5"}, "Zu --seconds gehört eine ganze Zahl von 1 bis 4000000, nicht 1.5."},
        {{"--seconds", "4000001"}, "Zu --seconds gehört eine ganze Zahl von 1 bis 4000000, nicht 4000001."},
        {{"--seconds"}, "Zu --seconds fehlt der Wert."},
        {{"--decimal-comma=1"}, "Zu --decimal-comma gehört kein Wert."},
        {{"--overwrite=ja"}, "Zu --overwrite gehört kein Wert."},
        {{"messung.csv"}, "Unbekannte Angabe messung.csv."},
    };
    for (const auto& c : cases) EXPECT_EQ(parseRecordOptions(c.args).error, c.error) << c.args.front();
}

} // namespace
