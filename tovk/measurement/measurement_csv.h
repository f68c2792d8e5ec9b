#pragma once

#include "tovk/measurement/csv_writer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// A measurement as a CSV file holds it: what the recorders export and
// tovk-record writes, read back for analysis.
//
// The file (UTF-8, CR LF line ends, may begin with a byte order mark):
//   [a note line "Hinweis: …"]        written when samples were dropped
//   [head lines]                      see CsvHead
//   Zeit [s];[Lauf;][Uhrzeit;]A [V];A [roh];[A: name [unit];]…;E [roh];Eingang 0;…[;Programm]
//   one row per sample
// The separator is whatever follows "Zeit [s]" (";" or ","), the decimal
// mark whatever the first time holds ("," or "."); a cell with the
// separator, a quote or a line end in it is quoted. Times have three
// decimals and may be negative (before a trigger); the volts of an input
// have three decimals, four with the 10-bit setting. The raw columns are
// what is read back: volts and units are computed from them, so that
// reading a file and writing it again gives the same bytes. A missing
// reading is an empty cell. "Programm", when the recorder showed a program's
// marks, holds in each row the marks that fell after the previous row's
// sample up to this row's ("3: Ausgang 0 = I", several joined by " | "), so
// a mark stands at the first reading that can show what the line did;
// empty where none fell.
struct Measurement {
    CsvFormat format;
    CsvColumns columns;
    bool tenBit = false;
    std::string note;
    CsvHead head;
    // One per run of the head, in its order; one when the head names none.
    std::vector<Recording> recordings;
    // "Uhrzeit" of each row in file order, when the file has that column.
    std::vector<std::string> wallClock;
    // "Programm" of each row in file order, when the file has that column.
    std::vector<std::string> programMarks;
};

// Told how many of how many (bytes read, rows written) are done; false
// stops the work.
using CsvProgress = std::function<bool(std::size_t done, std::size_t total)>;

// What a recorder exports: a measurement whose recordings stay where they
// are (the runs kept, the current sweep), for writing without a copy.
struct MeasurementView {
    CsvFormat format;
    CsvColumns columns;
    bool tenBit = false;
    std::string note;
    CsvHead head;
    std::vector<const Recording*> recordings; // as Measurement::recordings
    const std::vector<std::string>* wallClock = nullptr;
    const std::vector<std::string>* programMarks = nullptr;
    // The finished runs among the recordings, held: their samples never
    // change, so a writer on another thread may read them while the runs
    // kept change. Any other recording may grow or be cleared meanwhile.
    std::vector<std::shared_ptr<const Recording>> finished;
};
MeasurementView viewOf(const Measurement& measurement);
// One recording in the plain form, as recordingCsv() writes it.
MeasurementView plainView(const Recording& recording, CsvFormat format, CsvColumns columns, bool tenBit);

// Writes the measurement through `sink` a line at a time. False when the
// sink refused a line or the progress said stop.
[[nodiscard]] bool writeMeasurement(const MeasurementView& measurement, const CsvWriter::Sink& sink,
                                    const CsvProgress& progress = {});
std::string measurementCsv(const MeasurementView& measurement);
std::string measurementCsv(const Measurement& measurement);

struct MeasurementRead {
    bool ok = false;
    bool cancelled = false;
    std::string error; // German, for the message box; empty when ok
    Measurement measurement;
};
// Reads a measurement from the bytes of a file. A file that is not one
// of ours, or that is damaged, gives an error naming the line.
MeasurementRead readMeasurement(std::string_view bytes, const CsvProgress& progress = {},
                                std::size_t bound = Recording::kDefaultBound);

} // namespace tovk
