// A day's recording of A..D at the recorders' fastest rate (8,640,000
// samples, about 405 MiB of CSV) exported as the Export dialog does it: on
// a worker thread, the samples copied in chunks on the window's thread,
// into a temporary file that is synced and renamed. Beside it, in the same
// run, a streaming C writer (snprintf and fputs of the same rows, fsync,
// rename). Figures: both times and their ratio (target: at most 1.5), the
// growth of the resident memory during the export (target: under 16 MiB),
// and the longest pause between two repaints of a window that asks for
// one every 16 ms while the export runs. Then the SVG of a plot whose
// journal of lines is full. Run with QT_QPA_PLATFORM=offscreen.

#include "tovk/instruments/ui/csv_export.h"
#include "tovk/instruments/ui/export_dialog.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/measurement/input_volts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QSvgGenerator>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDay = 24u * 3600u * 100u;

const tovk::Recording& dayRecording()
{
    static const tovk::Recording recording = [] {
        tovk::Recording r;
        for (std::size_t i = 0; i < kDay; ++i) {
            tovk::Sample s;
            s.ms = std::uint32_t(i * 10);
            for (int input = 0; input < 4; ++input) s.setAnalog(input, int((i * (input + 3)) % 256));
            r.append(s);
        }
        return r;
    }();
    return recording;
}

// kB from /proc/self/status.
long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// The peak resident size starts again from the current one.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Repaints every 16 ms and notes the longest gap between two paints.
class RepaintProbe : public QWidget {
public:
    RepaintProbe()
    {
        resize(200, 100);
        connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start(16);
    }
    double longestGapMs() const { return longest_ / 1e6; }
    void restart()
    {
        longest_ = 0;
        last_ = -1;
        clock_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        const qint64 now = clock_.nsecsElapsed();
        if (last_ >= 0) longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 longest_ = 0;
};

double streamingCWriter(const tovk::Recording& recording, const fs::path& file)
{
    const auto start = std::chrono::steady_clock::now();
    const fs::path temporary = file.string() + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    std::fputs("\xEF\xBB\xBFZeit [s],A [V],A [roh],B [V],B [roh],C [V],C [roh],D [V],D [roh]\r\n", out);
    char row[128];
    for (const tovk::Sample& s : recording.samples()) {
        std::snprintf(row, sizeof row, "%.3f,%.3f,%d,%.3f,%d,%.3f,%d,%.3f,%d\r\n", s.ms / 1000.0,
                      tovk::inputVolts(s.analog[0], false), s.analog[0], tovk::inputVolts(s.analog[1], false),
                      s.analog[1], tovk::inputVolts(s.analog[2], false), s.analog[2],
                      tovk::inputVolts(s.analog[3], false), s.analog[3]);
        std::fputs(row, out);
    }
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
    fs::rename(temporary, file);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void dayCsvExport(benchmark::State& state)
{
    const tovk::Recording& recording = dayRecording();
    const fs::path folder = fs::temp_directory_path() / "bench_csv_export";
    fs::create_directories(folder);
    RepaintProbe probe;
    probe.show();
    double exportSeconds = 0, cSeconds = 0, growthMiB = 0, gapMs = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const long before = statusKb("VmRSS:");
        resetPeakMemory();
        probe.restart();
        QElapsedTimer took;
        took.start();
        tovk::CsvExport job({folder / "tovk.csv",
                             tovk::plainView(recording, tovk::CsvFormat{}, tovk::CsvColumns::analogInputs(15), false)});
        QEventLoop wait;
        QObject::connect(&job, &tovk::CsvExport::finished, &wait, &QEventLoop::quit);
        job.start();
        wait.exec();
        const double seconds = took.nsecsElapsed() / 1e9;
        growthMiB = std::max(growthMiB, (statusKb("VmHWM:") - before) / 1024.0);
        gapMs = std::max(gapMs, probe.longestGapMs());
        if (job.result() != kubel::file::FileWriteResult::Ok) state.SkipWithError("the export failed");
        exportSeconds += seconds;
        cSeconds += streamingCWriter(recording, folder / "c.csv");
        bytes = fs::file_size(folder / "tovk.csv");
        state.SetIterationTime(seconds);
    }
    const double n = double(state.iterations());
    state.counters["export_s"] = exportSeconds / n;
    state.counters["c_writer_s"] = cSeconds / n;
    state.counters["ratio"] = exportSeconds / cSeconds;
    state.counters["memory_growth_MiB"] = growthMiB;
    state.counters["longest_repaint_gap_ms"] = gapMs;
    state.counters["csv_MiB"] = double(bytes) / (1024.0 * 1024.0);
    fs::remove_all(folder);
}

// The X-Y recorder's sheet with its journal full: what the picture exports
// of a long, busy trace cost on the window's thread.
void fullPlotPictures(benchmark::State& state)
{
    tovk::PlotArea plot(nullptr, QSize(420, 420));
    std::vector<tovk::PlotLine> lines;
    for (std::size_t i = 0; i < tovk::PlotArea::kJournalBound; ++i)
        lines.push_back({int(i % 418), int(i * 7 % 419), int((i + 1) % 418), int((i + 1) * 7 % 419)});
    plot.drawLines(lines, Qt::cyan);
    const tovk::ExportPicture drawing{&plot, QStringLiteral("Koordinatenschreiber"), {}, {}, {}};
    const QFont font;
    double svgSeconds = 0, pngSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        QBuffer svgBytes;
        svgBytes.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&svgBytes);
        svg.setSize(tovk::exportPictureSize(drawing, font));
        {
            QPainter painter(&svg);
            tovk::paintExportPicture(painter, drawing, font, true);
        }
        const double svgTook = took.nsecsElapsed() / 1e9;
        took.restart();
        QImage image(tovk::exportPictureSize(drawing, font) * 2, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            painter.scale(2, 2);
            tovk::paintExportPicture(painter, drawing, font, false);
        }
        QBuffer pngBytes;
        pngBytes.open(QIODevice::WriteOnly);
        image.save(&pngBytes, "PNG");
        const double pngTook = took.nsecsElapsed() / 1e9;
        svgSeconds += svgTook;
        pngSeconds += pngTook;
        state.SetIterationTime(svgTook + pngTook);
    }
    const double n = double(state.iterations());
    state.counters["svg_s"] = svgSeconds / n;
    state.counters["png_double_size_s"] = pngSeconds / n;
}

} // namespace

BENCHMARK(dayCsvExport)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(fullPlotPictures)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
