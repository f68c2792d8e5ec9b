#pragma once

#include "file/file.h"
#include "tovk/measurement/csv_writer.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace tovk {

// Writes the samples a recording holds at start() as CSV into a file, on a
// worker thread, so that a day of samples neither stops the window nor
// needs its text in memory. The recorder keeps sampling meanwhile: this
// object copies the samples in small chunks on the thread that owns the
// recording, only when the worker asks for more, so at most a few chunks
// are in memory at once. The file is replaced only at the end (see
// kubel::file::ReplacingFile); cancel() or a failure leaves the old file as
// it was. The recording must outlive this object, which lives on the
// recording's thread.
class CsvExport : public QObject {
    Q_OBJECT

public:
    struct Job {
        std::filesystem::path file;
        CsvFormat format;
        CsvColumns columns;
        bool tenBit = false;
        // Sensor units and fits in the head (no runs: one recording is
        // streamed), and the moment that counts as t = 0.
        CsvHead head = {};
        std::uint32_t timeOrigin = 0;
        // The "Programm" cells when the columns have them; called on the
        // worker, so it owns what it reads.
        ProgramMarkCell programMarks = {};
    };

    CsvExport(const Recording& recording, Job job, QObject* parent = nullptr);
    // Cancels a running export and waits for the worker.
    ~CsvExport() override;

    void start();
    void cancel();

    bool isFinished() const { return finished_; }
    kubel::file::FileWriteResult result() const { return result_; }
    // The recording was cleared while it was exported: the rest was lost,
    // nothing was written.
    bool recordingReplaced() const { return recordingReplaced_; }
    std::size_t totalRows() const { return total_; }

    static constexpr std::size_t kChunkSamples = 32 * 1024;

signals:
    // Rows written so far, of totalRows().
    void progressed(std::size_t rows);
    void finished(kubel::file::FileWriteResult result);

private:
    void feed();
    void work(const std::string& note);
    void workerFinished(kubel::file::FileWriteResult result);
    // Worker side: the next chunk, or false at the end or when cancelled.
    bool nextChunk(std::vector<Sample>& chunk, bool& cancelled);

    const Recording& recording_;
    Job job_;
    std::uint64_t generation_ = 0;
    std::size_t next_ = 0; // counted from the first sample ever kept (dropped ones included)
    std::size_t end_ = 0;
    std::size_t total_ = 0;
    bool finished_ = false;
    bool recordingReplaced_ = false;
    kubel::file::FileWriteResult result_ = kubel::file::FileWriteResult::Ok;

    // Shared with the worker, under the mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<Sample>> chunks_;
    bool allFed_ = false;
    bool cancelled_ = false;

    std::thread worker_;
};

} // namespace tovk
