#pragma once

#include "tovk/measurement/recording.h"
#include "tovk/measurement/sensor_unit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// Separator and decimal mark of the CSV. German spreadsheets read ";" and
// ",", the others "," and ".".
struct CsvFormat {
    char separator = ',';
    char decimalMark = '.';

    static CsvFormat german() { return {';', ','}; }
    bool operator==(const CsvFormat&) const = default;
};

// The columns of a CSV of samples, after "Zeit [s]".
struct CsvColumns {
    std::uint8_t analog = 0;    // bits 0..3: inputs A..D, each as "A [V]" and "A [roh]"
    bool digitalNumber = false; // "E [roh]": the digital inputs as one number 0..15
    bool digitalLevels = false; // "Eingang 0" … "Eingang 3": each input 0 or 1
    bool wallClock = false;     // "Uhrzeit" (ISO 8601), right after the time
    bool programMarks = false;  // "Programm": the program's marks at the row, the last column

    static CsvColumns analogInputs(std::uint8_t inputs) { return {inputs, false, false, false}; }
    static CsvColumns logicLevels() { return {0, false, true, false}; }
};

// A fit drawn between two cursors, as the CSV head keeps it. Values:
// a line slope, intercept, R²; an exponential U0, U∞, τ [s], R².
struct CsvFit {
    enum class Kind { Line, Exponential };
    Kind kind = Kind::Line;
    std::string run; // the run it was fitted to; empty without runs
    int input = 0;   // A..D as 0..3
    double fromS = 0, toS = 0;
    std::vector<double> values;
    bool operator==(const CsvFit&) const = default;
};

// What a measurement file says about itself before its header row, so that
// tovk can open it again as it was. Written only where it holds something:
// a CSV of a recorder without runs, units or fits keeps its plain form.
//
// Each line is one row of cells, the first naming what it holds:
//   Schreiber;Zeit-Schreiber             the recorder that wrote the file
//   Sensor;A;Temperatur;°C;40;-10        input, name, unit, factor, offset:
//                                        value = factor · volts + offset
//   Lauf;Lauf 1                          one line per run, in file order
//   Gerade;Lauf 1;A;0.5;2;…              run, input, from [s], to [s],
//   Exponentiell;Lauf 1;A;0.5;2;…        then the fit's values (above)
// With runs the header row has a column "Lauf" after "Zeit [s]" and each
// row names its run; the rows of one run stand together, runs in the order
// of their lines. An input with a unit gets a column "A: Temperatur [°C]"
// after "A [roh]". Numbers in the head have up to ten significant digits;
// the decimal mark is the file's.
struct CsvHead {
    std::string recorder;
    SensorUnits units;
    std::vector<std::string> runs;
    std::vector<CsvFit> fits;
    bool operator==(const CsvHead&) const = default;
};

// The "Programm" cell of the row of the sample at `ms` whose previous
// sample was at `previousMs` (INT64_MIN for the first row): the program's
// marks that fell after the previous sample, up to this one; empty for none.
// Times are the samples' own.
using ProgramMarkCell = std::function<std::string(std::int64_t previousMs, std::uint32_t ms)>;

// Writes samples as CSV lines, each handed to the sink whole with its CR LF,
// so that a sink that flushes per line leaves only complete rows behind.
// The text is UTF-8 and starts with a byte order mark, for spreadsheets to
// read the umlauts. The time is in seconds since the recording began, the
// analog inputs in volts as the meters convert them (the 10-bit setting
// included) and raw. A value that a sample lacks stays an empty cell.
class CsvWriter {
public:
    using Sink = std::function<bool(std::string_view line)>;

    CsvWriter(CsvFormat format, CsvColumns columns, bool tenBit, Sink sink);

    // The byte order mark, a note line when `note` is not empty (for one,
    // that the oldest samples were dropped) and the header row.
    [[nodiscard]] bool writeHeader(std::string_view note = {});
    [[nodiscard]] bool writeRow(const Sample& sample, std::string_view wallClock = {},
                                std::string_view programMark = {});

    std::string headerRow() const;
    std::string row(const Sample& sample, std::string_view wallClock = {}, std::string_view programMark = {}) const;
    // The row of `sample` with its CR LF, appended to `text`: the one place
    // that says what a row holds, and cheap enough to stream a day of rows.
    void appendRow(std::string& text, const Sample& sample, std::string_view wallClock = {},
                   std::string_view programMark = {}) const;

    // The head lines that writeHeader puts before the header row, and the
    // columns they add.
    void setHead(CsvHead head) { head_ = std::move(head); }
    std::string headLines() const;
    // The run the rows written from now on belong to ("Lauf" column).
    void setRun(std::string name) { run_ = std::move(name); }
    // The moment that counts as t = 0 (a triggered sweep's); samples
    // before it get negative times.
    void setTimeOrigin(std::uint32_t ms) { origin_ = ms; }

private:
    void appendNumber(std::string& text, double value, int decimals) const;
    std::string cell(std::string_view text) const;
    std::string headNumber(double value) const;
    std::string unitValue(double value) const;
    bool hasUnitColumn(int input) const;

    CsvFormat format_;
    CsvColumns columns_;
    bool tenBit_;
    Sink sink_;
    CsvHead head_;
    std::string run_;
    std::uint32_t origin_ = 0;
};

// A whole recording as CSV text; when samples were dropped, the note line
// says how many.
std::string recordingCsv(const Recording& recording, CsvFormat format, CsvColumns columns, bool tenBit);

// The note for a recording that lost its oldest samples; empty when none.
std::string droppedSamplesNote(const Recording& recording);

} // namespace tovk
