// tovk-record's loop as the program runs it at its fastest (no interval),
// over a pseudo-terminal against `kubel-sim --baud-pacing`, which answers no
// sooner than a real Kubel at 9600 baud could. wire_ratio is the samples
// per second achieved over those the line allows for the inputs (each
// character 11 bits): 1.0 would mean the program adds no time of its own.

#include "bench/paced_kubel.h"
#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/batch/console_messages.h"
#include "tovk/device/device_link.h"
#include "tovk/measurement/link_budget.h"
#include "tovk/record/port_watch.h"
#include "tovk/record/record_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

void recordAtTheLimit(benchmark::State& state, std::vector<int> inputs)
{
    kubel::sim::SimProcess sim;
    if (!bench::startPacedKubel(sim, state)) return;
    kubel::SteadyClock clock;
    auto systemPort = kubel::serial::makeSystemSerialPort();
    tovk::PortWatch port(*systemPort);
    tovk::ConsoleMessages messages(stderr);
    tovk::ConsoleLinkHost host;
    // No settings file: the link's defaults (1-byte queues, 20 ms, flushing).
    tovk::DeviceLink link(clock, port, messages, host,
                          std::filesystem::temp_directory_path() / "bench_record_none.ini");
    if (link.openDeviceLink("COM1") != 0) {
        state.SkipWithError("COM1 did not open");
        return;
    }
    std::size_t bytes = 0;
    tovk::CsvWriter writer(tovk::CsvFormat{}, tovk::recordColumns(inputs), false, [&bytes](std::string_view line) {
        bytes += line.size();
        return true;
    });

    std::size_t samples = 0;
    std::uint32_t elapsedMs = 0;
    std::size_t failed = 0;
    for (auto _ : state) {
        tovk::RecordRun run(clock, link, &port, writer,
                            {{}, [] { return std::string("2026-12-25T04:00:00.000+01:00"); }, {}, {}});
        tovk::RecordPlan plan;
        plan.inputs = inputs;
        plan.durationMs = 3000;
        plan.onPort = true;
        const tovk::RecordReport report = run.run(plan);
        state.SetIterationTime(report.elapsedMs / 1000.0);
        samples += report.samples;
        elapsedMs += report.elapsedMs;
        failed += report.failed;
    }
    const double perSecond = elapsedMs ? samples * 1000.0 / elapsedMs : 0;
    const double limit = tovk::linkBudget(inputs).samplesPerSecond;
    state.counters["samples_per_second"] = perSecond;
    state.counters["wire_limit"] = limit;
    state.counters["wire_ratio"] = perSecond / limit;
    state.counters["failed"] = double(failed);
    benchmark::DoNotOptimize(bytes);
    link.closeDeviceLink();
}

} // namespace

BENCHMARK_CAPTURE(recordAtTheLimit, ABCD, std::vector<int>{0, 1, 2, 3})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(recordAtTheLimit, A, std::vector<int>{0})->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK_CAPTURE(recordAtTheLimit, ABCDE, std::vector<int>{0, 1, 2, 3, tovk::kInputE})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
