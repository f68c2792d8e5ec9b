#include "tovk/instruments/ui/csv_export.h"

#include <algorithm>

namespace tovk {

using kubel::file::FileWriteResult;

namespace {
// Chunks waiting for the worker: one being copied while one is written.
constexpr std::size_t kChunksAhead = 2;
} // namespace

CsvExport::CsvExport(const Recording& recording, Job job, QObject* parent)
    : QObject(parent), recording_(recording), job_(std::move(job))
{}

CsvExport::~CsvExport()
{
    cancel();
    if (worker_.joinable()) worker_.join();
}

void CsvExport::start()
{
    generation_ = recording_.generation();
    next_ = recording_.dropped();
    end_ = next_ + recording_.samples().size();
    total_ = end_ - next_;
    for (std::size_t i = 0; i < kChunksAhead; ++i) feed();
    worker_ = std::thread([this, note = droppedSamplesNote(recording_)] { work(note); });
}

void CsvExport::cancel()
{
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

// On the recording's thread: the recording may have grown, dropped its
// oldest samples or been cleared since the last chunk.
void CsvExport::feed()
{
    std::vector<Sample> chunk;
    bool replaced = false;
    if (next_ < end_) {
        const auto& samples = recording_.samples();
        replaced = recording_.generation() != generation_ || recording_.dropped() > next_;
        if (!replaced) {
            const std::size_t from = next_ - recording_.dropped();
            const std::size_t count = std::min(kChunkSamples, end_ - next_);
            chunk.assign(samples.begin() + std::ptrdiff_t(from), samples.begin() + std::ptrdiff_t(from + count));
            next_ += count;
        }
    }
    const std::lock_guard lock(mutex_);
    if (replaced) {
        recordingReplaced_ = true;
        cancelled_ = true;
    } else if (!chunk.empty()) {
        chunks_.push_back(std::move(chunk));
    }
    allFed_ = next_ == end_;
    changed_.notify_all();
}

bool CsvExport::nextChunk(std::vector<Sample>& chunk, bool& cancelled)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return cancelled_ || !chunks_.empty() || allFed_; });
    cancelled = cancelled_;
    if (cancelled_ || chunks_.empty()) return false;
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return true;
}

void CsvExport::work(const std::string& note)
{
    kubel::file::ReplacingFile out(job_.file);
    CsvWriter writer(job_.format, job_.columns, job_.tenBit, [&out](std::string_view line) { return out.write(line); });
    writer.setHead(job_.head);
    writer.setTimeOrigin(job_.timeOrigin);
    (void)writer.writeHeader(note); // a failure shows in out.status()
    std::vector<Sample> chunk;
    std::string text;
    std::size_t rows = 0;
    std::int64_t previousMs = INT64_MIN;
    bool cancelled = false;
    while (out.status() == FileWriteResult::Ok && nextChunk(chunk, cancelled)) {
        // Ask for the next chunk first, so that it is copied while this one
        // is written.
        QMetaObject::invokeMethod(this, &CsvExport::feed, Qt::QueuedConnection);
        text.clear();
        for (const Sample& sample : chunk) {
            const std::string mark = job_.programMarks ? job_.programMarks(previousMs, sample.ms) : std::string();
            writer.appendRow(text, sample, {}, mark);
            previousMs = sample.ms;
        }
        out.write(text);
        rows += chunk.size();
        QMetaObject::invokeMethod(
            this, [this, rows] { emit progressed(rows); }, Qt::QueuedConnection);
    }
    FileWriteResult result = out.status();
    if (cancelled)
        out.abandon();
    else if (result == FileWriteResult::Ok)
        result = out.commit();
    if (cancelled) result = FileWriteResult::Cancelled;
    QMetaObject::invokeMethod(
        this, [this, result] { workerFinished(result); }, Qt::QueuedConnection);
}

void CsvExport::workerFinished(FileWriteResult result)
{
    if (worker_.joinable()) worker_.join();
    result_ = result;
    finished_ = true;
    emit finished(result);
}

} // namespace tovk
