/*
 * Turns samples into CSV text and hands each finished line to the sink in one call, passing the
 * sink's verdict back to the caller. The header row and the sample rows walk the same column flags
 * in the same order, so a column added to one must be added to the other at the same place, or
 * cells shift against their titles. writeHeader has to run before any writeRow, since it alone
 * puts out the byte order mark. Exporting a whole recording uses the same writer with a sink that
 * appends to a string.
 */
#include "tovk/measurement/csv_writer.h"

#include "tovk/measurement/input_volts.h"

#include <charconv>

namespace tovk {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kInputNames[4] = {'A', 'B', 'C', 'D'};
} // namespace

CsvWriter::CsvWriter(CsvFormat format, CsvColumns columns, bool tenBit, Sink sink)
    : format_(format), columns_(columns), tenBit_(tenBit), sink_(std::move(sink))
{}

bool CsvWriter::writeHeader(std::string_view note)
{
    std::string lines(kByteOrderMark);
    // The note goes through cell() because its text may hold the separator; it has a line of its
    // own in front of the header row.
    if (!note.empty()) lines += cell(note) + std::string(kLineEnd);
    lines += headerRow();
    return sink_(lines);
}

bool CsvWriter::writeRow(const Sample& sample, std::string_view wallClock)
{
    return sink_(row(sample, wallClock));
}

std::string CsvWriter::headerRow() const
{
    std::string line = cell("Zeit [s]");
    const auto add = [&](std::string_view name) {
        line += format_.separator;
        line += cell(name);
    };
    if (columns_.wallClock) add("Uhrzeit");
    for (int i = 0; i < 4; ++i) {
        if ((columns_.analog >> i) & 1u) {
            add(std::string(1, kInputNames[i]) + " [V]");
            add(std::string(1, kInputNames[i]) + " [roh]");
        }
    }
    if (columns_.digitalNumber) add("E [roh]");
    if (columns_.digitalLevels)
        for (int k = 0; k < 4; ++k) add("Eingang " + std::to_string(k));
    return line + std::string(kLineEnd);
}

std::string CsvWriter::row(const Sample& sample, std::string_view wallClock) const
{
    // Three decimals keep every millisecond: 1250 ms becomes 1.250.
    std::string line = number(sample.ms / 1000.0, 3);
    const auto add = [&](const std::string& text) {
        line += format_.separator;
        line += text;
    };
    if (columns_.wallClock) add(cell(wallClock));
    for (int i = 0; i < 4; ++i) {
        if (!((columns_.analog >> i) & 1u)) continue;
        if (sample.hasAnalog(i)) {
            // One raw step is about 0.0024 V with the 10-bit scale and about 0.0098 V with 8 bits,
            // hence the fourth decimal.
            add(number(inputVolts(sample.analog[i], tenBit_), tenBit_ ? 4 : 3));
            add(std::to_string(sample.analog[i]));
        } else {
            // Two empty cells stand for volts and raw, so the cells behind them stay under their
            // titles.
            add({});
            add({});
        }
    }
    if (columns_.digitalNumber) add(sample.hasDigital() ? std::to_string(sample.digital) : std::string());
    if (columns_.digitalLevels)
        for (int k = 0; k < 4; ++k)
            add(sample.hasDigital() ? std::to_string((sample.digital >> k) & 1) : std::string());
    return line + std::string(kLineEnd);
}

// Fixed decimals without the C locale's say, then the chosen mark.
std::string CsvWriter::number(double value, int decimals) const
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A value that does not fit the buffer gives an empty text rather than a truncated number.
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Numbers are added without quoting, so the decimal mark must differ from the separator, or
    // 0,500 would fall into two cells.
    for (char& c : text)
        if (c == '.') c = format_.decimalMark;
    return text;
}

// Quoted only where the text would otherwise split or end a cell.
std::string CsvWriter::cell(std::string_view text) const
{
    if (text.find_first_of(std::string{format_.separator, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted cell is doubled, so that a reader does not take it for the end
        // of the cell.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string droppedSamplesNote(const Recording& recording)
{
    if (recording.dropped() == 0) return {};
    return "Hinweis: Die ältesten " + std::to_string(recording.dropped()) + " Messwerte fehlen (Speichergrenze " +
           std::to_string(recording.bound()) + " Messwerte).";
}

std::string recordingCsv(const Recording& recording, CsvFormat format, CsvColumns columns, bool tenBit)
{
    std::string text;
    CsvWriter writer(format, columns, tenBit, [&text](std::string_view line) {
        text += line;
        return true;
    });
    // Lines into memory cannot fail.
    (void)writer.writeHeader(droppedSamplesNote(recording));
    for (const Sample& sample : recording.samples()) (void)writer.writeRow(sample);
    return text;
}

} // namespace tovk
