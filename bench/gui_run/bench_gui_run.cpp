// A program run in the GUI run path (the run dialog over the program editor
// with its live view open, as in tovk) and by tovk-run, each against its own
// `kubel-sim --baud-pacing --trace`. The intervals between the program's
// output writes are taken from the simulator's trace, where the bytes arrive
// on the simulated wire; the GUI run's intervals should be within 1 % or
// 5 ms of tovk-run's.
//
//   bench_gui_run [PASSES]
//
// Without a display the editor runs on Qt's offscreen platform.

#include "clock/clock.h"
#include "kubel_sim_client.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/key_state.h"
#include "tovk/files/program_file.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/program/ui/program_editor.h"

#include <QApplication>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kOutputsCommand = 11;
// Either limit is enough: the share governs long intervals, the milliseconds short ones. They meet
// at 500 ms, where 1 % is 5 ms.
constexpr double kGoalShare = 0.01;
constexpr double kGoalMs = 5.0;

// A loop that switches output 0 once a pass, waits, and reads input A:
// the program's own exchanges and a "Warte" between two output writes.
std::string programText(int passes)
{
    const char* crlf = "\r\n";
    std::ostringstream text;
    text << "[Tovik]" << crlf << "Datei=TAKT.TVK" << crlf << "Name=Takt" << crlf << "Datum=1.1.2027" << crlf
         << "Klasse=Bench" << crlf << "Info=" << crlf << "Delay=100" << crlf << "Version=1.10" << crlf << "Autor=bench"
         << crlf << "Line=10" << crlf << "PROGRAMM" << crlf << " Wiederhole " << crlf << "\t Ausgang 0 = T" << crlf
         << "\t Warte 0.25 Sekunden" << crlf << "\t Zahl = A-Eingang" << crlf << "\t Bis Durchl\xE4ufe = " << passes
         << crlf << "ENDE." << crlf;
    return text.str();
}

// The times (ms) at which the output command byte arrived, from a trace of
// lines "<ms> <- <hex> <decimal>".
std::vector<double> outputWrites(const std::filesystem::path& trace)
{
    std::vector<double> times;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double ms = 0;
        std::string direction, hex;
        int value = -1;
        // Lines that do not have all four fields are skipped. A line "1234.5 <- 0B 11" adds
        // 1234.5; the hex column is read only to get past it.
        if (!(fields >> ms >> direction >> hex >> value)) continue;
        if (direction == "<-" && value == kOutputsCommand) times.push_back(ms);
    }
    return times;
}

// One gap fewer than times: 100, 450 and 805 give 350 and 355. No time or a single one gives an
// empty list, which main() treats as a failed run.
std::vector<double> intervals(const std::vector<double>& times)
{
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}

// Points KUBEL_COM1 at the new simulator, replacing the value of the run before. It has to come
// before the link is opened or tovk-run is forked, since both ask for COM1.
bool startSim(kubel::sim::SimProcess& sim, const std::filesystem::path& trace)
{
    if (!sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--baud-pacing", "--sine", "--trace", trace.string()})) {
        std::fprintf(stderr, "bench_gui_run: kubel-sim did not start\n");
        return false;
    }
    ::setenv("KUBEL_COM1", sim.devicePath().c_str(), 1);
    return true;
}

// The run dialog over the shown editor, as tovk runs it, closed at its end.
std::vector<double> guiRun(const std::filesystem::path& folder, const std::filesystem::path& program)
{
    const auto trace = folder / "gui.trace";
    kubel::sim::SimProcess sim;
    if (!startSim(sim, trace)) return {};
    {
        // The objects of this block are destroyed at its end, before sim.stop(), so the link still
        // has its simulator while it closes.
        tovk::ProgramSettings settings = tovk::makeProgramSettings(folder / "tovk");
        kubel::SteadyClock clock;
        const auto port = kubel::serial::makeSystemSerialPort();
        tovk::QtMessageBoxes messages;
        // Every message box is answered with Ok, as nobody is there to click.
        messages.setAnswerer([](const tovk::QtMessageBoxes::Shown&) { return tovk::MessageAnswer::Ok; });
        // Serves both as the application's event filter and as the link's host, so it is declared
        // before the link and outlives it.
        tovk::KeyStateFilter keys;
        qApp->installEventFilter(&keys);
        tovk::DeviceLink link(clock, *port, messages, keys, settings.settingsFile);
        if (link.openDeviceLink("COM1") != 0) {
            std::fprintf(stderr, "bench_gui_run: the link did not open\n");
            return {};
        }
        QWidget mainWindow;
        tovk::ProgramEditor editor(tovk::EditorContext{link, settings, messages, &keys, {}}, &mainWindow);
        mainWindow.show();
        editor.editorWindow()->show();
        if (!tovk::openProgram(editor.document(), program)) {
            std::fprintf(stderr, "bench_gui_run: %s cannot be read\n", program.c_str());
            return {};
        }
        editor.setDialogRunner([&mainWindow](QDialog& dialog) {
            // The timer lives in the runner's frame and fires while the modal dialog runs its
            // event loop there.
            QTimer end;
            QObject::connect(&end, &QTimer::timeout, &dialog, [&dialog] {
                // A run dialog is closed once its program has ended; any other dialog fails the
                // cast and is closed at the first tick.
                if (auto* run = qobject_cast<tovk::RunDialog*>(&dialog); !run || run->hasEnded()) dialog.done(1);
            });
            // The end may be noticed up to 50 ms late. That falls after the program has ended, so
            // it does not stretch an interval between output writes.
            end.start(50);
            return tovk::runModalDialog(dialog, mainWindow.window());
        });
        editor.run();
        qApp->removeEventFilter(&keys);
        link.closeDeviceLink();
    }
    // The trace is read only once the simulator has stopped and adds nothing more to it.
    sim.stop();
    return intervals(outputWrites(trace));
}

