#include "tovk/record/record_run.h"

#include "tovk/device/device_link.h"
#include "tovk/measurement/link_budget.h"
#include "tovk/record/port_watch.h"

#include <algorithm>

namespace tovk {

namespace {
constexpr std::uint32_t kProgressEveryMs = 500;
// Long waits are cut into slices so that a stop request is noticed within about this time.
constexpr std::uint32_t kWaitSliceMs = 20;
} // namespace

bool deviceLost(const DeviceLink& link)
{
    // A port that fails falls back to the simulation; one whose device went
    // away stays open as "getrennt", and its readings are no values.
    return link.state().simulation || !link.valuesCome();
}

// Each analog input sets its own bit: inputs 0 and 2 give the mask 5.
CsvColumns recordColumns(const std::vector<int>& inputs)
{
    CsvColumns columns;
    columns.wallClock = true;
    for (int input : inputs) {
        if (input == kInputE)
            columns.digitalNumber = true;
        else
            columns.analog |= static_cast<std::uint8_t>(1u << input);
    }
    return columns;
}

std::optional<Sample> readSample(DeviceLink& link, PortWatch* watch, const std::vector<int>& inputs)
{
    // Cleared first, so that only failures of this sample count; a single one discards the whole
    // sample.
    if (watch) watch->resetFailures();
    Sample sample;
    for (int input : inputs) {
        if (input == kInputE)
            sample.setDigital(link.readDigitalInputs());
        else
            sample.setAnalog(input, link.readAnalogInput(input + 1));
    }
    if (watch && watch->failures() > 0) return std::nullopt;
    // The readings of a link whose device went away are zeros, no values.
    if (!link.valuesCome()) return std::nullopt;
    return sample;
}

RecordRun::RecordRun(kubel::Clock& clock, DeviceLink& link, PortWatch* watch, CsvWriter& writer, Hooks hooks)
    : clock_(clock), link_(link), watch_(watch), writer_(writer), hooks_(std::move(hooks))
{}

bool RecordRun::waitUntil(std::uint32_t start, double dueMs)
{
    for (;;) {
        if (hooks_.stopRequested && hooks_.stopRequested()) return false;
        const double left = dueMs - clock_.elapsedSince(start);
        if (left <= 0) return true;
        // Rounded up, so 0.4 ms left sleeps 1 ms instead of spinning with sleeps of 0.
        clock_.sleepMilliseconds(std::min<std::uint32_t>(kWaitSliceMs, static_cast<std::uint32_t>(left + 0.999)));
    }
}

void RecordRun::noteAnswer(bool answered, std::uint32_t atMs)
{
    if (answered == answering_) return;
    answering_ = answered;
    if (hooks_.answering) hooks_.answering(answered, atMs);
}

RecordReport RecordRun::run(const RecordPlan& plan)
{
    RecordReport report;
    const std::uint32_t start = clock_.milliseconds();
    const std::uint64_t device = link_.deviceGeneration();
    double dueMs = 0;
    std::uint32_t nextProgressMs = kProgressEveryMs;
    RecordProgress progress;
    const auto finish = [&](RecordReport::End end) {
        report.end = end;
        report.elapsedMs = clock_.elapsedSince(start);
        return report;
    };

    answering_ = true;
    for (;;) {
        // An interval longer than what is left of the duration ends with it.
        const double waitMs = plan.durationMs ? std::min<double>(dueMs, *plan.durationMs) : dueMs;
        if (plan.intervalMs && !waitUntil(start, waitMs)) return finish(RecordReport::End::Stopped);
        if (hooks_.stopRequested && hooks_.stopRequested()) return finish(RecordReport::End::Stopped);
        const std::uint32_t at = clock_.elapsedSince(start);
        if (plan.durationMs && at >= *plan.durationMs) return finish(RecordReport::End::Finished);
        if (plan.intervalMs) {
            if (at >= dueMs + *plan.intervalMs / 2) ++report.late;
            // A run that fell a whole interval behind goes on from now
            // instead of catching up in a burst.
            dueMs = at > dueMs + *plan.intervalMs ? at + *plan.intervalMs : dueMs + *plan.intervalMs;
        }

        const std::string wallClock = hooks_.wallClock ? hooks_.wallClock() : std::string();
        std::optional<Sample> sample = readSample(link_, watch_, plan.inputs);
        if (!sample) {
            ++report.failed;
            if (plan.onPort) {
                // Once per silence: the probe reopens the port, which makes
                // the link wait anew for a quiet line before it sends the
                // next reading; probing every failed sample would keep a
                // Kubel that was silent for a moment from ever being read
                // again. A device that goes away meanwhile shows as broken.
                if (answering_) link_.checkDeviceLink();
                if (deviceLost(link_)) {
                    report.portError = watch_ ? watch_->lastError() : std::string();
                    return finish(RecordReport::End::DeviceLost);
                }
                // Back at its path, but maybe another Kubel: its values
                // must not continue this recording.
                if (link_.deviceGeneration() != device) {
                    report.portError = "danach wieder verbunden, vielleicht mit einem anderen Gerät";
                    return finish(RecordReport::End::DeviceLost);
                }
            }
            noteAnswer(false, at);
            continue;
        }
        noteAnswer(true, at);
        sample->ms = at;
        if (!writer_.writeRow(*sample, wallClock)) return finish(RecordReport::End::WriteFailed);
        ++report.samples;

        progress.samples = report.samples;
        progress.last = *sample;
        if (hooks_.progress && at >= nextProgressMs) {
            progress.elapsedMs = at;
            hooks_.progress(progress);
            nextProgressMs = at + kProgressEveryMs;
        }
    }
}

} // namespace tovk
