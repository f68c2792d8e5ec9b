// tovk-record: records the Kubel's inputs without a window, one CSV row per
// sample, flushed at once, for experiments that run for hours. Exit codes:
// 0 at the end of the time, on Ctrl-C or SIGTERM (the file is complete);
// 1 the output cannot be written (the file then ends with its last
// complete row); 3 nothing true to record: the device was lost, its port
// or the settings that choose it cannot be opened, or the Kubel answered
// not a single reading; 64 a bad command line, or a rate the line cannot
// carry.

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/batch/batch_link.h"
#include "tovk/batch/console_messages.h"
#include "tovk/batch/interrupt.h"
#include "tovk/batch/terminal_text.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/measurement/csv_writer.h"
#include "tovk/measurement/input_volts.h"
#include "tovk/measurement/link_budget.h"
#include "tovk/record/port_watch.h"
#include "tovk/record/record_options.h"
#include "tovk/record/record_output.h"
#include "tovk/record/record_run.h"
#include "version/kubel_version.h"

#include <QCoreApplication>

#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitCannotWrite = 1;
constexpr int kExitNothingToRecord = 3;
constexpr int kExitUsage = 64;

// The head of a recording that holds no Kubel's values.
constexpr std::string_view kSimulationNote =
    "Hinweis: Diese Werte kommen aus der Simulation (--simulate) und nicht von einem Kubel.";

// Formats with a fixed number of decimals and swaps the point for `mark`: decimal(2.5, 2) gives
// "2,50". It looks for '.', so it counts on the C numeric locale.
std::string decimal(double value, int decimals, char mark = ',')
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    for (char* c = text; *c; ++c)
        if (*c == '.') *c = mark;
    return text;
}

// Local time with milliseconds and the offset from UTC, e.g.
// 2026-12-25T04:01:02.123+01:00.
std::string isoWallClock()
{
    // Seconds and milliseconds come from this one reading of the clock; two readings could pair a
    // fraction with the wrong second.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char date[32];
    char zone[8];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local); // +0100
    std::string text = date;
    char fraction[8];
    // Padded to three digits, so 7 ms becomes ".007" and not ".7".
    std::snprintf(fraction, sizeof fraction, ".%03d", int(ms));
    text += fraction;
    // Puts the colon into the offset: "+0100" is split after three characters into "+01" and "00".
    text += std::string(zone, 3) + ":" + std::string(zone + 3);
    return text;
}

// Standard error of tovk-record: messages in the terminal's character set,
// each on a line of its own also while the progress line stands.
class Console {
public:
    explicit Console(bool terminal) : terminal_(terminal) {}

    bool terminal() const { return terminal_; }

