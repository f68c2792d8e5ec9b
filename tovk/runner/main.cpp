// tovk-run: runs a Tovik program without a window. Results of "Schreibe" go
// to standard output, one line per result-window entry; message-box texts go
// to standard error. Exit codes: 0 the program reached its end, 1 the file
// cannot be read or the command line is wrong, 3 there is no Kubel to run
// on (its port or the settings that choose it cannot be opened; a batch
// run never falls back to the simulation) or the port went away during the
// run (no reconnect: a batch run must not go on with a gap), 4 the program
// reported a fault of its own ("Wenn-Dann-Sonst-Fehler..."), 130 aborted
// with Ctrl-C ("Abgebrochen."). --trace writes each executed line to
// standard error; --outputs-off (or key AbbruchAus of the settings file)
// switches all outputs off when the run is aborted.
// --timeline FILE.csv writes the run's course when the run has ended (also
// after Ctrl-C or a lost link); a file that cannot be written is exit code 1
// unless the run ended with a code of its own.

#include "clock/clock.h"
#include "codepage/codepage.h"
#include "file/file.h"
#include "profile/profile.h"
#include "serial/serial_port.h"
#include "tovk/batch/batch_link.h"
#include "tovk/batch/console_messages.h"
#include "tovk/batch/interrupt.h"
#include "tovk/batch/terminal_text.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/files/program_file.h"
#include "tovk/interpreter/interpreter.h"
#include "tovk/interpreter/timeline_csv.h"
#include "tovk/interpreter/trace_line.h"
#include "tovk/runner/console_host.h"
#include "tovk/runner/program_runner.h"
#include "tovk/runner/run_options.h"
#include "tovk/runner/stdin_keys.h"
#include "version/kubel_version.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kExitFinished = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitNoKubel = 3;
constexpr int kExitProgramError = 4;
constexpr int kExitInterrupted = 130;

void printError(const std::string& text)
{
    std::fputs(tovk::terminalText("tovk-run: " + text + "\n").c_str(), stderr);
}

// The port of a run that uses none (simulation, card mode).
class NoSerialPort final : public kubel::serial::SerialPort {
public:
    bool open(const std::string&, const kubel::serial::LineSettings&) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    void flushInput() override {}
    void flushOutput() override {}
    bool writeByte(std::uint8_t, std::uint32_t) override { return false; }
    std::optional<std::uint8_t> readByte(std::uint32_t) override { return std::nullopt; }
    bool byteAvailable() override { return false; }
    void clearError() override {}
    std::string errorText() const override { return {}; }
};

tovk::ProgramSettings settingsFor(const tovk::RunOptions& options, const char* argv0)
{
    auto settings = tovk::makeProgramSettings(tovk::executablePath(argv0));
    if (options.settingsFile) settings.settingsFile = *options.settingsFile;
    settings.writeZahlInBits = options.zahlInBits.value_or(settings.writeZahlInBits);
    settings.writeInputsInBits = options.inputsInBits.value_or(settings.writeInputsInBits);
    settings.writeAnalogInBits = options.analogInBits.value_or(settings.writeAnalogInBits);
    tovk::readOutputsOffSettings(settings);
    if (options.outputsOff) settings.outputsOffOnStop = true;
    return settings;
}

// Qt's serial code wants an application object; runs without a port need
// none.
bool needsSerialPort(const tovk::RunOptions& options, const tovk::ProgramSettings& settings)
{
    if (options.link == tovk::RunOptions::Link::Port) return true;
    if (options.link != tovk::RunOptions::Link::FromSettings) return false;
    const int com = tovk::settingsLayers(settings).readInt("Tovik", "Com", -10);
    return com >= 1 && com <= 4;
}

bool isStandardOutput(const std::filesystem::path& file)
{
    return file == "-";
}

// Checked before the run, so that an hour's run does not end in a file that
// cannot be written; the write itself can still fail (a full disk).
bool timelineFileWritable(const std::filesystem::path& file)
{
    if (isStandardOutput(file)) return true;
    std::error_code error;
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return std::filesystem::is_directory(folder, error) && !std::filesystem::is_directory(file, error) &&
           !kubel::file::isWriteProtected(file);
}

bool writeTimeline(const tovk::RunTimeline& timeline, const std::filesystem::path& file)
{
    if (!isStandardOutput(file)) return tovk::saveTimelineCsv(timeline, file);
    const std::string csv = tovk::timelineCsv(timeline);
    return std::fwrite(csv.data(), 1, csv.size(), stdout) == csv.size() && std::fflush(stdout) == 0;
}

