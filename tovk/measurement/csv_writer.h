#pragma once

#include "tovk/measurement/recording.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

    static CsvColumns analogInputs(std::uint8_t inputs) { return {inputs, false, false, false}; }
    static CsvColumns logicLevels() { return {0, false, true, false}; }
};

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
    [[nodiscard]] bool writeRow(const Sample& sample, std::string_view wallClock = {});

    std::string headerRow() const;
    std::string row(const Sample& sample, std::string_view wallClock = {}) const;
    // The row of `sample` with its CR LF, appended to `text`: the one place
    // that says what a row holds, and cheap enough to stream a day of rows.
    void appendRow(std::string& text, const Sample& sample, std::string_view wallClock = {}) const;

private:
    void appendNumber(std::string& text, double value, int decimals) const;
    std::string cell(std::string_view text) const;

    CsvFormat format_;
    CsvColumns columns_;
    bool tenBit_;
    Sink sink_;
};

// A whole recording as CSV text; when samples were dropped, the note line
// says how many.
std::string recordingCsv(const Recording& recording, CsvFormat format, CsvColumns columns, bool tenBit);

// The note for a recording that lost its oldest samples; empty when none.
std::string droppedSamplesNote(const Recording& recording);

} // namespace tovk
