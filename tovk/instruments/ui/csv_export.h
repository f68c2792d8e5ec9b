#pragma once

#include "file/file.h"
#include "tovk/measurement/measurement_csv.h"

#include <QObject>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tovk {

// Writes a measurement as CSV into a file on a worker thread, so that a
// day of samples neither stops the window nor needs its text in memory.
// The rows are those its recordings hold at start(), in the same bytes as
// measurementCsv() (without "Uhrzeit" texts, which no recorder keeps).
//
// The finished runs of the measurement never change: the worker reads them
// itself. Every other recording (the current sweep, which the recorder
// keeps filling meanwhile) is copied in small chunks on the thread that
// owns it, only when the worker asks for more, so at most a few chunks are
// in memory at once. Such a recording that is cleared during the export
// loses the export, unless its samples were moved into a kept run (a
// continuous sweep ending): the export finds them there and goes on.
//
// The file is replaced only at the end (see kubel::file::ReplacingFile);
// cancel() or a failure leaves the old file as it was. The recordings that
// are not held must outlive this object, which lives on their thread.
class CsvExport : public QObject {
    Q_OBJECT

public:
    // Where the samples of this generation went, when a sweep was kept as
    // a run (see Recording::generation); empty when they are gone.
    using KeptRunFinder = std::function<std::shared_ptr<const Recording>(std::uint64_t generation)>;

    struct Job {
        std::filesystem::path file;
        MeasurementView measurement;
        KeptRunFinder keptRun = {};
        // The "Programm" cells of the current sweep's rows when the columns
        // have them; called on the worker, so it owns what it reads.
        ProgramMarkCell programMarks = {};
    };

    explicit CsvExport(Job job, QObject* parent = nullptr);
    // Cancels a running export and waits for the worker.
    ~CsvExport() override;

    void start();
    void cancel();

    bool isFinished() const { return finished_; }
    kubel::file::FileWriteResult result() const { return result_; }
    // A recording was cleared while it was exported: the rest was lost,
    // nothing was written.
    bool recordingReplaced() const { return recordingReplaced_; }
    std::size_t totalRows() const { return total_; }

    static constexpr std::size_t kChunkSamples = 32 * 1024;

signals:
    // Rows written so far, of totalRows().
    void progressed(std::size_t rows);
    void finished(kubel::file::FileWriteResult result);

private:
    // One recording of the measurement as it stood at start(): the worker's.
    struct Part {
        std::shared_ptr<const Recording> finished; // empty: its rows come in chunks
        std::uint32_t origin = 0;
        std::size_t rows = 0;
    };
    // A recording copied in chunks: the feeding's, on the recordings' thread.
    struct Feed {
        const Recording* source = nullptr;
        std::shared_ptr<const Recording> followed; // holds `source` once it is a kept run
        std::uint64_t generation = 0;
        std::size_t first = 0; // counted from the first sample ever kept (dropped ones included)
        std::size_t end = 0;
    };

    void feed();
    void skipFedRecordings();
    bool follow(Feed& feed);
    void work();
    void writeFinished(const Part& part, const CsvWriter& writer, kubel::file::ReplacingFile& out, std::size_t& rows,
                       bool& cancelled);
    void writeChunked(const Part& part, const CsvWriter& writer, kubel::file::ReplacingFile& out, std::size_t& rows,
                      bool& cancelled);
    void appendRow(const CsvWriter& writer, std::string& text, const Sample& sample);
    void reportProgress(std::size_t rows);
    void workerFinished(kubel::file::FileWriteResult result);
    // Worker side: the next chunk, or false at the end or when cancelled.
    bool nextChunk(std::vector<Sample>& chunk, bool& cancelled);
    bool isCancelled();

    Job job_;
    std::vector<Part> parts_;
    std::vector<Feed> feeds_; // the parts without `finished`, in their order
    std::size_t feeding_ = 0; // the feed whose samples come next
    std::size_t next_ = 0;    // and its sample next, counted as Feed::first
    std::size_t total_ = 0;
    bool finished_ = false;
    bool recordingReplaced_ = false;
    kubel::file::FileWriteResult result_ = kubel::file::FileWriteResult::Ok;
    std::int64_t previousMarkMs_ = INT64_MIN; // the worker's: the row before, for its "Programm" cell

    // Shared with the worker, under the mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<Sample>> chunks_;
    bool allFed_ = false;
    bool cancelled_ = false;

    std::thread worker_;
};

} // namespace tovk
