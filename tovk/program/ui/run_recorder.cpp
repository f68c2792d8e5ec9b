#include "tovk/program/ui/run_recorder.h"

#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/interpreter/ui/recorder_marks.h"
#include "tovk/interpreter/ui/run_dialog.h"

namespace tovk {

RunRecorder::~RunRecorder()
{
    delete recorder_; // before the run dialog its gate asks
}

TimeRecorder* RunRecorder::recorder() const
{
    return recorder_;
}

void RunRecorder::open(RunDialog& run)
{
    if (!recorder_) {
        context_.linkIdleFor = [&run](std::uint32_t ms) { return run.linkIdleFor(ms); };
        recorder_ = new TimeRecorder(context_, &run);
        recorder_->setModal(false);
        // Opened for the run, it shows the run: line changes unless the user
        // chose otherwise before.
        if (RecorderMarks* marks = recorder_->programMarks(); marks && !marks->choice())
            marks->setChoice(MarkerChoice::LineChanges);
        recorder_->move(run.frameGeometry().topRight() + QPoint(8, 0));
    }
    recorder_->show();
    recorder_->raise();
    recorder_->activateWindow();
}

} // namespace tovk
