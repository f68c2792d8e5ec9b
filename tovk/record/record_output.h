#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tovk {

// Where tovk-record writes its CSV: a file, or standard output ("-").
// Every line is written whole or not at all: a write that fails half-way
// (a full disk, the file-size limit of `ulimit -f`) is cut back to the end
// of the last complete line, so the file never ends in half a row that
// reads as a plausible number. A file that is deleted while it is written
// (or its folder) counts as failed: rows into a file nobody can open again
// are no recording.
class RecordOutput {
public:
    // Opens `path`; empty, with the reason in `refusal`, when it cannot be
    // opened. An existing regular file is kept unless `overwrite`; a device
    // or a named pipe is written to as it is.
    static std::unique_ptr<RecordOutput> open(const std::string& path, bool overwrite, std::string& refusal);
    ~RecordOutput();
    RecordOutput(const RecordOutput&) = delete;
    RecordOutput& operator=(const RecordOutput&) = delete;

    // False when the line could not be written whole; failure() says why.
    bool writeLine(std::string_view line);
    // Why writing failed ("der Datenträger ist voll"); empty while it works.
    const std::string& failure() const { return failure_; }
    // Whether a failed write was cut back to the last complete line.
    bool cutBack() const { return cutBack_; }
    // "Die Datei messung.csv" or "Die Standardausgabe", for the messages.
    std::string displayName() const;
    // Closes a file; false when that failed. Standard output stays open.
    bool close();

private:
    RecordOutput(int fd, std::string path);

    int fd_;
    std::string path_; // "-" for standard output
    bool regular_ = false;
    std::string failure_;
    bool cutBack_ = false;
};

// Why a file cannot be created or written, from the system's error number:
// "den Ordner /x gibt es nicht", "der Datenträger ist voll"; empty when
// there is nothing plainer to say than that it failed.
std::string outputFileProblem(int error, const std::string& path);

} // namespace tovk