    void say(const std::string& text)
    {
        endProgressLine();
        std::fputs(tovk::terminalText(text + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
    void message(const std::string& text) { say("tovk-record: " + text); }

    void progress(const std::string& text)
    {
        std::fputs(tovk::terminalText("\r" + text).c_str(), stderr);
        std::fflush(stderr);
        progressShown_ = true;
    }
    void endProgressLine()
    {
        if (progressShown_) breakLine();
    }
    // After Ctrl-C, whose echo "^C" stands at the end of the line.
    void breakLine()
    {
        std::fputs("\n", stderr);
        progressShown_ = false;
    }

private:
    bool terminal_;
    bool progressShown_ = false;
};

// The link budget before the start; false (with the reason) when the asked
// rate is above it.
bool checkBudget(const tovk::RecordOptions& options, Console& console)
{
    const tovk::LinkBudget budget = tovk::linkBudget(options.inputs);
    const std::string names = tovk::inputNames(options.inputs);
    const double highest = tovk::printedHighestRate(budget);
    const double sampleMs = tovk::printedSampleMs(budget);
    console.say("Leitung 9600 Baud 8N2: eine Messung von " + names + " dauert " + decimal(sampleMs, 2) +
                " ms, höchstens " + decimal(highest, 1) + " Messungen je Sekunde.");
    if (!options.intervalMs || tovk::budgetAllows(budget, *options.intervalMs)) return true;
    console.message(decimal(1000.0 / *options.intervalMs, 1) + " Messungen je Sekunde sind zu viele. Für " + names +
                    " erlaubt die Leitung höchstens " + decimal(highest, 1) + " je Sekunde (--rate " +
                    decimal(highest, 1, '.') + " oder --interval " + std::to_string(int(std::ceil(sampleMs))) + ").");
    return false;
}

// "1 Messung", "2 Messungen".
std::string samplesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " Messung" : " Messungen");
}

std::string progressText(const tovk::RecordProgress& progress, const std::vector<int>& inputs, bool tenBit)
{
    std::string values;
    for (int input : inputs) {
        values += ' ';
        values += static_cast<char>('A' + input);
        values += '=';
        if (input == tovk::kInputE)
            values += std::to_string(progress.last.digital);
        else
            values += decimal(tovk::inputVolts(progress.last.analog[input], tenBit), 3) + " V";
    }
    const double rate = progress.elapsedMs ? progress.samples * 1000.0 / progress.elapsedMs : 0;
    return decimal(progress.elapsedMs / 1000.0, 1) + " s, " + samplesText(progress.samples) + ", " + decimal(rate, 1) +
           " je Sekunde," + values + "   ";
}

// Puts the link into the chosen mode; an exit code when there is nothing
// true to record.
int openLink(const tovk::RecordOptions& options, tovk::ProgramSettings& settings, tovk::DeviceLink& link,
             Console& console)
{
    const std::string refusal =
        tovk::openBatchLink(options.link, options.port, settings, link, "Ohne Kubel wird nichts aufgezeichnet.");
    if (!refusal.empty()) {
        console.message(refusal);
        return kExitNothingToRecord;
    }
    if (link.state().portCode < 0 && !link.state().simulation) {
        console.message("Im Kartenmodus gibt es nichts aufzuzeichnen; --port oder --simulate wählen.");
        return kExitUsage;
    }
    return kExitDone;
}

// Turns the options into what the run needs. On a port without a chosen pace the interval stays
// empty, and the run then samples without waiting.
tovk::RecordPlan planFor(const tovk::RecordOptions& options, bool onPort)
{
    tovk::RecordPlan plan;
    plan.inputs = options.inputs;
    plan.intervalMs = options.intervalMs;
    // The simulation answers at once; it is paced like a Kubel on the line.
    if (!plan.intervalMs && !onPort) plan.intervalMs = tovk::linkBudget(options.inputs).sampleMs;
    // The product stays within 32 bits because the parser allows at most 4,000,000 seconds, which
    // makes 4,000,000,000 ms against a limit of 4,294,967,295.
    if (options.seconds) plan.durationMs = *options.seconds * 1000u;
    plan.onPort = onPort;
    return plan;
}

std::string summary(const tovk::RecordReport& report, bool paced)
{
    std::string text = samplesText(report.samples) + " in " + decimal(report.elapsedMs / 1000.0, 1) + " s, " +
                       decimal(report.achievedRate(), 1) + " je Sekunde";
    if (paced) text += ", " + std::to_string(report.late) + " zu spät";
    if (report.failed) text += ", " + std::to_string(report.failed) + " ohne Antwort";
    return text + ".";
}

// How the run ended, said on standard error; the exit code.
int reportEnd(const tovk::RecordReport& report, const tovk::RecordOutput& output, const std::string& portName,
              Console& console)
{
    switch (report.end) {
    case tovk::RecordReport::End::DeviceLost:
        console.message("Die Verbindung zum Kubel an " + portName + " ist verloren" +
                        (report.portError.empty() ? "" : " (" + report.portError + ")") + ".");
        return kExitNothingToRecord;
    case tovk::RecordReport::End::WriteFailed: console.message(output.failure()); return kExitCannotWrite;
    default: break;
    }
    if (report.samples == 0 && report.failed > 0) {
        console.message("Der Kubel an " + portName + " hat auf keine Messung geantwortet; aufgezeichnet ist nichts.");
        return kExitNothingToRecord;
    }
    return kExitDone;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, ""); // the terminal's character set for the messages
    if (kubel::printVersionIfAsked(argc, argv, "tovk-record")) return kExitDone;
    if (kubel::asksForHelp(argc, argv)) {
        std::fputs(tovk::terminalText(tovk::kRecordUsage).c_str(), stdout);
        return kExitDone;
    }
    Console console(::isatty(STDERR_FILENO) == 1);
    auto options = tovk::parseRecordOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        console.message(options.error);
        std::fputs(tovk::terminalText(tovk::kRecordUsage).c_str(), stderr);
        return kExitUsage;
    }
    if (!checkBudget(options, console)) return kExitUsage;
    tovk::interrupt::installForTermination();
    // Past `ulimit -f` a write fails like one onto a full disk, and is
    // handled as one, instead of the signal ending the program mid-row.
    std::signal(SIGXFSZ, SIG_IGN);

    auto settings = tovk::makeProgramSettings(tovk::executablePath(argv[0]));
    if (options.settingsFile) settings.settingsFile = *options.settingsFile;

    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    auto systemPort = kubel::serial::makeSystemSerialPort();
    tovk::PortWatch port(*systemPort);
    kubel::SteadyClock clock;
    tovk::HeldBackMessages messages;
    tovk::ConsoleLinkHost linkHost;
    tovk::DeviceLink link(clock, port, messages, linkHost, tovk::settingsLayers(settings));
    if (const int refused = openLink(options, settings, link, console); refused != kExitDone) return refused;
    const bool onPort = link.state().portCode >= 0;
    const std::string portName = link.state().currentPortName;

    std::string refusal;
    const auto output = tovk::RecordOutput::open(options.output, options.overwrite, refusal);
    if (!output) {
        link.closeDeviceLink();
        console.message(refusal);
        return kExitCannotWrite;
    }
    // Each row is written whole as it comes: a file cut off by a power
    // failure keeps every complete row.
    tovk::CsvWriter writer(options.decimalComma ? tovk::CsvFormat::german() : tovk::CsvFormat{},
                           tovk::recordColumns(options.inputs), settings.tenBitMeasurement,
                           [&output](std::string_view line) { return output->writeLine(line); });

    const tovk::RecordPlan plan = planFor(options, onPort);
    tovk::RecordRun::Hooks hooks;
    hooks.stopRequested = [] { return tovk::interrupt::raised(); };
    hooks.wallClock = isoWallClock;
    if (console.terminal())
        hooks.progress = [&](const tovk::RecordProgress& p) {
            console.progress(progressText(p, options.inputs, settings.tenBitMeasurement));
        };
    hooks.answering = [&](bool answering, std::uint32_t atMs) {
        const std::string at = " (bei " + decimal(atMs / 1000.0, 1) + " s)";
        if (answering)
            console.message("Der Kubel an " + portName + " antwortet wieder" + at + ".");
        else
            console.message("Der Kubel an " + portName + " antwortet nicht" + at +
                            "; solange fehlen die Messungen in der Aufzeichnung.");
    };
    tovk::RecordRun run(clock, link, &port, writer, hooks);
    tovk::RecordReport report;
    if (!writer.writeHeader(onPort ? std::string_view() : kSimulationNote))
        report.end = tovk::RecordReport::End::WriteFailed;
    else
        report = run.run(plan);
    link.closeDeviceLink();
    const bool closed = output->close();

    if (console.terminal() && report.end == tovk::RecordReport::End::Stopped) console.breakLine();
    console.say(summary(report, plan.intervalMs.has_value()));
    const int code = reportEnd(report, *output, portName, console);
    if (code != kExitDone) return code;
    if (!closed) {
        console.message(output->displayName() + " kann nicht geschlossen werden; sie ist vielleicht unvollständig.");
        return kExitCannotWrite;
    }
    return kExitDone;
}
