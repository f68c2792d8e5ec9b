#pragma once

#include "tovk/instruments/ui/instruments.h"

#include <QPointer>

namespace tovk {

class RunDialog;
class TimeRecorder;

// The time recorder opened beside a run ("&Zeit-Schreiber" in the run
// dialog): non-modal, for as long as the run dialog is open, on the
// instruments' own records and clock, so that the run's marks fall on its
// time axis where they happened. The program's exchanges come first: the
// recorder reads only while the run leaves the link free long enough for
// its readings, so the run's commands go out when they would without it.
class RunRecorder {
public:
    explicit RunRecorder(const InstrumentContext& instruments) : context_(instruments) {}
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Opens it beside `run`, or brings it to the front.
    void open(RunDialog& run);
    TimeRecorder* recorder() const;

private:
    InstrumentContext context_; // the instruments', with the run's gate
    QPointer<TimeRecorder> recorder_;
};

} // namespace tovk
