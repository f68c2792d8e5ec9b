/*
 * Writes a measurement to a CSV file on a worker thread while recordings may still be growing.
 * Finished runs are read by the worker directly; samples of other recordings are copied in chunks
 * on the recordings' thread and passed through a queue. The mutex guards the queue and the flags
 * for cancelling and for the end of the data. The worker asks for chunks, reports progress and
 * announces its end through queued calls, so those parts run on this object's thread.
 */
#include "tovk/instruments/ui/csv_export.h"

#include <algorithm>

namespace tovk {

using kubel::file::FileWriteResult;

namespace {
// Chunks waiting for the worker: one being copied while one is written.
constexpr std::size_t kChunksAhead = 2;
} // namespace

CsvExport::CsvExport(Job job, QObject* parent) : QObject(parent), job_(std::move(job)) {}

CsvExport::~CsvExport()
{
    // The worker uses this object's members, so it must have ended before they are destroyed;
    // destroying a joinable std::thread would also end the program.
    cancel();
    if (worker_.joinable()) worker_.join();
}

void CsvExport::start()
{
    const MeasurementView& m = job_.measurement;
    for (const Recording* recording : m.recordings) {
        Part part{nullptr, recording->origin(), recording->size()};
        // A recording is matched with the finished runs by address. Copying the shared pointer
        // into the part keeps the run alive for the worker.
        const auto held = std::find_if(m.finished.begin(), m.finished.end(),
                                       [recording](const auto& run) { return run.get() == recording; });
        if (held != m.finished.end()) {
            part.finished = *held;
        } else {
            // Positions count from the first sample ever recorded, including dropped ones: 100
            // dropped and 500 held give 100 to 600. They stay valid when old samples are dropped
            // later, and the end fixed here leaves out samples that arrive during the export.
            const std::size_t first = recording->dropped();
            feeds_.push_back({recording, nullptr, recording->generation(), first, first + recording->size()});
        }
        total_ += part.rows;
        parts_.push_back(std::move(part));
    }
    next_ = feeds_.empty() ? 0 : feeds_.front().first;
    skipFedRecordings();
    // Two chunks are queued before the worker starts. It asks for one more for each it takes, so
    // no more than two are waiting.
    for (std::size_t i = 0; i < kChunksAhead; ++i) feed();
    worker_ = std::thread([this] { work(); });
}

void CsvExport::cancel()
{
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    // Wakes a worker waiting in nextChunk(); the call itself does not wait for the worker to end.
    changed_.notify_all();
}

bool CsvExport::isCancelled()
{
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

// Whether the samples still to be copied are where the feed reads them:
// since the last chunk the recording may have grown, dropped its oldest
// samples, been cleared, or been moved into a kept run.
bool CsvExport::follow(Feed& f)
{
    const auto holds = [&](const Recording& r) {
        // With next_ at 300 and the end at 600, a recording that dropped 250 and holds 400 still
        // fits, as it covers 250 to 650. Had it dropped 301, sample 300 would be lost.
        return r.generation() == f.generation && r.dropped() <= next_ && r.dropped() + r.size() >= f.end;
    };
    if (holds(*f.source)) return true;
    std::shared_ptr<const Recording> kept = job_.keptRun ? job_.keptRun(f.generation) : nullptr;
    if (!kept || !holds(*kept)) return false;
    // The shared pointer is stored first because source is a plain pointer into the run it keeps
    // alive.
    f.followed = std::move(kept);
    f.source = f.followed.get();
    return true;
}

// Past the recordings whose samples are all copied (or that have none), so
// that every feed() gives a chunk while any are left.
void CsvExport::skipFedRecordings()
{
    // Runs of empty recordings are passed in one go. Past the last recording next_ keeps its value
    // and feeding_ equals the number of feeds.
    while (feeding_ < feeds_.size() && next_ >= feeds_[feeding_].end)
        if (++feeding_ < feeds_.size()) next_ = feeds_[feeding_].first;
}

// On the recordings' thread: one chunk of the next samples to copy.
void CsvExport::feed()
{
    std::vector<Sample> chunk;
    bool replaced = false;
    if (feeding_ < feeds_.size()) {
        Feed& f = feeds_[feeding_];
        // Checked before each copy, since the recording can change between two queued calls.
        replaced = !follow(f);
        if (!replaced && next_ < f.end) {
            // Turns the absolute position into an index: position 300 with 250 dropped is element
            // 50.
            const auto from = f.source->samples().begin() + std::ptrdiff_t(next_ - f.source->dropped());
            const std::size_t count = std::min(kChunkSamples, f.end - next_);
            chunk.assign(from, from + std::ptrdiff_t(count));
            next_ += count;
        }
        skipFedRecordings();
    }
    // The lock is taken only after copying, so the worker is not held up by it.
    const std::lock_guard lock(mutex_);
    if (replaced) {
        // Set along with the cancel flag to tell a lost recording from a cancel by the user.
        recordingReplaced_ = true;
        cancelled_ = true;
    } else if (!chunk.empty()) {
        chunks_.push_back(std::move(chunk));
    }
    allFed_ = feeding_ >= feeds_.size();
    changed_.notify_all();
}

bool CsvExport::nextChunk(std::vector<Sample>& chunk, bool& cancelled)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return cancelled_ || !chunks_.empty() || allFed_; });
    cancelled = cancelled_;
    // Cancelling wins over chunks still queued. An empty queue here means that everything was fed,
    // and cancelled stays false to tell the two cases apart.
    if (cancelled_ || chunks_.empty()) return false;
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return true;
}

