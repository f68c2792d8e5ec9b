// A day of samples at 100 a second (8.64 million, the recording's bound)
// in the time recorder: the time to draw one frame of the plot at full view
// and zoomed in to a minute, and the time to open the day as a CSV (read
// the file, parse it); the same day as the X-Y recorder's trace: a frame
// while samples come and one after a zoom step. Run it with
// QT_QPA_PLATFORM=offscreen.

#include "clock/clock.h"
#include "file/file.h"
#include "serial/serial_port.h"
#include "tovk/batch/console_messages.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/instruments/ui/xy_recorder.h"
#include "tovk/measurement/measurement_csv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::uint32_t kDayMs = 24u * 3600u * 1000u;

// A and B as a slow sine and a faster one with noise, every 10 ms.
tovk::Measurement day()
{
    tovk::Measurement m;
    m.columns = tovk::CsvColumns::analogInputs(0b0011);
    tovk::Recording recording;
    std::uint32_t noise = 12345;
    for (std::uint32_t ms = 0; ms < kDayMs; ms += 10) {
        noise = noise * 1103515245u + 12345u;
        tovk::Sample s;
        s.ms = ms;
        s.setAnalog(0, int(127 + 120 * std::sin(ms / 3.6e6)));
        s.setAnalog(1, int(127 + 100 * std::sin(ms / 6e4) + (noise >> 28)));
        recording.append(s);
    }
    m.recordings.push_back(std::move(recording));
    return m;
}

struct Rig {
    kubel::SteadyClock clock;
    std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    tovk::ConsoleMessages messages{stderr};
    tovk::ConsoleLinkHost host;
    tovk::ProgramSettings settings;
    std::unique_ptr<tovk::DeviceLink> link;
    tovk::InstrumentMemory memory;
    std::unique_ptr<tovk::InstrumentContext> ctx;
    std::unique_ptr<tovk::TimeRecorder> recorder;

    Rig()
    {
        settings.settingsFile = std::filesystem::temp_directory_path() / "bench_recorder_view_none.ini";
        link = std::make_unique<tovk::DeviceLink>(clock, *port, messages, host, settings.settingsFile);
        link->enterSimulation();
        memory.timeRecorder.channelDrawn[1] = true;
        ctx = std::make_unique<tovk::InstrumentContext>(
            tovk::InstrumentContext{*link, settings, clock, messages, {}, memory});
        recorder = std::make_unique<tovk::TimeRecorder>(*ctx, nullptr);
        QCoreApplication::processEvents();
        recorder->showMeasurement(day());
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

// The first frame of the reopened day: the trace's distinct lines found
// and drawn.
double xyFirstFrameMs = 0;

// The X-Y recorder with the same day as a trace of A against B.
tovk::XyRecorder& xyRig()
{
    static std::unique_ptr<tovk::XyRecorder> xy = [] {
        auto recorder = std::make_unique<tovk::XyRecorder>(*rig().ctx, nullptr);
        tovk::Measurement m = day();
        m.head.recorder = "Koordinatenschreiber";
        recorder->showMeasurement(std::move(m));
        QElapsedTimer first;
        first.start();
        (void)recorder->sheet()->rendered();
        xyFirstFrameMs = double(first.nsecsElapsed()) / 1e6;
        return recorder;
    }();
    return *xy;
}

// A frame of the sheet as samples keep coming: the kept trace and the new
// sample's line.
void xyFrameFollowing(benchmark::State& state)
{
    tovk::XyRecorder& xy = xyRig();
    QImage frame = xy.sheet()->rendered();
    state.counters["first_frame_ms"] = xyFirstFrameMs;
    for (auto _ : state) {
        frame = xy.sheet()->rendered();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// A frame after a zoom step: the day's trace drawn anew from its distinct
// lines.
void xyFrameAfterZoom(benchmark::State& state)
{
    tovk::XyRecorder& xy = xyRig();
    tovk::ChartInspector& inspector = xy.analysis().inspector();
    bool in = true;
    for (auto _ : state) {
        inspector.view().zoomX(in ? 0.8 : 1.25, 127);
        in = !in;
        const QImage frame = xy.sheet()->rendered();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void drawFrame(benchmark::State& state, double shownMs)
{
    Rig& r = rig();
    tovk::ChartInspector& inspector = r.recorder->analysis().inspector();
    inspector.showAll();
    if (shownMs < kDayMs) inspector.view().zoomToX({kDayMs / 2.0, kDayMs / 2.0 + shownMs});
    QImage frame(r.recorder->plot()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        frame = r.recorder->plot()->rendered();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["samples"] = double(r.recorder->recording().size());
}

void frameFullDay(benchmark::State& state)
{
    drawFrame(state, kDayMs);
}

void frameZoomedToAMinute(benchmark::State& state)
{
    drawFrame(state, 60'000);
}

void openDayCsv(benchmark::State& state)
{
    const auto file = std::filesystem::temp_directory_path() / "bench_recorder_view_day.csv";
    {
        const tovk::Measurement m = day();
        std::ofstream out(file, std::ios::binary);
        (void)tovk::writeMeasurement(tovk::viewOf(m), [&out](std::string_view line) {
            out.write(line.data(), std::streamsize(line.size()));
            return bool(out);
        });
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        std::string bytes;
        if (kubel::file::readWholeFile(file.string(), bytes, std::size_t(2) << 30) != kubel::file::FileReadResult::Ok) {
            state.SkipWithError("the CSV could not be read");
            break;
        }
        const tovk::MeasurementRead read = tovk::readMeasurement(bytes);
        rows = read.ok ? read.measurement.recordings.front().size() : 0;
    }
    state.counters["rows"] = double(rows);
    state.counters["megabytes"] = double(std::filesystem::file_size(file)) / 1e6;
    std::filesystem::remove(file);
}

} // namespace

BENCHMARK(frameFullDay)->Unit(benchmark::kMillisecond);
BENCHMARK(frameZoomedToAMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(xyFrameFollowing)->Unit(benchmark::kMillisecond);
BENCHMARK(xyFrameAfterZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(openDayCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
