// A measurement written as CSV and read back: runs, units, fits and
// triggered times survive, the bytes of a second write are those of the
// first, and a file that is not one of ours is refused with a reason.

#include "tovk/measurement/measurement_csv.h"

#include <gtest/gtest.h>

namespace {

using namespace tovk;

// Sets inputs 0 and 1 only; the other analog inputs and the digital ones stay unread, so `present`
// differs from that of a full sample.
Sample analog(std::uint32_t ms, int a, int b)
{
    Sample s;
    s.ms = ms;
    s.setAnalog(0, a);
    s.setAnalog(1, b);
    return s;
}

// Shared by the round trip and by TheFormItTakes, whose expected text is spelled out byte for
// byte: a changed name, number or sample here must be changed there as well.
Measurement twoRunsWithUnitsAndFits(CsvFormat format)
{
    Measurement m;
    m.format = format;
    m.columns = CsvColumns::analogInputs(0b0011);
    m.head.recorder = "Zeit-Schreiber";
    // The two points are 0 V at -10 °C and 2.5 V at 40 °C. That makes 50 °C over 2.5 V, the slope
    // 20 and offset -10 that the German head prints as "20;-10".
    m.head.units[0] = *SensorUnit::throughPoints("Temperatur", "°C", 0, -10, 2.5, 40);
    // The second name holds the German separator and quotes, so it has to be quoted wherever it
    // appears: in the run list, in its fit and in its rows.
    m.head.runs = {"Lauf 1", "warm; mit \"Deckel\""};
    // The first value has twelve decimals, more than the nine digits the head writes; the round
    // trip therefore compares it within 1e-9 and not exactly.
    m.head.fits.push_back({CsvFit::Kind::Line, "Lauf 1", 0, 0.5, 2, {0.123456789012, -3, 0.99}});
    m.head.fits.push_back({CsvFit::Kind::Exponential, "warm; mit \"Deckel\"", 1, 0, 1.25, {0.2, 2.3, 1.5e-5, 1}});
    Recording first;
    for (std::uint32_t i = 0; i < 5; ++i) first.append(analog(i * 250, int(i * 50), 255 - int(i)));
    Recording second;
    second.append(analog(0, 7, 8));
    Sample bOnly;
    bOnly.ms = 500;
    bOnly.setAnalog(1, 9);
    second.append(bOnly); // A was not read: its cells stay empty
    second.append(analog(1000, 10, 11));
    // Times are written relative to the origin: the samples at 0, 500 and 1000 ms come out as
    // -0,500, 0,000 and 0,500.
    second.setOrigin(500); // started on a condition, half a second before it
    m.recordings = {first, second};
    return m;
}

// Compares field by field, so that a failure names the sample and the field. `present` is among
// them because an input that was not read must not come back as a reading of 0.
void expectSameSamples(const Recording& a, const Recording& b)
{
    // Ends only this helper when the lengths differ, before the loop could index past the shorter
    // recording; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.origin(), b.origin());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.samples()[i].ms, b.samples()[i].ms) << i;
        EXPECT_EQ(a.samples()[i].present, b.samples()[i].present) << i;
        EXPECT_EQ(a.samples()[i].analog, b.samples()[i].analog) << i;
        EXPECT_EQ(a.samples()[i].digital, b.samples()[i].digital) << i;
    }
}

TEST(MeasurementCsv, RunsUnitsAndFitsRoundTripToTheSameBytes)
{
    // The reader is given no format: it has to find separator and decimal sign in the text itself,
    // which the comparison with `format` checks.
    for (CsvFormat format : {CsvFormat{}, CsvFormat::german()}) {
        const Measurement written = twoRunsWithUnitsAndFits(format);
        const std::string text = measurementCsv(written);
        const MeasurementRead read = readMeasurement(text);
        ASSERT_TRUE(read.ok) << read.error << "\n" << text;
        EXPECT_EQ(read.measurement.format, format);
        EXPECT_EQ(read.measurement.head.recorder, "Zeit-Schreiber");
        EXPECT_EQ(read.measurement.head.runs, written.head.runs);
        EXPECT_EQ(read.measurement.head.units[0].unit, "°C");
        EXPECT_NEAR(read.measurement.head.fits[0].values[0], 0.123456789, 1e-9);
        ASSERT_EQ(read.measurement.recordings.size(), 2u);
        expectSameSamples(read.measurement.recordings[0], written.recordings[0]);
        expectSameSamples(read.measurement.recordings[1], written.recordings[1]);
        // Byte equality covers what the single checks leave out, such as the second fit and the
        // slope and offset of the unit.
        EXPECT_EQ(measurementCsv(read.measurement), text);
    }
}

