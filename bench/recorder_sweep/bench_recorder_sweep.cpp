// The time recorder recording A..D (a 600-second sweep, so that one sweep
// spans the run) in the Qt event loop, its timer at the program's 10 ms,
// over a pseudo-terminal against `kubel-sim --baud-pacing`. wire_ratio is
// the samples it kept per second over those the line allows for four
// analog readings. Run it with QT_QPA_PLATFORM=offscreen on a machine
// without a display.

#include "bench/paced_kubel.h"
#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/batch/console_messages.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/measurement/link_budget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

void timeRecorderSweep(benchmark::State& state)
{
    kubel::sim::SimProcess sim;
    if (!bench::startPacedKubel(sim, state)) return;
    kubel::SteadyClock clock;
    auto port = kubel::serial::makeSystemSerialPort();
    tovk::ConsoleMessages messages(stderr);
    tovk::ConsoleLinkHost host;
    tovk::ProgramSettings settings;
    settings.settingsFile = std::filesystem::temp_directory_path() / "bench_recorder_sweep_none.ini";
    tovk::DeviceLink link(clock, *port, messages, host, settings.settingsFile);
    if (link.openDeviceLink("COM1") != 0) {
        state.SkipWithError("COM1 did not open");
        return;
    }
    tovk::InstrumentMemory memory;
    tovk::InstrumentContext ctx{link, settings, clock, messages, {}, memory};

    std::size_t samples = 0;
    double seconds = 0;
    for (auto _ : state) {
        memory.timeRecorder.timeIndex = 10; // "600 Sekunden"
        memory.timeRecorder.started = true; // starts by itself
        tovk::TimeRecorder recorder(ctx, nullptr);
        recorder.show();
        QElapsedTimer running;
        QTimer::singleShot(0, [&running] { running.start(); });
        QTimer::singleShot(3000, qApp, &QCoreApplication::quit);
        qApp->exec();
        const double took = running.nsecsElapsed() / 1e9;
        state.SetIterationTime(took);
        samples += recorder.recording().samples().size();
        seconds += took;
    }
    const double perSecond = seconds > 0 ? samples / seconds : 0;
    const double limit = tovk::linkBudget({0, 1, 2, 3}).samplesPerSecond;
    state.counters["samples_per_second"] = perSecond;
    state.counters["wire_limit"] = limit;
    state.counters["wire_ratio"] = perSecond / limit;
    link.closeDeviceLink();
}

} // namespace

BENCHMARK(timeRecorderSweep)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
