/*
 * Builds the two recorders of a run on first request and shows them beside the run dialog. While a
 * recorder exists, a later request only brings its window to the front.
 */
#include "tovk/program/ui/run_recorder.h"

#include "tovk/instruments/ui/input_logger.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/interpreter/ui/recorder_marks.h"

namespace tovk {

RunRecorders::~RunRecorders()
{
    // Before the run dialog whose gate they ask.
    delete time_;
    delete inputs_;
}

void RunRecorders::open(RunDialog& run, RunDialogHooks::Recorder which)
{
    // The QPointer turns null when its recorder is deleted elsewhere, so open() then builds a new
    // one and the destructor deletes nothing twice.
    QPointer<SweepRecorder>& recorder = which == RunDialogHooks::Recorder::Time ? time_ : inputs_;
    if (!recorder) {
        context_.linkIdleFor = [&run](std::uint32_t ms) { return run.linkIdleFor(ms); };
        if (which == RunDialogHooks::Recorder::Time)
            recorder = new TimeRecorder(context_, &run);
        else
            recorder = new InputLogger(context_, &run);
        recorder->setModal(false);
        if (RecorderMarks* marks = recorder->programMarks(); marks && !marks->choice())
            marks->setChoice(MarkerChoice::LineChanges);
        const QPoint beside = run.frameGeometry().topRight() + QPoint(8, 0);
        recorder->move(which == RunDialogHooks::Recorder::Time ? beside : beside + QPoint(24, 24));
    }
    recorder->show();
    recorder->raise();
    recorder->activateWindow();
}

} // namespace tovk