TEST(MeasurementCsv, TheFormItTakes)
{
    const std::string text = measurementCsv(twoRunsWithUnitsAndFits(CsvFormat::german()));
    // Starts with the UTF-8 byte order mark and ends after the first row, so only the head and one
    // row are pinned as a block; rows of the second run are searched for below.
    const std::string expected = "\xEF\xBB\xBF"
                                 "Schreiber;Zeit-Schreiber\r\n"
                                 "Sensor;A;Temperatur;°C;20;-10\r\n"
                                 "Lauf;Lauf 1\r\n"
                                 "Lauf;\"warm; mit \"\"Deckel\"\"\"\r\n"
                                 "Gerade;Lauf 1;A;0,5;2;0,123456789;-3;0,99\r\n"
                                 "Exponentiell;\"warm; mit \"\"Deckel\"\"\";B;0;1,25;0,2;2,3;1,5e-05;1\r\n"
                                 "Zeit [s];Lauf;A [V];A [roh];A: Temperatur [°C];B [V];B [roh]\r\n"
                                 "0,000;Lauf 1;0,000;0;-10;2,500;255\r\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // Raw 7 of 255 over 2.5 V is 0.0686 V, printed as 0,069. The temperature is worked out from
    // the unrounded volts: 20 * 0.0686275 - 10 = -8.62745.
    EXPECT_NE(text.find("\r\n-0,500;\"warm; mit \"\"Deckel\"\"\";0,069;7;-8,62745;0,078;8\r\n"), std::string::npos)
        << "a triggered run begins before 0:\n"
        << text;
    // The sample with B alone leaves three cells empty, the volts, raw value and temperature of A;
    // its 500 ms less the origin of 500 give 0,000.
    EXPECT_NE(text.find("\r\n0,000;\"warm; mit \"\"Deckel\"\"\";;;;0,088;9\r\n"), std::string::npos);
}

TEST(MeasurementCsv, PlainExportsAndTovkRecordFilesOpenToo)
{
    // What a recorder exported before runs and units, with a note, and what
    // tovk-record writes (wall clock, digital inputs as a number).
    Recording recording(3);
    // The recording holds three samples, so five appended ones push out the two oldest. This is
    // where the 2 in the note and the size of 3 below come from.
    for (std::uint32_t i = 0; i < 5; ++i) recording.append(analog(i * 10, int(i), int(i)));
    const std::string plain = recordingCsv(recording, CsvFormat{}, CsvColumns::analogInputs(0b0001), true);
    const MeasurementRead read = readMeasurement(plain);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.measurement.tenBit) << "four decimals of volts";
    // `rfind` from position 0 tests for a prefix; the rest of the note's wording is left open.
    EXPECT_EQ(read.measurement.note.rfind("Hinweis: Die ältesten 2 Messwerte", 0), 0u);
    EXPECT_EQ(read.measurement.recordings.at(0).size(), 3u);
    EXPECT_EQ(measurementCsv(read.measurement), plain);

    // The second row has empty cells for B but a value for E, so one row mixes an unread input
    // with a read one. The wall clock has to survive too, since the second write is compared with
    // this text.
    const std::string recorded = "\xEF\xBB\xBF"
                                 "Zeit [s];Uhrzeit;B [V];B [roh];E [roh]\r\n"
                                 "0,000;2027-01-02T10:00:00.000+01:00;1,000;102;5\r\n"
                                 "0,100;2027-01-02T10:00:00.100+01:00;;;15\r\n";
    const MeasurementRead fromRecord = readMeasurement(recorded);
    ASSERT_TRUE(fromRecord.ok) << fromRecord.error;
    const auto& samples = fromRecord.measurement.recordings[0].samples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[1].ms, 100u);
    EXPECT_FALSE(samples[1].hasAnalog(1));
    EXPECT_EQ(samples[1].digital, 15);
    EXPECT_EQ(measurementCsv(fromRecord.measurement), recorded);

    const std::string logger = "\xEF\xBB\xBF"
                               "Zeit [s],Eingang 0,Eingang 1,Eingang 2,Eingang 3\r\n"
                               "1.250,1,0,1,1\r\n";
    const MeasurementRead fromLogger = readMeasurement(logger);
    ASSERT_TRUE(fromLogger.ok) << fromLogger.error;
    // Eingang 0 is the lowest bit: the cells 1,0,1,1 give 1 + 4 + 8 = 13, which is 0b1101.
    EXPECT_EQ(fromLogger.measurement.recordings[0].samples()[0].digital, 0b1101);
    EXPECT_EQ(measurementCsv(fromLogger.measurement), logger);
}

