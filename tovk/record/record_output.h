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
    // Why writing failed, as sentences for standard error ("Die Datei m.csv
    // kann nicht weiter geschrieben werden. Der Datenträger ist voll.");
    // empty while it works.
    const std::string& failure() const { return failure_; }
    // "Die Datei messung.csv" or "Die Standardausgabe", for the messages.
    std::string displayName() const;
    // Closes a file; false when that failed. Standard output stays open.
    bool close();

private:
    RecordOutput(int fd, std::string path);
    void fail(int error, bool cutBack);

    int fd_;
    std::string path_; // "-" for standard output
    bool regular_ = false;
    std::string failure_;
};

} // namespace tovk
