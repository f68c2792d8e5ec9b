/*
 * Writes a measurement as CSV text and reads such text back. Writing goes through a view of
 * pointers, so a stored measurement and a bare recording share one path into CsvWriter, row by row
 * to a sink. Reading starts over the bytes twice: the first pass finds the header row and from it
 * the separator and decimal mark, the second takes the head lines, the header row and the data
 * rows in that order, since the head's units and runs decide which columns are valid. An error or
 * a cancel gives back no partial measurement.
 */
#include "tovk/measurement/measurement_csv.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <limits>
#include <optional>

namespace tovk {

// The view points into m for its recordings, clock times and marks, so m must outlive it and its
// vectors must not change meanwhile.
MeasurementView viewOf(const Measurement& m)
{
    MeasurementView view{m.format, m.columns, m.tenBit, m.note, m.head, {}, &m.wallClock, &m.programMarks, {}};
    for (const Recording& r : m.recordings) view.recordings.push_back(&r);
    return view;
}

MeasurementView plainView(const Recording& recording, CsvFormat format, CsvColumns columns, bool tenBit)
{
    return {format, columns, tenBit, droppedSamplesNote(recording), {}, {&recording}, nullptr, nullptr, {}};
}

bool writeMeasurement(const MeasurementView& m, const CsvWriter::Sink& sink, const CsvProgress& progress)
{
    // rows runs on across all recordings because clock times and marks are one list for the whole
    // measurement: after a first run of 100 rows, the second run starts at entry 100.
    std::size_t rows = 0, total = 0, written = 0;
    for (const Recording* r : m.recordings) total += r->size();
    CsvWriter writer(m.format, m.columns, m.tenBit, sink);
    writer.setHead(m.head);
    if (!writer.writeHeader(m.note)) return false;
    for (std::size_t r = 0; r < m.recordings.size(); ++r) {
        const Recording& recording = *m.recordings[r];
        writer.setRun(r < m.head.runs.size() ? m.head.runs[r] : std::string());
        writer.setTimeOrigin(recording.origin());
        for (const Sample& sample : recording.samples()) {
            const std::string_view clock = m.columns.wallClock && m.wallClock && rows < m.wallClock->size()
                                               ? std::string_view((*m.wallClock)[rows])
                                               : "";
            const std::string_view mark = m.columns.programMarks && m.programMarks && rows < m.programMarks->size()
                                              ? std::string_view((*m.programMarks)[rows])
                                              : "";
            if (!writer.writeRow(sample, clock, mark)) return false;
            ++rows;
            // written only advances while there is a callback, which is asked every 65536 rows;
            // false from it stops the writing just as a failing sink does.
            if (progress && ++written % 65536 == 0 && !progress(written, total)) return false;
        }
    }
    return true;
}

std::string measurementCsv(const Measurement& measurement)
{
    return measurementCsv(viewOf(measurement));
}

std::string measurementCsv(const MeasurementView& measurement)
{
    std::string text;
    (void)writeMeasurement(measurement, [&text](std::string_view line) {
        text += line;
        return true;
    });
    return text;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTimeTitle = "Zeit [s]";
const std::string kNotOurs = "Die Datei ist keine Messung von Tovik: ";

std::string lineError(std::size_t line, const std::string& what)
{
    return "Die Messung ist beschädigt: Zeile " + std::to_string(line) + " " + what + ".";
}

// The lines of the text, each without its line end.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line)
    {
        // Text ending in a line end gives no extra empty line. After a last line without one, at_
        // stands one past the size, hence >= and not ==.
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = end + 1;
        ++number_;
        return true;
    }
    std::size_t number() const { return number_; }
    std::size_t offset() const { return at_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t number_ = 0;
};

// Splits a line into cells, undoing the writer's quotes. Unquoted cells
// point into the line, quoted ones into `store`.
bool splitCells(std::string_view line, char separator, std::vector<std::string_view>& cells,
                std::deque<std::string>& store)
{
    cells.clear();
    store.clear();
    std::size_t i = 0;
    for (;;) {
        if (i < line.size() && line[i] == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    // A doubled quote inside quotes stands for a single one: "a""b" gives a"b.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += line[i++];
            }
            // A deque keeps its elements in place when it grows at the end, so the views already
            // in cells stay valid; a growing vector would move the strings.
            store.push_back(std::move(text));
            cells.push_back(store.back());
            if (i == line.size()) return true;
            if (line[i] != separator) return false;
            ++i;
        } else {
            // A separator at the very end leaves i at the line's size and yields one more empty
            // cell: a; has two cells, an empty line has one. So after a success there is at least
            // one cell, which the callers rely on.
            const std::size_t end = line.find(separator, i);
            if (end == std::string_view::npos) {
                cells.push_back(line.substr(i));
                return true;
            }
            cells.push_back(line.substr(i, end - i));
            i = end + 1;
        }
    }
}

std::optional<double> headNumber(std::string_view text, char decimalMark)
{
    std::string plain(text);
    for (char& c : plain)
        if (c == decimalMark) c = '.';
    return parseNumber(plain);
}

std::optional<long> wholeNumber(std::string_view text, long max)
{
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first foreign character, so the end is compared to refuse 12x; empty
    // text fails through ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max) return std::nullopt;
    return value;
}

// A time as the writer puts it, "-12.345", in milliseconds.
std::optional<std::int64_t> timeMs(std::string_view text, char decimalMark)
{
    // The sign is kept apart because the whole part of -0.250 is 0 and would lose it. The digits
    // are added up as integers, free of floating-point rounding.
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const std::size_t mark = text.find(decimalMark);
    const std::string_view whole = text.substr(0, mark);
    const std::string_view fraction = mark == std::string_view::npos ? std::string_view() : text.substr(mark + 1);
    // Twelve digits times 1000 stay well inside 64 bits; decimals finer than a millisecond are
    // refused, not rounded.
    if (whole.empty() || whole.size() > 12 || fraction.size() > 3) return std::nullopt;
    std::int64_t ms = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        ms = ms * 10 + (c - '0');
    }
    // The first decimal counts 100 ms, the next 10, the last 1: 1.5 gives 1000 + 500 = 1500.
    int scale = 100;
    ms *= 1000;
    for (char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        ms += (c - '0') * scale;
        scale /= 10;
    }
    return negative ? -ms : ms;
}

