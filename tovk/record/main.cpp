// tovk-record: records the Kubel's inputs without a window, one CSV row per
// sample, flushed at once, for experiments that run for hours. Exit codes:
// 0 at the end of the time, on Ctrl-C or SIGTERM (the file is complete);
// 1 the output cannot be written; 3 the device was lost; 64 a bad command
// line, or a rate the line cannot carry.

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/batch/console_messages.h"
#include "tovk/batch/interrupt.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/measurement/csv_writer.h"
#include "tovk/measurement/input_volts.h"
#include "tovk/measurement/link_budget.h"
#include "tovk/record/port_watch.h"
#include "tovk/record/record_options.h"
#include "tovk/record/record_run.h"
#include "version/kubel_version.h"

#include <QCoreApplication>

#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitCannotWrite = 1;
constexpr int kExitDeviceLost = 3;
constexpr int kExitUsage = 64;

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
    std::snprintf(fraction, sizeof fraction, ".%03d", int(ms));
    text += fraction;
    text += std::string(zone, 3) + ":" + std::string(zone + 3);
    return text;
}

// The link's message boxes say "Simulation aktiviert" when a port fails to
// open, which tovk-record never goes on with: it ends with its own message
// instead, so the boxes are kept back.
class HeldBackMessages final : public tovk::MessageBoxes {
public:
    tovk::MessageAnswer show(std::string_view, std::string_view, tovk::MessageIcon, tovk::MessageButtons) override
    {
        return tovk::MessageAnswer::Ok;
    }
};

// The link budget before the start; false (with the reason) when the asked
// rate is above it.
bool checkBudget(const tovk::RecordOptions& options)
{
    const tovk::LinkBudget budget = tovk::linkBudget(options.inputs);
    const std::string names = tovk::inputNames(options.inputs);
    std::fprintf(stderr,
                 "Leitung 9600 Baud 8N2: eine Messung von %s dauert %s ms, höchstens %s Messungen je Sekunde.\n",
                 names.c_str(), decimal(budget.sampleMs, 2).c_str(), decimal(budget.samplesPerSecond, 1).c_str());
    if (!options.intervalMs || *options.intervalMs >= budget.sampleMs) return true;
    const double highest = std::floor(budget.samplesPerSecond * 10) / 10;
    std::fprintf(stderr,
                 "tovk-record: %s Messungen je Sekunde sind zu viele. Für %s erlaubt die Leitung höchstens %s je "
                 "Sekunde (--rate %s oder --interval %d).\n",
                 decimal(1000.0 / *options.intervalMs, 1).c_str(), names.c_str(), decimal(highest, 1).c_str(),
                 decimal(highest, 1, '.').c_str(), int(std::ceil(budget.sampleMs)));
    return false;
}

void printProgress(const tovk::RecordProgress& progress, const std::vector<int>& inputs, bool tenBit)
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
    std::fprintf(stderr, "\r%s s, %zu Messungen, %s je Sekunde,%s   ", decimal(progress.elapsedMs / 1000.0, 1).c_str(),
                 progress.samples, decimal(rate, 1).c_str(), values.c_str());
    std::fflush(stderr);
}

// Puts the link into the chosen mode; an exit code when there is nothing
// true to record.
int openLink(const tovk::RecordOptions& options, tovk::ProgramSettings& settings, tovk::DeviceLink& link)
{
    switch (options.link) {
    case tovk::RecordOptions::Link::Simulation: link.enterSimulation(); break;
    case tovk::RecordOptions::Link::Port: link.openDeviceLink(options.port); break;
    case tovk::RecordOptions::Link::FromSettings: tovk::chooseLinkAtStartup(settings, link); break;
    }
    if (link.simulationIsFallback()) {
        // The link's fallback to simulation would record made-up values.
        const std::string& port = link.fallbackPortName();
        std::fprintf(stderr, "tovk-record: %s lässt sich nicht öffnen: %s Ohne Kubel wird nichts aufgezeichnet.\n",
                     port.c_str(), link.openFailureReason().c_str());
        return kExitDeviceLost;
    }
    if (link.state().portCode < 0 && !link.state().simulation) {
        std::fprintf(stderr,
                     "tovk-record: Im Kartenmodus gibt es nichts aufzuzeichnen; --port oder --simulate wählen.\n");
        return kExitUsage;
    }
    return kExitDone;
}

