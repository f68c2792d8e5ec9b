// The copy step over a disk whose one folder holds N files, each named by
// an entry of its own in SETUP.LOG (the case that once listed the whole
// folder for every entry), beside `cp -r` of the same folder in the same
// run. Goal: 50,000 files within 3 times `cp -r`; the counter "ratio"
// says how far off it is.
//
//   bench_setup_copy

#include "setup/core/installer.h"
#include "setup/core/messages.h"
#include "setup/core/program_manager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Counts the messages shown during the copy; the benchmark takes a count above zero as failed
// copies. Notices do not count.
struct CountingSink : setup::MessageSink {
    void showMessage(std::string_view) override { ++messages; }
    void showNotice(std::string_view) override {}
    int messages = 0;
};

// Says yes to every request, so no real program manager takes part in the run.
struct NoProgramManager : setup::ProgramManager {
    bool initiate() override { return true; }
    bool execute(std::string_view) override { return true; }
    void terminate() override {}
};

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

fs::path makeDisk(int files)
{
    // mkdtemp writes the folder's real name over the X's, so the pattern must be a writable string
    // that outlives the call.
    std::string pattern = (fs::temp_directory_path() / "bench-setup-copy-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    fs::create_directories(root / "disk" / "BEISPIEL");
    std::string list = "[SETUP]\r\n";
    for (int i = 1; i <= files; ++i) {
        const std::string name = "DATEI" + std::to_string(i) + ".TVK";
        writeFile(root / "disk" / "BEISPIEL" / name, "PROGRAMM\r\nENDE.\r\n");
        // Entry 1 reads "1=BEISPIEL\DATEI1.TVK". The numbers run from 1 without a gap, because
        // reading the list ends at the first missing key.
        list += std::to_string(i) + "=BEISPIEL\\" + name + "\r\n";
    }
    writeFile(root / "disk" / "SETUP.LOG", list);
    return root;
}

double secondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SetupCopyBesideCpR(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const fs::path root = makeDisk(files);
    double setupSeconds = 0, cpSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        std::error_code error;
        // Both targets go before the clocks start. If "cp" were still there, `cp -r` would copy
        // into it as cp/BEISPIEL instead of creating it.
        fs::remove_all(root / "target", error);
        fs::remove_all(root / "cp", error);
        CountingSink messages;
        NoProgramManager manager;
        setup::Installer installer(messages, manager, root.string());
        setupSeconds = secondsOf([&] {
            installer.createTargetFolders((root / "target").string());
            installer.copyFiles((root / "disk").string());
        });
        failures = messages.messages;
        const std::string cp = "cp -r '" + (root / "disk" / "BEISPIEL").string() + "' '" + (root / "cp").string() + "'";
        // This time includes starting a shell and cp, which weighs more at 1,000 files than at
        // 50,000.
        cpSeconds = secondsOf([&] { benchmark::DoNotOptimize(std::system(cp.c_str())); });
        // Only setup's own seconds become the reported time; the removal and `cp -r` stay out of
        // it.
        state.SetIterationTime(setupSeconds);
    }
    if (failures) state.SkipWithError("files were not copied");
    state.counters["files"] = files;
    state.counters["setup_s"] = setupSeconds;
    state.counters["cp_r_s"] = cpSeconds;
    // 1.5 s for setup beside 0.5 s for cp gives 3, the limit of the goal.
    state.counters["ratio"] = setupSeconds / cpSeconds;
    std::error_code error;
    fs::remove_all(root, error);
}

} // namespace

// One iteration per size, since the counters keep only the last pass's seconds. UseManualTime
// makes SetIterationTime count.
BENCHMARK(BM_SetupCopyBesideCpR)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