int inputOf(std::string_view text)
{
    return text.size() == 1 && text[0] >= 'A' && text[0] <= 'D' ? text[0] - 'A' : -1;
}

// The columns a header row names; the caller checks their order by
// writing the header row again.
bool readColumns(const std::vector<std::string_view>& titles, const CsvHead& head, CsvColumns& columns, bool& runs)
{
    // One of the four Eingang titles is enough to set their common flag, so a missing or repeated
    // title goes unnoticed here and shows up only in the caller's comparison. The loop starts at 1
    // because cell 0 is the time title.
    runs = false;
    for (std::size_t c = 1; c < titles.size(); ++c) {
        const std::string_view t = titles[c];
        if (t == "Lauf")
            runs = true;
        else if (t == "Uhrzeit")
            columns.wallClock = true;
        else if (t == "E [roh]")
            columns.digitalNumber = true;
        else if (t == "Programm")
            columns.programMarks = true;
        else if (t.size() == 9 && t.substr(0, 8) == "Eingang " && t[8] >= '0' && t[8] <= '3')
            columns.digitalLevels = true;
        else if (t.size() >= 5 && inputOf(t.substr(0, 1)) >= 0 && (t.substr(1) == " [V]" || t.substr(1) == " [roh]"))
            columns.analog |= static_cast<std::uint8_t>(1u << inputOf(t.substr(0, 1)));
        else if (t.size() > 3 && inputOf(t.substr(0, 1)) >= 0 && t.substr(1, 2) == ": ") {
            const int input = inputOf(t.substr(0, 1));
            if (head.units[input].isVolts()) return false;
        } else
            return false;
    }
    // The Lauf column must be there exactly when the head names runs, since readRow uses the names
    // to find the recording.
    return runs == !head.runs.empty();
}

