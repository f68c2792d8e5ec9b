#pragma once

#include "clock/clock.h"
#include "tovk/measurement/csv_writer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovk {

class DeviceLink;
class PortWatch;

// Whether the Kubel is gone for good. Today the link shows it by falling
// back to simulation when CheckDeviceLink cannot reopen the port after a
// failed exchange; this is the one place that reads it.
bool deviceLost(const DeviceLink& link);

// The CSV columns of tovk-record for the chosen inputs, with the wall clock.
CsvColumns recordColumns(const std::vector<int>& inputs);

// One sample of the chosen inputs through the link; empty when an exchange
// of it failed (the values would be the link's 0 for a time-out, not
// readings).
std::optional<Sample> readSample(DeviceLink& link, PortWatch* watch, const std::vector<int>& inputs);

struct RecordPlan {
    std::vector<int> inputs;
    std::optional<double> intervalMs;        // empty: one sample after the other
    std::optional<std::uint32_t> durationMs; // empty: until stopped
    bool onPort = false;                     // a lost device ends the run
};

struct RecordProgress {
    std::uint32_t elapsedMs = 0;
    std::size_t samples = 0;
    Sample last;
};

struct RecordReport {
    enum class End { Finished, Stopped, DeviceLost, WriteFailed };
    End end = End::Finished;
    std::uint32_t elapsedMs = 0;
    std::size_t samples = 0;
    std::size_t late = 0;   // began later than their time by half an interval or more
    std::size_t failed = 0; // an exchange failed, nothing written
    std::string portError;  // the port's error when the device was lost

    double achievedRate() const { return elapsedMs > 0 ? samples * 1000.0 / elapsedMs : 0; }
};

// The recording loop of tovk-record: samples on the clock's schedule, one
// CSV row each, until the duration ends, `stopRequested` says so, the
// device is lost or a row cannot be written.
class RecordRun {
public:
    struct Hooks {
        std::function<bool()> stopRequested;
        std::function<std::string()> wallClock;              // ISO 8601 of now
        std::function<void(const RecordProgress&)> progress; // about twice a second; may be empty
        // The Kubel stopped answering (false: a sample failed, the first
        // one of the run or the first after answers) or answers again
        // (true), `atMs` after the start; may be empty.
        std::function<void(bool answering, std::uint32_t atMs)> answering;
    };

    RecordRun(kubel::Clock& clock, DeviceLink& link, PortWatch* watch, CsvWriter& writer, Hooks hooks);

    RecordReport run(const RecordPlan& plan);

private:
    // Sleeps until `dueMs` after the start, in short slices so that a stop
    // request is seen; false when stopped meanwhile. A wait never reaches
    // past the end of the duration.
    bool waitUntil(std::uint32_t start, double dueMs);
    void noteAnswer(bool answered, std::uint32_t atMs);

    kubel::Clock& clock_;
    DeviceLink& link_;
    PortWatch* watch_;
    CsvWriter& writer_;
    Hooks hooks_;
    bool answering_ = true;
};

} // namespace tovk
