// One analog reading (7, channel, reply) over a pseudo-terminal against
// `kubel-sim --baud-pacing`, which answers no sooner than a real Kubel could.
// Reported as a ratio to the wire time of the three characters at 9600 baud
// 8N2 (3 × 11 bits): 1.0 would mean the link adds nothing of its own.
// wire_ratio is the mean over all readings, wire_ratio_median the middle one
// (the mean carries the machine's scheduling hiccups, the median does not).
//
// "under_load" does the same while one busy thread per core keeps every core
// occupied, for 10,000 readings: a reading must not be lost to a scheduling
// delay (time_outs counts the readings that got no answer; the goal is 0).
//
// The simulator is started with a timer slack of 1 ns (the slack is
// inherited): with the default 50 µs its paced replies come out late by that
// much, which a real Kubel's would not, and which is none of the link's time.

#include "clock/clock.h"
#include "kubel_sim_client.h"
#include "protocol/kubel_protocol.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"

#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

constexpr double kWireSeconds = 3 * kubel::protocol::kCharacterWireMs / 1000.0;

class PrintedMessages final : public tovk::MessageBoxes {
public:
    tovk::MessageAnswer show(std::string_view, std::string_view text, tovk::MessageIcon, tovk::MessageButtons) override
    {
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
        return tovk::MessageAnswer::Ok;
    }
};

class NoKeyboard final : public tovk::LinkHost {
public:
    bool isCtrlDown() override { return false; }
    void discardPendingKeys() override {}
};

void analogReading(benchmark::State& state, std::vector<std::string> simArguments, bool loaded)
{
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    kubel::sim::SimProcess sim;
    if (!sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", simArguments)) {
        state.SkipWithError("kubel-sim did not start");
        return;
    }
    ::setenv("KUBEL_COM1", sim.devicePath().c_str(), 1);
    kubel::SteadyClock clock;
    auto port = kubel::serial::makeSystemSerialPort();
    PrintedMessages messages;
    NoKeyboard host;
    // No settings file: the link's defaults (1-byte queues, 20 ms, flushing).
    tovk::DeviceLink link(clock, *port, messages, host,
                          std::filesystem::temp_directory_path() / "bench_device_link_none.ini");
    if (link.openDeviceLink("COM1") != 0) {
        state.SkipWithError("COM1 did not open");
        return;
    }
    for (int i = 0; i < 20; ++i) { // settle the line
        link.readAnalogInput(1);
    }

    std::atomic<bool> loadRuns{loaded};
    std::vector<std::thread> load;
    for (unsigned i = 0; loaded && i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        load.emplace_back([&loadRuns] {
            volatile std::uint64_t spin = 0;
            while (loadRuns.load(std::memory_order_relaxed)) {
                spin = spin + 1;
            }
        });
    }

    const std::uint64_t timeOutsBefore = link.receiveTimeOuts();
    std::vector<double> seconds;
    seconds.reserve(10000);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int reply = link.readAnalogInput(1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
        benchmark::DoNotOptimize(reply);
    }
    loadRuns = false;
    for (std::thread& thread : load) {
        thread.join();
    }
    const auto timeOuts = double(link.receiveTimeOuts() - timeOutsBefore);
    double total = 0;
    for (double s : seconds) {
        total += s;
    }
    std::sort(seconds.begin(), seconds.end());
    const double mean = total / double(seconds.size());
    const double median = seconds[seconds.size() / 2];
    state.counters["ms_per_reading"] = mean * 1000.0;
    state.counters["wire_ratio"] = mean / kWireSeconds;
    state.counters["wire_ratio_median"] = median / kWireSeconds;
    state.counters["time_outs"] = timeOuts;
    link.closeDeviceLink();
}

} // namespace

BENCHMARK_CAPTURE(analogReading, paced, std::vector<std::string>{"--baud-pacing"}, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(analogReading, under_load, std::vector<std::string>{"--baud-pacing"}, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10000);