// Reads one measurement and is then spent, as read moves the result out. The methods share the
// current line's cells, the run reached so far and the result under construction. The steps for
// head lines and data rows leave their message in error_ and return false, which read turns into a
// failed result.
class MeasurementReader {
public:
    MeasurementReader(std::string_view bytes, const CsvProgress& progress, std::size_t bound)
        : bytes_(bytes), progress_(progress), bound_(bound)
    {
        if (bytes_.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes_.remove_prefix(kByteOrderMark.size());
    }

    MeasurementRead read()
    {
        if (!findHeader()) return fail(kNotOurs + "Die Kopfzeile mit „Zeit [s]“ fehlt.");
        Lines lines(bytes_);
        std::string_view line;
        // next fetches the header row before the number test ends the loop, so line then holds
        // that row and lines goes on with the first data row.
        while (lines.next(line) && lines.number() < headerLine_)
            if (!readHeadLine(line, lines.number())) return fail(error_);
        if (!readHeaderRow(line)) return fail(kNotOurs + "Die Spalten der Kopfzeile sind unbekannt.");
        if (!readRows(lines)) return fail(error_);
        result_.ok = !result_.cancelled;
        return std::move(result_);
    }

private:
    // Starts from a fresh result, so nothing half read gets out; a cancel is reported without an
    // error text.
    MeasurementRead fail(std::string error)
    {
        MeasurementRead failed;
        failed.cancelled = result_.cancelled;
        failed.error = result_.cancelled ? std::string() : std::move(error);
        return failed;
    }

    // The header row, its separator, and the decimal mark of the first row.
    bool findHeader()
    {
        Lines lines(bytes_);
        std::string_view line;
        while (lines.next(line) && lines.number() <= kMostHeadLines) {
            if (line.substr(0, kTimeTitle.size()) != kTimeTitle) continue;
            headerLine_ = lines.number();
            Measurement& m = result_.measurement;
            // The character right after the time title is the separator. A comma there suggests a
            // decimal point, the others a decimal comma; the first row's time cell then overrules
            // this, so 0.000 before a semicolon still gives a point.
            m.format.separator = line.size() > kTimeTitle.size() ? line[kTimeTitle.size()] : ',';
            m.format.decimalMark = m.format.separator == ',' ? '.' : ',';
            if (lines.next(line)) {
                const std::string_view time = line.substr(0, line.find(m.format.separator));
                if (time.find('.') != std::string_view::npos) m.format.decimalMark = '.';
                if (time.find(',') != std::string_view::npos) m.format.decimalMark = ',';
            }
            return m.format.separator == ';' || m.format.separator == ',' || m.format.separator == '\t';
        }
        return false;
    }

    bool readHeadLine(std::string_view line, std::size_t number)
    {
        Measurement& m = result_.measurement;
        // A head line is recognised by its first cell and its number of cells; an unknown kind or
        // a wrong count refuses the whole file rather than skipping the line.
        if (!splitCells(line, m.format.separator, cells_, store_)) return headError(number);
        const std::string_view kind = cells_[0];
        const auto value = [&](std::size_t i) { return headNumber(cells_[i], m.format.decimalMark); };
        if (number == 1 && cells_.size() == 1 && kind.substr(0, 8) == "Hinweis:") {
            m.note = std::string(kind);
        } else if (kind == "Schreiber" && cells_.size() == 2) {
            m.head.recorder = std::string(cells_[1]);
        } else if (kind == "Lauf" && cells_.size() == 2) {
            m.head.runs.emplace_back(cells_[1]);
        } else if (kind == "Sensor" && cells_.size() == 6 && inputOf(cells_[1]) >= 0) {
            const auto factor = value(4), offset = value(5);
            if (!factor || *factor == 0 || !offset || cells_[3].empty()) return headError(number);
            m.head.units[inputOf(cells_[1])] = {std::string(cells_[2]), std::string(cells_[3]), *factor, *offset};
        } else if ((kind == "Gerade" || kind == "Exponentiell") && cells_.size() >= 5 && inputOf(cells_[2]) >= 0) {
            CsvFit fit;
            fit.kind = kind == "Gerade" ? CsvFit::Kind::Line : CsvFit::Kind::Exponential;
            // Five leading cells plus 3 values for a line or 4 for an exponential: exactly 8 or 9
            // cells.
            const std::size_t values = fit.kind == CsvFit::Kind::Line ? 3 : 4;
            if (cells_.size() != 5 + values) return headError(number);
            fit.run = std::string(cells_[1]);
            fit.input = inputOf(cells_[2]);
            const auto from = value(3), to = value(4);
            if (!from || !to) return headError(number);
            fit.fromS = *from;
            fit.toS = *to;
            for (std::size_t i = 5; i < cells_.size(); ++i) {
                const auto v = value(i);
                if (!v) return headError(number);
                fit.values.push_back(*v);
            }
            m.head.fits.push_back(std::move(fit));
        } else {
            return headError(number);
        }
        return true;
    }

    bool headError(std::size_t number)
    {
        error_ = kNotOurs + "Zeile " + std::to_string(number) + " ist unbekannt.";
        return false;
    }

    bool readHeaderRow(std::string_view line)
    {
        Measurement& m = result_.measurement;
        if (!splitCells(line, m.format.separator, cells_, store_)) return false;
        bool runs = false;
        if (!readColumns(cells_, m.head, m.columns, runs)) return false;
        // This writer only builds the header row for the columns found; an exact match proves
        // their order and completeness. Lines has cut the line end, so it is put back for the
        // comparison, and files with bare line feeds pass too.
        CsvWriter writer(m.format, m.columns, false, {});
        writer.setHead(m.head);
        if (writer.headerRow() != std::string(line) + "\r\n") return false;
        hasUnit_ = {};
        // An input with its own unit has a third cell in each row, after volts and raw.
        for (int i = 0; i < 4; ++i) hasUnit_[i] = ((m.columns.analog >> i) & 1u) && !m.head.units[i].isVolts();
        m.recordings.assign(std::max<std::size_t>(1, m.head.runs.size()), Recording(bound_));
        lastTime_.assign(m.recordings.size(), std::nullopt);
        return true;
    }

    bool readRows(Lines& lines)
    {
        std::string_view line;
        while (lines.next(line)) {
            // An empty line is accepted only at the very end; elsewhere readRow refuses it for
            // lack of a time.
            if (line.empty() && lines.offset() >= bytes_.size()) break;
            if (!readRow(line, lines.number())) return false;
            if (progress_ && lines.number() % 65536 == 0 && !progress_(lines.offset(), bytes_.size())) {
                result_.cancelled = true;
                return false;
            }
        }
        return true;
    }

    bool readRow(std::string_view line, std::size_t number)
    {
        Measurement& m = result_.measurement;
        if (!splitCells(line, m.format.separator, cells_, store_)) return rowError(number, "ist nicht lesbar");
        std::size_t c = 0;
        const auto nextCell = [&]() -> std::optional<std::string_view> {
            if (c >= cells_.size()) return std::nullopt;
            return cells_[c++];
        };
        const auto time = timeMs(*nextCell(), m.format.decimalMark);
        if (!time) return rowError(number, "hat keine Zeit");
        // run_ only moves forward, so the rows must come grouped by run in the order of the head;
        // a return to an earlier run is refused. Runs without rows are passed over.
        if (!m.head.runs.empty()) {
            const auto run = nextCell();
            if (!run) return rowError(number, "ist nicht lesbar");
            while (run_ < m.head.runs.size() && m.head.runs[run_] != *run) ++run_;
            if (run_ == m.head.runs.size()) return rowError(number, "nennt einen Lauf, der nicht im Kopf steht");
        }
        if (m.columns.wallClock) {
            const auto clock = nextCell();
            if (!clock) return rowError(number, "ist nicht lesbar");
            // One entry per row, empty or not, keeps the list in step with the rows across all
            // runs.
            m.wallClock.emplace_back(*clock);
        }
        Sample sample;
        for (int i = 0; i < 4; ++i) {
            if (!((m.columns.analog >> i) & 1u)) continue;
            const auto volts = nextCell();
            const auto raw = nextCell();
            // raw is present only if volts was, so one check covers both. The cell in the input's
            // unit must exist but is stepped over unread, as its value follows from raw.
            if (!raw || (hasUnit_[i] && !nextCell())) return rowError(number, "ist nicht lesbar");
            // An empty raw cell means the input was not read in this sample, which then stays
            // without it.
            if (raw->empty()) continue;
            const auto value = wholeNumber(*raw, 255);
            if (!value || volts->empty()) return rowError(number, "hat einen falschen Messwert");
            if (!sawVolts_) {
                sawVolts_ = true;
                const std::size_t mark = volts->find(m.format.decimalMark);
                // The first reading decides the setting by its decimals: four, as in 1.2345, mean
                // ten bits, any other number does not.
                m.tenBit = mark != std::string_view::npos && volts->size() - mark - 1 == 4;
            }
            sample.setAnalog(i, static_cast<int>(*value));
        }
        if (m.columns.digitalNumber) {
            const auto cell = nextCell();
            if (!cell) return rowError(number, "ist nicht lesbar");
            if (!cell->empty()) {
                const auto value = wholeNumber(*cell, 15);
                if (!value) return rowError(number, "hat einen falschen Messwert");
                sample.setDigital(static_cast<int>(*value));
            }
        }
        if (m.columns.digitalLevels) {
            int pattern = 0, levels = 0;
            for (int k = 0; k < 4; ++k) {
                const auto cell = nextCell();
                if (!cell) return rowError(number, "ist nicht lesbar");
                if (cell->empty()) continue;
                const auto level = wholeNumber(*cell, 1);
                if (!level) return rowError(number, "hat einen falschen Messwert");
                pattern |= static_cast<int>(*level) << k;
                ++levels;
            }
            // All four levels or none, as a partial set gives no full pattern. Levels 1, 0, 1, 0
            // for k = 0 to 3 give 1 + 4 = 5.
            if (levels == 4)
                sample.setDigital(pattern);
            else if (levels != 0)
                return rowError(number, "hat einen falschen Messwert");
        }
        if (m.columns.programMarks) {
            const auto mark = nextCell();
            if (!mark) return rowError(number, "ist nicht lesbar");
            m.programMarks.emplace_back(*mark);
        }
        if (c != cells_.size()) return rowError(number, "hat zu viele Spalten");
        return place(sample, *time, number);
    }

    // Each run's samples on a clock from 0: a run that begins before its
    // trigger has its origin where the times pass 0.
    bool place(Sample sample, std::int64_t time, std::size_t number)
    {
        Recording& recording = result_.measurement.recordings[run_];
        std::optional<std::int64_t>& last = lastTime_[run_];
        // Only the first sample of a run sets the origin. A first time of −1500 gives origin 1500,
        // so that sample lands at 0 and time 0 at 1500; a first time of 2000 gives origin 0 and
        // lands at 2000.
        if (!last) recording.setOrigin(static_cast<std::uint32_t>(std::clamp<std::int64_t>(-time, 0, kLongest)));
        if (last && time < *last) return rowError(number, "geht in der Zeit zurück");
        const std::int64_t ms = time + recording.origin();
        // Times are kept in 32 bits, and 2^32 − 1 ms are about 49.7 days. A first time too far
        // below 0 stays negative despite its origin, which is clamped, and is refused here too.
        if (ms < 0 || ms > kLongest) return rowError(number, "hat eine Zeit außerhalb von 49 Tagen");
        last = time;
        sample.ms = static_cast<std::uint32_t>(ms);
        recording.append(sample);
        return true;
    }

    bool rowError(std::size_t number, const std::string& what)
    {
        error_ = lineError(number, what);
        return false;
    }

    // Bounds the search for the header row, so a large foreign file is refused without being
    // scanned to its end.
    static constexpr std::size_t kMostHeadLines = 1000;
    static constexpr std::int64_t kLongest = std::numeric_limits<std::uint32_t>::max();

    std::string_view bytes_;
    const CsvProgress& progress_;
    std::size_t bound_;
    MeasurementRead result_;
    std::string error_;
    std::size_t headerLine_ = 0;
    std::size_t run_ = 0;
    bool sawVolts_ = false;
    std::array<bool, 4> hasUnit_{};
    std::vector<std::optional<std::int64_t>> lastTime_;
    // Views into bytes_ or store_, good only until the next splitCells, so whatever is kept must
    // be turned into a string first.
    std::vector<std::string_view> cells_;
    std::deque<std::string> store_;
};

} // namespace

MeasurementRead readMeasurement(std::string_view bytes, const CsvProgress& progress, std::size_t bound)
{
    return MeasurementReader(bytes, progress, bound).read();
}

} // namespace tovk
