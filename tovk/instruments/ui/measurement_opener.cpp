/*
 * Reads a measurement file without blocking the window and shows it in the recorder that suits it.
 * The path goes from the file dialog to loadMeasurement(), where a worker thread reads and parses
 * while the caller's thread runs a local event loop with a progress dialog. The result then goes
 * to openMeasurement(), which picks a recorder and hands it the data once its event loop runs. The
 * two threads share one Loading record on the caller's stack, so the worker is joined before that
 * function returns.
 */
#include "tovk/instruments/ui/measurement_opener.h"

#include "file/file.h"
#include "tovk/device/message_box.h"
#include "tovk/instruments/ui/input_logger.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/instruments/ui/xy_recorder.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace tovk {

namespace {

// A day of samples at the fastest rate takes about 300 MB of CSV.
constexpr std::size_t kLargestMeasurement = std::size_t(2) * 1024 * 1024 * 1024;

// The atomics are what both threads touch during the read. readResult and read are plain fields
// written by the worker, so the caller may look at them only after join().
struct Loading {
    std::atomic<std::size_t> done{0}, total{0};
    std::atomic<bool> cancel{false}, finished{false};
    kubel::file::FileReadResult readResult = kubel::file::FileReadResult::Ok;
    MeasurementRead read;
};

void loadOnWorker(const std::string& path, Loading& loading)
{
    std::string bytes;
    loading.readResult = kubel::file::readWholeFile(path, bytes, kLargestMeasurement);
    if (loading.readResult == kubel::file::FileReadResult::Ok) {
        // Set before parsing starts, because the poll shows no progress while the total is 0.
        loading.total = bytes.size();
        loading.read = readMeasurement(bytes, [&loading](std::size_t done, std::size_t total) {
            loading.done = done;
            loading.total = total;
            // This is the only place where a cancel is noticed, so one pressed while the bytes are
            // still being read takes effect at the parser's first report.
            return !loading.cancel;
        });
    }
    // Has to come last and on the failure path too: the caller's loop ends on this flag alone.
    loading.finished = true;
}

} // namespace

std::optional<Measurement> loadMeasurement(const QString& path, MessageBoxes& messages, QWidget* parent)
{
    Loading loading;
    // The path is copied into the thread, but the record is passed by reference and must outlive
    // it.
    std::thread worker(loadOnWorker, QFile::encodeName(path).toStdString(), std::ref(loading));

    QProgressDialog progress(QStringLiteral("Die Messung wird gelesen ..."), QStringLiteral("Abbrechen"), 0, 1000,
                             parent);
    progress.setWindowTitle(QStringLiteral("Tovik"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const std::size_t total = loading.total;
        // The bar counts in thousandths: 50,000,000 of 200,000,000 bytes gives 250.
        if (total > 0) progress.setValue(int(loading.done * 1000 / total));
        // Cancelling does not quit the loop; the wait goes on until the worker has seen the flag
        // and finished.
        if (progress.wasCanceled()) loading.cancel = true;
        if (loading.finished) loop.quit();
    });
    poll.start(30);
    // Should the worker finish between this test and exec(), the next poll, at most about 30 ms
    // later, still ends the loop.
    if (!loading.finished) loop.exec();
    worker.join();
    progress.reset();

    const std::string name = QDir::toNativeSeparators(path).toStdString();
    if (loading.readResult != kubel::file::FileReadResult::Ok) {
        messages.show(kTovikCaption, "Die Datei " + name + " " + kubel::file::fileReadProblem(loading.readResult),
                      MessageIcon::Exclamation, MessageButtons::Ok);
        return std::nullopt;
    }
    // Tested before ok, so that a read the user cancelled brings up no error message.
    if (loading.read.cancelled) return std::nullopt;
    if (!loading.read.ok) {
        messages.show(kTovikCaption, name + ":\n" + loading.read.error, MessageIcon::Exclamation, MessageButtons::Ok);
        return std::nullopt;
    }
    return std::move(loading.read.measurement);
}

// An empty name with 0 analog columns gives the logger, an empty name with 2 gives the time
// recorder. A name not listed here gives the time recorder whatever the columns are.
MeasurementRecorder recorderFor(const Measurement& m)
{
    if (m.head.recorder == "Koordinatenschreiber") return MeasurementRecorder::Xy;
    if (m.head.recorder == "Eingangs-Schreiber") return MeasurementRecorder::Logger;
    // Without analog columns only the logger has something to show.
    if (m.head.recorder.empty() && m.columns.analog == 0) return MeasurementRecorder::Logger;
    return MeasurementRecorder::Time;
}

int openMeasurement(InstrumentContext& ctx, QWidget* parent, Measurement measurement)
{
    // Shown once the recorder has restored its own settings, which it does
    // as the dialog starts.
    const auto showing = [&measurement](auto& recorder) {
        // The zero timer fires only when the recorder's event loop runs. The recorder is its
        // context object, so the call is dropped if the recorder is gone by then. The measurement
        // is held by reference and moved from once; it lives in this function's frame, which lasts
        // until the modal run returns.
        QTimer::singleShot(0, &recorder,
                           [&recorder, &measurement] { recorder.showMeasurement(std::move(measurement)); });
    };
    switch (recorderFor(measurement)) {
    case MeasurementRecorder::Xy: {
        XyRecorder recorder(ctx, parent);
        showing(recorder);
        return runInstrument(ctx, recorder, parent);
    }
    case MeasurementRecorder::Logger: {
        InputLogger logger(ctx, parent);
        showing(logger);
        return runInstrument(ctx, logger, parent);
    }
    case MeasurementRecorder::Time: break;
    }
    TimeRecorder recorder(ctx, parent);
    showing(recorder);
    return runInstrument(ctx, recorder, parent);
}

int openMeasurementFile(InstrumentContext& ctx, QWidget* parent, const QString& path)
{
    std::optional<Measurement> measurement = loadMeasurement(path, ctx.messages, parent);
    // The user has already been told of a failure by loadMeasurement(), so nothing is shown here.
    if (!measurement) return 0;
    return openMeasurement(ctx, parent, std::move(*measurement));
}

int chooseAndOpenMeasurement(InstrumentContext& ctx, QWidget* parent)
{
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Messung öffnen"), QDir::homePath(),
                                                      QStringLiteral("Messungen (*.csv *.CSV);;Alle Dateien (*)"));
    // The file dialog returns an empty path when it is cancelled.
    if (path.isEmpty()) return 0;
    return openMeasurementFile(ctx, parent, path);
}

} // namespace tovk