// A slip of the command line must not write the timeline over the program.
bool isTheProgram(const std::filesystem::path& timeline, const std::filesystem::path& program)
{
    std::error_code error;
    return !isStandardOutput(timeline) && std::filesystem::equivalent(timeline, program, error);
}

void reportUnwritableTimeline(const std::filesystem::path& file)
{
    printError("Die Datei " + file.string() + " kann nicht geschrieben werden.");
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, ""); // the terminal's character set for results and messages
    if (kubel::printVersionIfAsked(argc, argv, "tovk-run")) return 0;
    if (kubel::asksForHelp(argc, argv)) {
        std::fputs(tovk::terminalText(tovk::kRunUsage).c_str(), stdout);
        return 0;
    }
    const auto options = tovk::parseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        printError(options.error);
        std::fputs(tovk::terminalText(tovk::kRunUsage).c_str(), stderr);
        return kExitUnreadable;
    }
    tovk::interrupt::install();
    auto settings = settingsFor(options, argv[0]);
    if (options.listPorts) {
        const auto comPath = [&settings](int n) { return tovk::comDevicePath(tovk::settingsLayers(settings), n); };
        std::fputs(kubel::serial::formatPortList(kubel::serial::listSerialPorts(), comPath).c_str(), stdout);
        return kExitFinished;
    }

    if (options.timeline && isTheProgram(*options.timeline, options.program)) {
        printError("Der Ablauf kann nicht in die Programmdatei " + options.program.string() + " geschrieben werden.");
        return kExitUnreadable;
    }
    if (options.timeline && !timelineFileWritable(*options.timeline)) {
        reportUnwritableTimeline(*options.timeline);
        return kExitUnreadable;
    }

    tovk::ProgramDocument document;
    if (!tovk::openProgram(document, options.program)) {
        printError("Die Datei " + options.program.string() + " kann nicht gelesen werden.");
        return kExitUnreadable;
    }

    std::optional<QCoreApplication> application;
    std::unique_ptr<kubel::serial::SerialPort> port;
    if (needsSerialPort(options, settings)) {
        application.emplace(argc, argv);
        // Qt takes the C locale from the environment; the program's numbers
        // ("Warte 2.5 Sekunden", "Warte noch  2.50") always use the point.
        std::setlocale(LC_NUMERIC, "C");
        port = kubel::serial::makeSystemSerialPort();
    } else {
        port = std::make_unique<NoSerialPort>();
    }

    kubel::SteadyClock clock;
    tovk::ConsoleMessages messages(stderr);
    tovk::HeldBackMessages linkMessages;
    tovk::ConsoleLinkHost linkHost;
    tovk::DeviceLink link(clock, *port, linkMessages, linkHost, tovk::settingsLayers(settings));
    if (const std::string refusal =
            tovk::openBatchLink(options.link, options.port, settings, link, "Ohne Kubel läuft das Programm nicht.");
        !refusal.empty()) {
        printError(refusal);
        return kExitNoKubel;
    }

    tovk::StdinKeys keys;
    tovk::ConsoleHost host(stdout, messages, keys, [] { return tovk::interrupt::raised(); });
    tovk::Interpreter interpreter(link, settings);
    if (options.trace)
        interpreter.setTraceHook([&interpreter](int index, const tovk::ProgramLine& line) {
            const auto text = tovk::traceLine(index, line, interpreter.zahl(), interpreter.runState());
            std::fputs(tovk::terminalText(kubel::codepage::windows1252ToUtf8(text) + "\n").c_str(), stderr);
            std::fflush(stderr);
        });
    const auto end = tovk::runProgram(interpreter, host, document.program().lines(), clock,
                                      {document.info().commandTime, options.noDelay});
    const bool linkLost = link.condition() == tovk::LinkCondition::Broken;
    interpreter.switchOutputsOffAfterRun(end == tovk::RunEnd::Finished);
    link.closeDeviceLink();
    int exitCode = kExitFinished;
    if (linkLost) {
        exitCode = kExitNoKubel;
    } else if (end == tovk::RunEnd::Aborted) {
        std::fputs("Abgebrochen.\n", stderr);
        exitCode = kExitInterrupted;
    } else if (end == tovk::RunEnd::ProgramError) {
        exitCode = kExitProgramError;
    }
    if (options.timeline && !writeTimeline(interpreter.timeline(), *options.timeline)) {
        reportUnwritableTimeline(*options.timeline);
        return exitCode == kExitFinished ? kExitUnreadable : exitCode;
    }
    return exitCode;
}
