/*
 * Turns samples into CSV text, either line by line through a sink or a whole recording at once in
 * memory. headerRow and appendRow walk the same column choices in the same order, so a change to
 * one needs the same change in the other. The columns also depend on the head: runs add one, and a
 * chosen input with a unit adds another, so setHead has to come before writeHeader and the head
 * must stay unchanged while rows are written. Free text passes through cell, which quotes it where
 * needed.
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
    // The mark, note, head lines and header row go to the sink in a single call, so its one result
    // covers them all.
    std::string lines(kByteOrderMark);
    if (!note.empty()) lines += cell(note) + std::string(kLineEnd);
    lines += headLines();
    lines += headerRow();
    return sink_(lines);
}

bool CsvWriter::writeRow(const Sample& sample, std::string_view wallClock, std::string_view programMark)
{
    return sink_(row(sample, wallClock, programMark));
}

std::string CsvWriter::headerRow() const
{
    std::string line = cell("Zeit [s]");
    const auto add = [&](std::string_view name) {
        line += format_.separator;
        line += cell(name);
    };
    if (!head_.runs.empty()) add("Lauf");
    if (columns_.wallClock) add("Uhrzeit");
    for (int i = 0; i < 4; ++i) {
        if ((columns_.analog >> i) & 1u) {
            add(std::string(1, kInputNames[i]) + " [V]");
            add(std::string(1, kInputNames[i]) + " [roh]");
            if (hasUnitColumn(i)) add(head_.units[i].title(kInputNames[i]));
        }
    }
    if (columns_.digitalNumber) add("E [roh]");
    if (columns_.digitalLevels)
        for (int k = 0; k < 4; ++k) add("Eingang " + std::to_string(k));
    if (columns_.programMarks) add("Programm");
    return line + std::string(kLineEnd);
}

std::string CsvWriter::row(const Sample& sample, std::string_view wallClock, std::string_view programMark) const
{
    std::string line;
    appendRow(line, sample, wallClock, programMark);
    return line;
}

void CsvWriter::appendRow(std::string& text, const Sample& sample, std::string_view wallClock,
                          std::string_view programMark) const
{
    const auto separate = [&] { text += format_.separator; };
    const auto integer = [&](int value) {
        // Enough for the small integers written here, at most three digits; to_chars adds no
        // terminating zero, hence the append up to end.
        char buffer[8];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        text.append(buffer, end);
    };
    // Widened to 64 bits before subtracting, so a sample at 1500 ms with origin 2000 gives -0.500
    // instead of wrapping around.
    appendNumber(text, (std::int64_t(sample.ms) - origin_) / 1000.0, 3);
    if (!head_.runs.empty()) {
        separate();
        text += cell(run_);
    }
    if (columns_.wallClock) {
        separate();
        text += cell(wallClock);
    }
    for (int i = 0; i < 4; ++i) {
        if (!((columns_.analog >> i) & 1u)) continue;
        const bool unit = hasUnitColumn(i);
        // The 0 is only a filler; each use below is guarded by hasAnalog.
        const double volts = sample.hasAnalog(i) ? inputVolts(sample.analog[i], tenBit_) : 0;
        // Separators are written even for a missing reading, so that later cells stay under their
        // headings.
        separate();
        if (sample.hasAnalog(i)) appendNumber(text, volts, tenBit_ ? 4 : 3);
        separate();
        if (sample.hasAnalog(i)) integer(sample.analog[i]);
        if (unit) {
            separate();
            if (sample.hasAnalog(i)) text += unitValue(head_.units[i].valueOf(volts));
        }
    }
    if (columns_.digitalNumber) {
        separate();
        if (sample.hasDigital()) integer(sample.digital);
    }
    if (columns_.digitalLevels) {
        for (int k = 0; k < 4; ++k) {
            // Input k is bit k: the number 5 gives 1, 0, 1, 0.
            separate();
            if (sample.hasDigital()) integer((sample.digital >> k) & 1);
        }
    }
    if (columns_.programMarks) {
        separate();
        text += cell(programMark);
    }
    text += kLineEnd;
}

// Fixed decimals without the C locale's say, then the chosen mark.
void CsvWriter::appendNumber(std::string& text, double value, int decimals) const
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A number that does not fit the buffer leaves its cell empty.
    if (ec != std::errc()) return;
    for (char* c = buffer; c != end; ++c)
        if (*c == '.') *c = format_.decimalMark;
    text.append(buffer, end);
}

bool CsvWriter::hasUnitColumn(int input) const
{
    // Decides for the header row, the rows and the Sensor lines alike, so a Sensor line appears
    // only together with its column.
    return ((columns_.analog >> input) & 1u) && !head_.units[input].isVolts();
}

// Six significant digits: more than a sensor on an 8-bit reading resolves.
std::string CsvWriter::unitValue(double value) const
{
    char buffer[32];
    // The general format drops trailing zeros and switches to an exponent for large or tiny
    // values: 1234567 becomes 1.23457e+06 before the mark is replaced.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    for (char& c : text)
        if (c == '.') c = format_.decimalMark;
    return text;
}

std::string CsvWriter::headNumber(double value) const
{
    std::string text = shortNumber(value);
    for (char& c : text)
        if (c == '.') c = format_.decimalMark;
    return text;
}

std::string CsvWriter::headLines() const
{
    std::string lines;
    // Cells are joined as they stand, so callers pass free text through cell first.
    const auto line = [&](std::initializer_list<std::string> cells) {
        bool first = true;
        for (const std::string& c : cells) {
            if (!first) lines += format_.separator;
            lines += c;
            first = false;
        }
        lines += kLineEnd;
    };
    if (!head_.recorder.empty()) line({"Schreiber", cell(head_.recorder)});
    for (int i = 0; i < 4; ++i)
        if (hasUnitColumn(i)) {
            const SensorUnit& u = head_.units[i];
            line({"Sensor", std::string(1, kInputNames[i]), cell(u.name), cell(u.unit), headNumber(u.factor),
                  headNumber(u.offset)});
        }
    for (const std::string& run : head_.runs) line({"Lauf", cell(run)});
    for (const CsvFit& fit : head_.fits) {
        // Built piece by piece because the number of values can vary, which the fixed cell list of
        // line cannot express.
        std::string text = fit.kind == CsvFit::Kind::Line ? "Gerade" : "Exponentiell";
        // The mask keeps the index inside the four input names.
        for (const std::string& c :
             {cell(fit.run), std::string(1, kInputNames[fit.input & 3]), headNumber(fit.fromS), headNumber(fit.toS)})
            text += format_.separator + c;
        for (double v : fit.values) text += format_.separator + headNumber(v);
        lines += text + std::string(kLineEnd);
    }
    return lines;
}

// Quoted only where the text would otherwise split or end a cell.
std::string CsvWriter::cell(std::string_view text) const
{
    // The separator is part of the test, so with the German format a;b is quoted and 1,5 stays
    // plain.
    if (text.find_first_of(std::string{format_.separator, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside the text is doubled, so that a reader does not take it for the end of the
        // cell.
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
    writer.setTimeOrigin(recording.origin());
    (void)writer.writeHeader(droppedSamplesNote(recording));
    // appendRow goes past the sink and needs no temporary string per row. No wall clock or program
    // mark is passed, so those columns, if chosen, hold empty cells.
    for (const Sample& sample : recording.samples()) writer.appendRow(text, sample);
    return text;
}

} // namespace tovk
