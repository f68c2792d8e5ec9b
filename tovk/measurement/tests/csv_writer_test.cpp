// The CSV of the recorders and tovk-record, read back as a spreadsheet
// would: byte order mark, header with units, time from 0, volts.

#include "tovk/measurement/csv_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tovk;

// Fills the inputs from A upward, raw[i] for input i. The list may hold at most four values, the
// size of the sample's array; inputs beyond its end stay marked as not read.
Sample analogSample(std::uint32_t ms, std::vector<int> raw)
{
    Sample s;
    s.ms = ms;
    for (std::size_t i = 0; i < raw.size(); ++i) s.setAnalog(int(i), raw[i]);
    return s;
}

// Splits at CR LF without regard to quotes, so it suits only texts whose cells hold no line
// breaks. Whatever follows the last CR LF fails the check below.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        out.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return out;
}

TEST(CsvWriter, HeaderWithUnitsAndValuesInEitherFormat)
{
    Recording recording;
    recording.append(analogSample(0, {0, 255}));
    recording.append(analogSample(1250, {128, 51}));

    struct Case {
        CsvFormat format;
        std::vector<std::string> expected;
    } cases[] = {
        {CsvFormat{}, {"Zeit [s],A [V],A [roh],B [V],B [roh]", "0.000,0.000,0,2.500,255", "1.250,1.255,128,0.500,51"}},
        {CsvFormat::german(),
         {"Zeit [s];A [V];A [roh];B [V];B [roh]", "0,000;0,000;0;2,500;255", "1,250;1,255;128;0,500;51"}},
    };
    // Expected volts: 255 is full scale, 51 is a fifth of it and gives 0.500, and 128 * 2.5 / 255
    // = 1.2549 rounds to 1.255.
    for (const Case& c : cases) {
        const std::string text = recordingCsv(recording, c.format, CsvColumns::analogInputs(0b0011), false);
        // The mark takes three bytes and is cut off before the lines are compared, as it would
        // otherwise stick to the first title.
        ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(lines(text.substr(3)), c.expected);
    }
}

TEST(CsvWriter, TenBitSettingConvertsWithTheFinerScale)
{
    Recording recording;
    // B and C are read with value 0, but the mask 0b1001 asks for A and D alone, so neither may
    // appear in the rows. For D, 100 * 2.5 / 1023 gives 0.2444.
    recording.append(analogSample(0, {255, 0, 0, 100}));
    const auto rows = lines(recordingCsv(recording, CsvFormat{}, CsvColumns::analogInputs(0b1001), true).substr(3));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Zeit [s],A [V],A [roh],D [V],D [roh]");
    // 255 of 1023 is a quarter of 2.5 V.
    EXPECT_EQ(rows[1], "0.000,0.6232,255,0.2444,100");
}

TEST(CsvWriter, LogicLevelsWallClockAndMissingValues)
{
    std::string text;
    CsvColumns columns;
    columns.analog = 0b0001;
    columns.digitalNumber = true;
    columns.digitalLevels = true;
    columns.wallClock = true;
    CsvWriter writer(CsvFormat::german(), columns, false, [&text](std::string_view line) {
        text += line;
        return true;
    });
    // Input A is selected as a column but never set here, so its volts and raw cells stay empty.
    // The pattern 1010 reads 10 as a number, and as levels from bit 0 upward 0, 1, 0, 1.
    Sample digitalOnly;
    digitalOnly.ms = 20;
    digitalOnly.setDigital(0b1010);
    ASSERT_TRUE(writer.writeHeader());
    ASSERT_TRUE(writer.writeRow(digitalOnly, "2026-12-25T04:00:00.020+01:00"));
    EXPECT_EQ(
        lines(text.substr(3)),
        (std::vector<std::string>{"Zeit [s];Uhrzeit;A [V];A [roh];E [roh];Eingang 0;Eingang 1;Eingang 2;Eingang 3",
                                  "0,020;2026-12-25T04:00:00.020+01:00;;;10;0;1;0;1"}));
}

TEST(CsvWriter, EachRowReachesTheSinkWhole)
{
    // One entry per sink call: two entries prove that the header and the row each arrive in a
    // single piece, line end included.
    std::vector<std::string> handed;
    CsvWriter writer(CsvFormat{}, CsvColumns::analogInputs(1), false, [&handed](std::string_view line) {
        handed.emplace_back(line);
        return true;
    });
    EXPECT_TRUE(writer.writeHeader());
    EXPECT_TRUE(writer.writeRow(analogSample(5, {7})));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1], "0.005,0.069,7\r\n");
}

TEST(CsvWriter, NoteCellIsQuotedWhenItHoldsTheSeparator)
{
    std::string text;
    CsvWriter writer(CsvFormat{}, CsvColumns::analogInputs(1), false, [&text](std::string_view line) {
        text += line;
        return true;
    });
    // The comma forces the quoting, and each inner quote comes out doubled.
    EXPECT_TRUE(writer.writeHeader("eins, \"zwei\""));
    EXPECT_EQ(lines(text.substr(3)).front(), "\"eins, \"\"zwei\"\"\"");
}

TEST(Recording, BeyondTheBoundTheOldestAreDroppedAndTheExportSaysSo)
{
    // Five samples meet a bound of three, so those at 0 and 100 ms fall out and the one at 200 ms
    // becomes the first.
    Recording recording(3);
    for (std::uint32_t ms = 0; ms < 5; ++ms) recording.append(analogSample(ms * 100, {int(ms)}));
    ASSERT_EQ(recording.samples().size(), 3u);
    EXPECT_EQ(recording.dropped(), 2u);
    EXPECT_EQ(recording.samples().front().ms, 200u);

    const auto rows = lines(recordingCsv(recording, CsvFormat{}, CsvColumns::analogInputs(1), false).substr(3));
    // The note, the header row and three samples. The note holds no comma and therefore stands
    // unquoted.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "Hinweis: Die ältesten 2 Messwerte fehlen (Speichergrenze 3 Messwerte).");
    EXPECT_EQ(rows[1], "Zeit [s],A [V],A [roh]");
    EXPECT_EQ(rows[2], "0.200,0.020,2"); // times stay those since the start

    // Clearing also resets the dropped count, so the note disappears with the samples.
    recording.clear();
    EXPECT_TRUE(recording.empty());
    EXPECT_EQ(droppedSamplesNote(recording), "");
}

} // namespace
