// Terminal traffic of the editor: the bytes ncurses writes for one typed
// character in the middle of a full screen and for one page down, each as a
// ratio to the bytes of the screen cells that changed. Goal: "ratio" at most
// 1.5.
//
//   bench_editor
//
// Counters: bytes written, cells changed, "ratio" against the changed
// characters in UTF-8 as the terminal receives them (an attribute that did
// not change costs nothing), and "cellRatio" against the cells' bytes in the
// screen array (two a cell: character and attribute), for comparison. Each
// update also costs a few fixed sequences (cursor positioning), which a
// single keystroke cannot spread over many cells.

#include "clock/clock.h"
#include "codepage/codepage.h"
#include "korvel/editor/edit_text.h"
#include "korvel/editor/text_file.h"
#include "korvel/textui/console.h"
#include "korvel/textui/ncurses_terminal.h"
#include "korvel/textui/scripted_keys.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace korvel;

// Sits between the console and the terminal: counts what the terminal
// writes for each picture, and the bytes of the cells that changed.
class MeasuringDisplay final : public Display {
public:
    MeasuringDisplay(NcursesTerminal& terminal, std::FILE* out) : terminal_(terminal), out_(out) {}

    void show(const Screen& screen) override
    {
        const long before = written();
        terminal_.show(screen);
        std::fflush(out_);
        const long after = written();
        long changed = 0;
        long cells = 0;
        for (int i = 0; i < kScreenCells; ++i) {
            const Cell cell = screen.cells()[static_cast<std::size_t>(i)];
            if (valid_ && last_[static_cast<std::size_t>(i)] == cell) continue;
            ++cells;
            changed +=
                static_cast<long>(kubel::codepage::cp437ToUtf8(std::string(1, static_cast<char>(cell.ch))).size());
        }
        last_ = screen.cells();
        valid_ = true;
        lastBytes = after - before;
        lastChanged = changed;
        lastCells = cells;
    }

    long lastBytes = 0;
    long lastChanged = 0; // UTF-8 bytes of the changed characters
    long lastCells = 0;

private:
    long written() const
    {
        struct stat st {};
        ::fstat(fileno(out_), &st);
        return static_cast<long>(st.st_size);
    }

    NcursesTerminal& terminal_;
    std::FILE* out_;
    std::array<Cell, kScreenCells> last_{};
    bool valid_ = false;
};

std::vector<std::string> fullLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line = "Zeile " + std::to_string(i + 1) + ": ";
        while (line.size() < 75) line += static_cast<char>('a' + (line.size() + static_cast<std::size_t>(i)) % 26);
        lines.push_back(line);
    }
    return lines;
}

// Runs the editor once: entry, then `key` (measured), then Esc.
void measure(benchmark::State& state, std::uint8_t key, EditPosition start, int lineCount)
{
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    NcursesTerminal terminal;
    if (!out || !in || !terminal.start(out, in, "xterm-256color")) {
        state.SkipWithError("no terminal");
        return;
    }
    kubel::ManualClock clock;
    ScriptedKeys keys(&clock);
    MeasuringDisplay display(terminal, out);
    Console console(clock, keys, &display);
    EditorState editor;
    SourceText text;
    const std::vector<std::string> lines = fullLines(lineCount);
    console.windows().openFramedWindow(1, 4, 80, 24, "BENCH.KOR");

    double bytes = 0;
    double changed = 0;
    double cells = 0;
    for (auto _ : state) {
        text.replace(buildTextList(editor.heap, lines)); // the same screen each time
        EditPosition position = start;
        keys.key(charKey(key), clock.milliseconds() + 50);
        keys.key(escKey(), clock.milliseconds() + 100);
        editText(console, editor, text.first, position, 75, 18, true);
        bytes += static_cast<double>(display.lastBytes);
        changed += static_cast<double>(display.lastChanged);
        cells += static_cast<double>(display.lastCells);
    }
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    state.counters["cells"] = benchmark::Counter(cells, benchmark::Counter::kAvgIterations);
    state.counters["utf8Bytes"] = benchmark::Counter(changed, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = changed > 0 ? bytes / changed : 0;
    state.counters["cellRatio"] = cells > 0 ? bytes / (2 * cells) : 0;
    terminal.stop();
    std::fclose(in);
    std::fclose(out);
}

void TypeOneCharacterInTheMiddle(benchmark::State& state)
{
    // Line 8 of a full window, column 30: the rest of the line moves right.
    measure(state, 'x', {30, 8, 8}, 17);
}

void PageDown(benchmark::State& state)
{
    measure(state, 3, {1, 1, 1}, 200);
}

BENCHMARK(TypeOneCharacterInTheMiddle)->Iterations(200);
BENCHMARK(PageDown)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