// Runs the same program file in a child process. Any failure gives an empty list, even if the
// trace already holds some writes.
std::vector<double> batchRun(const std::filesystem::path& folder, const std::filesystem::path& program)
{
    const auto trace = folder / "batch.trace";
    kubel::sim::SimProcess sim;
    if (!startSim(sim, trace)) return {};
    const std::string settings = (folder / "RUN.INI").string();
    // Leaves an empty file for --settings, so the runner gets no settings from it.
    std::ofstream(settings).close();
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string runner = std::string(KUBEL_BIN_DIR) + "/tovk-run";
        execl(runner.c_str(), runner.c_str(), "--port", "COM1", "--settings", settings.c_str(), program.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    sim.stop();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status: an exit code of 1 shows as 256.
        std::fprintf(stderr, "bench_gui_run: tovk-run failed (status %d)\n", status);
        return {};
    }
    return intervals(outputWrites(trace));
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while the QApplication is constructed, so the variable has to be set
    // before that.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A single pass would give no interval, hence at least 2; text that is not a number becomes 0
    // and is raised to 2 as well.
    const int passes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 8;
    // Qt is told of the program name only, so PASSES is not taken for one of its options.
    // QApplication keeps a reference to the count, which must therefore outlive it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    char folderName[] = "/tmp/bench_gui_run-XXXXXX";
    if (!mkdtemp(folderName)) return 1;
    const std::filesystem::path folder = folderName;
    const auto program = folder / "TAKT.TVK";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // either run opens it.
    std::ofstream(program, std::ios::binary) << programText(passes);

    // One after the other, so the runs do not compete for the processor and each finds its own
    // simulator in KUBEL_COM1.
    const std::vector<double> batch = batchRun(folder, program);
    const std::vector<double> gui = guiRun(folder, program);
    std::filesystem::remove_all(folder);
    // The intervals are compared pair by pair, which needs equal counts. Past this test neither
    // list is empty, so the mean used as divisor below comes from real intervals.
    if (batch.empty() || batch.size() != gui.size()) {
        std::printf("failed: %zu intervals from tovk-run, %zu from the run dialog\n", batch.size(), gui.size());
        return 1;
    }

    std::printf("interval between output writes, command time 100 ms, \"Warte 0.25\", %d passes:\n", passes);
    std::printf("%6s %12s %12s %10s\n", "pass", "tovk-run ms", "GUI run ms", "GUI/run");
    double worstMs = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        std::printf("%6zu %12.1f %12.1f %10.4f\n", i + 1, batch[i], gui[i], gui[i] / batch[i]);
        worstMs = std::max(worstMs, std::abs(gui[i] - batch[i]));
    }
    const double ratio = mean(gui) / mean(batch);
    const double meanMs = mean(gui) - mean(batch);
    // Judged on the means; the worst interval is only printed. Means of 400 and 404.5 ms miss the
    // 1 % but pass with 4.5 ms; 600 and 605.5 ms pass by the share.
    const bool ok = std::abs(ratio - 1) <= kGoalShare || std::abs(meanMs) <= kGoalMs;
    std::printf("mean: tovk-run %.1f ms, GUI run %.1f ms, ratio %.4f (%+.1f ms; worst interval %+.1f ms)"
                "  goal within 1 %% or 5 ms: %s\n",
                mean(batch), mean(gui), ratio, meanMs, worstMs, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
