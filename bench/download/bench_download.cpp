// A 1 KiB code image downloaded to `kubel-sim --baud-pacing`. Measured: the
// cell transfer, from the Kubel's first request byte to the last cell sent,
// as a ratio to the wire time of its characters (per cell the request, 01
// and the cell: three characters of 11 bits at 9600 baud). Goal: at most 1.10.
#include "korvel/compiler/download.h"
#include "korvel/compiler/hex_text.h"
#include "kubel_sim_client.h"
#include "protocol/kubel_protocol.h"
#include "serial/serial_port.h"

#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Starts kubel-sim with `option`; false when it did not start. Its paced
// replies wait on timers, and the default slack of 50 µs would add to every
// reply: the slack is inherited, so it is 1 ns while the simulator starts and
// as it was for this process again afterwards.
bool startSimulator(kubel::sim::SimProcess& sim, const char* option)
{
    const int slack = ::prctl(PR_GET_TIMERSLACK);
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    const bool started = sim.start(KUBEL_BIN_DIR "/kubel-sim", {option});
    ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
    return started;
}

// The port, with the time of the first byte received and of every byte sent.
class TimedPort final : public kubel::serial::SerialPort {
public:
    explicit TimedPort(kubel::serial::SerialPort& port) : port_(port) {}
    bool open(const std::string& path, const kubel::serial::LineSettings& s) override { return port_.open(path, s); }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    void flushInput() override { port_.flushInput(); }
    void flushOutput() override { port_.flushOutput(); }
    bool writeByte(std::uint8_t byte, std::uint32_t timeoutMs) override
    {
        const bool ok = port_.writeByte(byte, timeoutMs);
        writes.push_back(Clock::now());
        return ok;
    }
    std::optional<std::uint8_t> readByte(std::uint32_t timeoutMs) override
    {
        auto byte = port_.readByte(timeoutMs);
        if (byte && !firstReceived) firstReceived = Clock::now();
        return byte;
    }
    bool byteAvailable() override { return port_.byteAvailable(); }
    void clearError() override { port_.clearError(); }
    std::string errorText() const override { return port_.errorText(); }

    std::optional<Clock::time_point> firstReceived;
    std::vector<Clock::time_point> writes;

private:
    kubel::serial::SerialPort& port_;
};

class NoWindow final : public korvel::WorkWindow {
public:
    void write(std::string_view) override {}
    void lineBreak() override {}
    void moveToColumn(int) override {}
    void open(std::string_view) override {}
    void clear() override {}
    void close() override {}
};

constexpr int kCells = 1024;
constexpr double kWireSecondsPerCell = 3 * kubel::protocol::kCharacterWireMs / 1000.0;

void BM_Download1KiB(benchmark::State& state)
{
    kubel::sim::SimProcess sim;
    if (!startSimulator(sim, "--baud-pacing")) {
        state.SkipWithError("kubel-sim did not start");
        return;
    }
    korvel::CodeImage image;
    for (int i = 0; i < kCells; ++i) {
        int unused = 0;
        image.cells[i] = korvel::hexText(i & 0xFF, unused);
    }
    auto system = kubel::serial::makeSystemSerialPort();
    double totalSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        TimedPort port(*system);
        kubel::SteadyClock clock;
        korvel::CompilerState compiler;
        compiler.addressCounter = kCells;
        korvel::KubelSerial serial(port, clock, compiler.errorCode);
        serial.setDevicePath(sim.devicePath());
        NoWindow window;
        const int result = korvel::downloadImage(serial, image, compiler, window, "BENCH.KOR");
        system->close();
        // ..., 01, the last cell, then 00 and 06.
        if (result != 0 || !port.firstReceived || port.writes.size() < 3) {
            state.SkipWithError("the download failed");
            return;
        }
        const auto lastCell = port.writes[port.writes.size() - 3];
        const double seconds = std::chrono::duration<double>(lastCell - *port.firstReceived).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        ++runs;
    }
    if (runs > 0) state.counters["ratio_to_wire_time"] = totalSeconds / runs / (kCells * kWireSecondsPerCell);
}
BENCHMARK(BM_Download1KiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