TEST(MeasurementCsv, TheProgramsMarksAreALastColumnThatReadsBack)
{
    // As the time recorder writes it beside a run: marks with the
    // separator and quotes in them, two in one row, rows without.
    const std::string written = "\xEF\xBB\xBF"
                                "Zeit [s];A [V];A [roh];Programm\r\n"
                                "0,000;0,000;0;0: PROGRAMM\r\n"
                                "0,250;0,490;50;\r\n"
                                "0,500;0,980;100;\"1: Schreibe \"\"a;b\"\"\"\r\n"
                                "0,750;1,471;150;2: Ausgang 0 = I | Ausgänge OOOI\r\n"
                                "1,000;;;Programmende\r\n";
    const MeasurementRead read = readMeasurement(written);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.measurement.columns.programMarks);
    // One entry per row, empty where the row has no mark, so that an index here is also a row
    // index. Two marks in one row stay a single string joined by " | ".
    EXPECT_EQ(read.measurement.programMarks,
              (std::vector<std::string>{"0: PROGRAMM", "", "1: Schreibe \"a;b\"", "2: Ausgang 0 = I | Ausgänge OOOI",
                                        "Programmende"}));
    EXPECT_EQ(read.measurement.recordings.at(0).samples()[3].analog[0], 150);
    EXPECT_EQ(measurementCsv(read.measurement), written);

    // Anywhere but last it is not a column of ours.
    const MeasurementRead misplaced = readMeasurement("Zeit [s];Programm;A [V];A [roh]\r\n0,000;;0,000;0\r\n");
    EXPECT_FALSE(misplaced.ok);
}

TEST(MeasurementCsv, FilesThatAreNotOursOrDamagedSayWhy)
{
    // Line numbers in the messages count from 1 and include the head: in a file without head
    // entries the first row is Zeile 2, and one "Lauf" line makes it Zeile 3.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Name;Alter\r\nAnna;12\r\n", "Die Datei ist keine Messung von Tovik: Die Kopfzeile mit „Zeit [s]“ fehlt."},
        {"Zeit [s];Temperatur\r\n0,000;12\r\n",
         "Die Datei ist keine Messung von Tovik: Die Spalten der Kopfzeile sind unbekannt."},
        {"Zeit [s];A [roh];A [V]\r\n0,000;0;0,000\r\n",
         "Die Datei ist keine Messung von Tovik: Die Spalten der Kopfzeile sind unbekannt."},
        {"Versuch;3\r\nZeit [s];A [V];A [roh]\r\n", "Die Datei ist keine Messung von Tovik: Zeile 1 ist unbekannt."},
        {"Zeit [s];A [V];A [roh]\r\n0,000;0,000;0\r\n0,010;0,000;300\r\n",
         "Die Messung ist beschädigt: Zeile 3 hat einen falschen Messwert."},
        {"Zeit [s];A [V];A [roh]\r\n0,100;0,000;0\r\n0,050;0,000;0\r\n",
         "Die Messung ist beschädigt: Zeile 3 geht in der Zeit zurück."},
        {"Zeit [s];A [V];A [roh]\r\nx;0,000;0\r\n", "Die Messung ist beschädigt: Zeile 2 hat keine Zeit."},
        {"Zeit [s];A [V];A [roh]\r\n0,000;0,000;0;7\r\n", "Die Messung ist beschädigt: Zeile 2 hat zu viele Spalten."},
        {"Zeit [s];A [V];A [roh]\r\n0,000;0,000\r\n", "Die Messung ist beschädigt: Zeile 2 ist nicht lesbar."},
        {"Lauf;eins\r\nZeit [s];Lauf;A [V];A [roh]\r\n0,000;zwei;0,000;0\r\n",
         "Die Messung ist beschädigt: Zeile 3 nennt einen Lauf, der nicht im Kopf steht."},
        {"\x89PNG\r\n\x1a\n", "Die Datei ist keine Messung von Tovik: Die Kopfzeile mit „Zeit [s]“ fehlt."},
        {"", "Die Datei ist keine Messung von Tovik: Die Kopfzeile mit „Zeit [s]“ fehlt."},
    };
    for (const auto& c : cases) {
        const MeasurementRead read = readMeasurement(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        // The whole message is compared, so rewording one in the reader means changing it here
        // too.
        EXPECT_EQ(read.error, c.error) << c.text;
    }
}

TEST(MeasurementCsv, ProgressAndCancelWhileReading)
{
    Measurement m;
    m.columns = CsvColumns::analogInputs(0b0001);
    Recording r;
    // Enough rows for at least three progress calls; `i % 256` keeps the raw value within the 0 to
    // 255 that the reader accepts.
    for (std::uint32_t i = 0; i < 200'000; ++i) r.append(analog(i * 10, int(i % 256), 0));
    m.recordings = {r};
    const std::string text = measurementCsv(m);
    std::size_t calls = 0, lastDone = 0;
    const MeasurementRead read = readMeasurement(text, [&](std::size_t done, std::size_t total) {
        // The total leaves out the three bytes of the byte order mark.
        EXPECT_EQ(total, text.size() - 3);
        EXPECT_GT(done, lastDone);
        lastDone = done;
        ++calls;
        return true;
    });
    EXPECT_TRUE(read.ok);
    EXPECT_GE(calls, 3u);
    // A callback that returns false stops the reading. The result is then not ok but carries no
    // error text, which tells a cancelled read from a damaged file.
    const MeasurementRead cancelled = readMeasurement(text, [](std::size_t, std::size_t) { return false; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.error.empty());
}

} // namespace
