#pragma once

#include "tovk/instruments/ui/instruments.h"
#include "tovk/interpreter/ui/run_dialog.h"

#include <QPointer>

namespace tovk {

class SweepRecorder;

// The recorders opened beside a run ("&Zeit-Schreiber" and
// "Ei&ngangs-Schreiber" in the run dialog): non-modal, for as long as the
// run dialog is open, on the instruments' own records and clock, so that
// the run's marks fall on their time axes where they happened (line
// changes, unless the user chose otherwise). The program's exchanges come
// first: a recorder reads only while the run leaves the link free long
// enough for its readings, so the run's commands go out when they would
// without it.
class RunRecorders {
public:
    explicit RunRecorders(const InstrumentContext& instruments) : context_(instruments) {}
    ~RunRecorders();
    RunRecorders(const RunRecorders&) = delete;
    RunRecorders& operator=(const RunRecorders&) = delete;

    // Opens one beside `run`, or brings it to the front.
    void open(RunDialog& run, RunDialogHooks::Recorder which);

private:
    InstrumentContext context_; // the instruments', with the run's gate
    QPointer<SweepRecorder> time_;
    QPointer<SweepRecorder> inputs_;
};

} // namespace tovk
