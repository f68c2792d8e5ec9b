// Reading SETUP.LOG as the copy step and the program-group step do: the
// file specifications "1", "2", … and the items "GROUP1", … up to the first
// missing key. The list holds N file entries and N / 10 items. Goal: 50,000
// entries well under a second (the time grows with N, not N²).
//
//   bench_setup_log

#include "setup/core/setup_log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path writeList(int entries)
{
    std::string pattern = (fs::temp_directory_path() / "bench-setup-log-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    std::string text = "[SETUP]\r\n";
    for (int i = 1; i <= entries; ++i) text += std::to_string(i) + "=BEISPIEL\\DATEI" + std::to_string(i) + ".TV_\r\n";
    for (int i = 1; i <= entries / 10; ++i) text += "GROUP" + std::to_string(i) + "=PROG" + std::to_string(i) + "\r\n";
    const fs::path file = folder / "SETUP.LOG";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return file;
}

void BM_ReadSetupLog(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const fs::path file = writeList(entries);
    std::size_t read = 0;
    for (auto _ : state) {
        const setup::SetupLog list = setup::SetupLog::load(file);
        read = list.fileSpecifications().size() + list.groupItems().size();
        benchmark::DoNotOptimize(read);
    }
    if (read != static_cast<std::size_t>(entries + entries / 10)) state.SkipWithError("the list did not read whole");
    state.counters["entries"] = entries;
    std::error_code error;
    fs::remove_all(file.parent_path(), error);
}

} // namespace

BENCHMARK(BM_ReadSetupLog)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