tovk::RecordPlan planFor(const tovk::RecordOptions& options, bool onPort)
{
    tovk::RecordPlan plan;
    plan.inputs = options.inputs;
    plan.intervalMs = options.intervalMs;
    // The simulation answers at once; it is paced like a Kubel on the line.
    if (!plan.intervalMs && !onPort) plan.intervalMs = tovk::linkBudget(options.inputs).sampleMs;
    if (options.seconds) plan.durationMs = *options.seconds * 1000u;
    plan.onPort = onPort;
    return plan;
}

void printSummary(const tovk::RecordReport& report, bool paced)
{
    std::fprintf(stderr, "%zu Messungen in %s s, %s je Sekunde", report.samples,
                 decimal(report.elapsedMs / 1000.0, 1).c_str(), decimal(report.achievedRate(), 1).c_str());
    if (paced) std::fprintf(stderr, ", %zu zu spät", report.late);
    if (report.failed) std::fprintf(stderr, ", %zu ohne Antwort", report.failed);
    std::fputs(".\n", stderr);
}

} // namespace

int main(int argc, char** argv)
{
    if (kubel::printVersionIfAsked(argc, argv, "tovk-record")) return kExitDone;
    if (kubel::asksForHelp(argc, argv)) {
        std::fputs(tovk::kRecordUsage, stdout);
        return kExitDone;
    }
    auto options = tovk::parseRecordOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "tovk-record: %s\n%s", options.error.c_str(), tovk::kRecordUsage);
        return kExitUsage;
    }
    if (!checkBudget(options)) return kExitUsage;
    tovk::interrupt::installForTermination();

    auto settings = tovk::makeProgramSettings(tovk::executablePath(argv[0]));
    if (options.settingsFile) settings.settingsFile = *options.settingsFile;

    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    auto systemPort = kubel::serial::makeSystemSerialPort();
    tovk::PortWatch port(*systemPort);
    kubel::SteadyClock clock;
    HeldBackMessages messages;
    tovk::ConsoleLinkHost linkHost;
    tovk::DeviceLink link(clock, port, messages, linkHost, tovk::settingsLayers(settings));
    if (const int refused = openLink(options, settings, link); refused != kExitDone) return refused;
    const bool onPort = link.state().portCode >= 0;

    std::FILE* out = stdout;
    if (options.output != "-") {
        out = std::fopen(options.output.c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "tovk-record: Die Datei %s kann nicht angelegt werden.\n", options.output.c_str());
            return kExitCannotWrite;
        }
    }
    // Each row is flushed as it is written: a file cut off by a power
    // failure keeps every complete row.
    tovk::CsvWriter writer(
        options.decimalComma ? tovk::CsvFormat::german() : tovk::CsvFormat{}, tovk::recordColumns(options.inputs),
        settings.tenBitMeasurement, [out](std::string_view line) {
            return std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fflush(out) == 0;
        });

    const tovk::RecordPlan plan = planFor(options, onPort);
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    tovk::RecordRun::Hooks hooks;
    hooks.stopRequested = [] { return tovk::interrupt::raised(); };
    hooks.wallClock = isoWallClock;
    if (terminal)
        hooks.progress = [&](const tovk::RecordProgress& p) {
            printProgress(p, options.inputs, settings.tenBitMeasurement);
        };
    tovk::RecordRun run(clock, link, &port, writer, hooks);
    tovk::RecordReport report;
    if (!writer.writeHeader())
        report.end = tovk::RecordReport::End::WriteFailed;
    else
        report = run.run(plan);
    link.closeDeviceLink();
    const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;

    if (terminal) std::fputs("\n", stderr);
    printSummary(report, plan.intervalMs.has_value());

    if (report.end == tovk::RecordReport::End::DeviceLost) {
        std::fprintf(stderr, "tovk-record: Die Verbindung zum Kubel an %s ist verloren%s%s%s.\n",
                     link.state().currentPortName.c_str(), report.portError.empty() ? "" : " (",
                     report.portError.c_str(), report.portError.empty() ? "" : ")");
        return kExitDeviceLost;
    }
    if (report.end == tovk::RecordReport::End::WriteFailed) {
        std::fprintf(stderr, "tovk-record: Die Datei %s kann nicht weiter geschrieben werden.\n",
                     options.output.c_str());
        return kExitCannotWrite;
    }
    return closed ? kExitDone : kExitCannotWrite;
}