void CsvExport::work()
{
    const MeasurementView& m = job_.measurement;
    kubel::file::ReplacingFile out(job_.file);
    CsvWriter writer(m.format, m.columns, m.tenBit, [&out](std::string_view line) { return out.write(line); });
    writer.setHead(m.head);
    (void)writer.writeHeader(m.note); // a failure shows in out.status()
    std::size_t rows = 0;
    bool cancelled = false;
    for (std::size_t r = 0; r < parts_.size() && !cancelled && out.status() == FileWriteResult::Ok; ++r) {
        // A run without an entry in the head gets an empty name.
        writer.setRun(r < m.head.runs.size() ? m.head.runs[r] : std::string());
        writer.setTimeOrigin(parts_[r].origin);
        // Reset for each run, so that its first row takes the marks from the beginning of time up
        // to that row.
        previousMarkMs_ = INT64_MIN;
        if (parts_[r].finished)
            writeFinished(parts_[r], writer, out, rows, cancelled);
        else
            writeChunked(parts_[r], writer, out, rows, cancelled);
    }
    FileWriteResult result = out.status();
    // A cancelled export drops its output; only one without a write error is committed, and the
    // commit's own result then counts.
    if (cancelled)
        out.abandon();
    else if (result == FileWriteResult::Ok)
        result = out.commit();
    if (cancelled) result = FileWriteResult::Cancelled;
    // Queued because workerFinished() joins this thread, which the thread cannot do itself.
    QMetaObject::invokeMethod(
        this, [this, result] { workerFinished(result); }, Qt::QueuedConnection);
}

// A kept run, read here: its samples never change.
void CsvExport::writeFinished(const Part& part, const CsvWriter& writer, kubel::file::ReplacingFile& out,
                              std::size_t& rows, bool& cancelled)
{
    const auto& samples = part.finished->samples();
    std::string text;
    for (auto at = samples.begin(); at != samples.end() && out.status() == FileWriteResult::Ok;) {
        // Cancelling is noticed between chunks, not between rows.
        if ((cancelled = isCancelled())) return;
        const std::size_t count = std::min<std::size_t>(kChunkSamples, std::size_t(samples.end() - at));
        text.clear();
        // The inner loop advances the outer loop's iterator, which is why the outer one has no
        // step of its own.
        for (const auto end = at + std::ptrdiff_t(count); at != end; ++at) appendRow(writer, text, *at);
        out.write(text);
        rows += count;
        reportProgress(rows);
    }
}

void CsvExport::writeChunked(const Part& part, const CsvWriter& writer, kubel::file::ReplacingFile& out,
                             std::size_t& rows, bool& cancelled)
{
    std::vector<Sample> chunk;
    std::string text;
    for (std::size_t left = part.rows; left > 0 && out.status() == FileWriteResult::Ok;) {
        if (!nextChunk(chunk, cancelled)) return;
        // Ask for the next chunk first, so that it is copied while this one
        // is written.
        QMetaObject::invokeMethod(this, &CsvExport::feed, Qt::QueuedConnection);
        text.clear();
        for (const Sample& sample : chunk) appendRow(writer, text, sample);
        out.write(text);
        // The limit keeps the unsigned count from wrapping below zero.
        left -= std::min(left, chunk.size());
        rows += chunk.size();
        reportProgress(rows);
    }
}

// A row with its "Programm" cell: the marks since the row before.
void CsvExport::appendRow(const CsvWriter& writer, std::string& text, const Sample& sample)
{
    // Called on the worker thread, so the callback must be fit for that. Each range starts at the
    // row before.
    const std::string mark = job_.programMarks ? job_.programMarks(previousMarkMs_, sample.ms) : std::string();
    writer.appendRow(text, sample, {}, mark);
    previousMarkMs_ = sample.ms;
}

void CsvExport::reportProgress(std::size_t rows)
{
    QMetaObject::invokeMethod(
        this, [this, rows] { emit progressed(rows); }, Qt::QueuedConnection);
}

void CsvExport::workerFinished(FileWriteResult result)
{
    // Posting this call was the worker's last act, so the join hardly waits. The result is stored
    // before the signal so that receivers can already read it.
    if (worker_.joinable()) worker_.join();
    result_ = result;
    finished_ = true;
    emit finished(result);
}

} // namespace tovk
