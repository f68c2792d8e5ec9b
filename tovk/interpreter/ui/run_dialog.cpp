/*
 * Drives a program run from a window: a single-shot timer fires, RunControl executes one line, and
 * afterStep() shows the outcome and arms the timer again. The interpreter calls back through the
 * host methods while a line executes, and abortRequested() handles window events there, so clicks
 * can arrive in the middle of a step. The flag stepping_ marks that time; handlers that see it
 * only leave a request, which takes effect once the step has returned. A run goes through begin(),
 * then steps, then finish() at its end or close() when stopped, and the outputs are dealt with
 * once on either way.
 */
#include "tovk/interpreter/ui/run_dialog.h"

#include "codepage/codepage.h"
#include "tovk/interpreter/interpreter.h"
#include "tovk/interpreter/ui/live_values_view.h"
#include "tovk/resources/fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tovk {

namespace {

using resources::DialogTemplate;
using resources::RunDialogControl;

constexpr int kIdFocusButton = int(RunDialogControl::kFocusHolder);
// A command time of 0 runs the lines as fast as the timer allows; a Qt
// timer of period 0 would spin a core instead.
constexpr int kShortestPeriodMs = 10;

QString qt(std::string_view bytes)
{
    return QString::fromStdString(kubel::codepage::windows1252ToUtf8(bytes));
}

QLabel* valueLabel(RunDialogControl id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(resources::controlName(id));
    return label;
}

} // namespace

int RunDialog::timerPeriod(std::uint16_t commandTimeMs)
{
    return commandTimeMs == 0 ? kShortestPeriodMs : commandTimeMs;
}

RunDialog::RunDialog(Interpreter& interpreter, std::vector<ProgramLine> lines, std::uint16_t commandTimeMs,
                     bool withResults, MessageBoxes& messages, RunDialogHooks hooks, QWidget* parent)
    : CommandDialog(parent), interpreter_(interpreter), lines_(std::move(lines)), commandTime_(commandTimeMs),
      messages_(messages), hooks_(std::move(hooks)), control_(interpreter)
{
    setObjectName(resources::templateName(withResults ? DialogTemplate::RunWithResults : DialogTemplate::Run));
    setWindowTitle(QStringLiteral("Programm-Ausführung"));
    timer_.setSingleShot(true);
    // A coarse timer may fire 5 % late: a run keeps its command time.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RunDialog::tick);
    build(withResults);

    ok_->hide();
    char seconds[32];
    // 500 ms gives "0.5 s" and 0 gives "0 s". The decimal separator of %g follows the C locale, so
    // a comma is turned into a point below.
    std::snprintf(seconds, sizeof seconds, "%g s", commandTime_ / 1000.0);
    control<QLabel>(RunDialogControl::kCommandTime)
        ->setText(QString::fromLatin1(seconds).replace(QLatin1Char(','), QLatin1Char('.')));
    interpreter_.startRun(*this, lines_);
    if (!lines_.empty()) showLine(numberedLineText(0, lines_[0]), 0, 0);
    // Queued, so that the start waits for the event loop and the finished constructor. A direct
    // call to begin() may come first; begun_ then makes the queued one do nothing.
    QMetaObject::invokeMethod(this, &RunDialog::begin, Qt::QueuedConnection);
}

// Covers a dialog destroyed without going through close(): the interpreter must not stay in a run
// whose host is gone.
RunDialog::~RunDialog()
{
    timer_.stop();
    if (interpreter_.isRunning() && !stepping_) interpreter_.endRun();
}

void RunDialog::build(bool withResults)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral(" Zeile/Anweisung:"), this), 0, 0, 1, 4);
    line_ = valueLabel(RunDialogControl::kLine, this);
    line_->setFont(resources::programLineFont());
    line_->setMinimumWidth(360);
    line_->setFrameShape(QFrame::Panel);
    line_->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line_, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Tiefe :"), this), 2, 0);
    depth_ = valueLabel(RunDialogControl::kDepth, this);
    grid->addWidget(depth_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Durchlauf :"), this), 2, 2);
    passes_ = valueLabel(RunDialogControl::kPasses, this);
    grid->addWidget(passes_, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Befehlszeit:"), this), 3, 0);
    grid->addWidget(valueLabel(RunDialogControl::kCommandTime, this), 3, 1);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    // The step row is built before values_ exists, so nothing in buildStepRow() may touch values_
    // right away; its lambdas do so only later.
    column->addLayout(buildStepRow());
    values_ = new LiveValuesView(this);
    values_->setVisible(hooks_.valuesShown);
    column->addWidget(values_);
    // Without results there is no list: results_ stays null, and the result methods below test for
    // that.
    if (withResults) {
        column->addWidget(new QLabel(QStringLiteral("Ergebnisfenster:"), this));
        results_ = new QListWidget(this);
        results_->setObjectName(resources::controlName(RunDialogControl::kResults));
        results_->setFont(resources::programLineFont());
        results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        results_->setMinimumSize(360, 200);
        column->addWidget(results_, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    stop_ = makeStandardButton(kIdCancel, this);
    stop_->setText(QStringLiteral("&Stop"));
    // Auto-default off here and on the other buttons keeps Enter from moving to them when they get
    // the focus.
    stop_->setAutoDefault(false);
    bindCommand(stop_, kIdCancel);
    buttons->addWidget(stop_);
    ok_ = makeStandardButton(kIdOk, this);
    bindCommand(ok_, kIdOk);
    buttons->addWidget(ok_);
    buttons->addStretch();
    QPushButton* help = makeStandardButton(kIdHelp, this);
    help->setAutoDefault(false);
    bindCommand(help, kIdHelp);
    buttons->addWidget(help);
    column->addLayout(buttons);

    // Holds the keyboard focus outside the visible area, so that Enter and
    // Space go to a button that does nothing rather than to Stop.
    auto* focusHolder = new QPushButton(this);
    bindCommand(focusHolder, kIdFocusButton);
    focusHolder->setGeometry(-200, -200, 10, 10);
    focusHolder->setAutoDefault(true);
    focusHolder->setDefault(true);
    focusHolder->setFocus(Qt::OtherFocusReason);
    resize(withResults ? 460 : 420, withResults ? 600 : 360);
}

QLayout* RunDialog::buildStepRow()
{
    auto* row = new QHBoxLayout;
    step_ = new QPushButton(QStringLiteral("&Einzelschritt"), this);
    step_->setObjectName(QString::number(kIdStepButton));
    pause_ = new QPushButton(QStringLiteral("&Pause"), this);
    pause_->setObjectName(QString::number(kIdPauseButton));
    for (QPushButton* button : {step_, pause_}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    bindCommand(step_, kIdStepButton);
    bindCommand(pause_, kIdPauseButton);
    // A missing hook leaves its button out altogether, so the lambda can call the hook without
    // testing it.
    if (hooks_.showTimeline) {
        auto* timeline = new QPushButton(QStringLiteral("&Ablauf"), this);
        timeline->setObjectName(QStringLiteral("ablaufOeffnen"));
        timeline->setAutoDefault(false);
        connect(timeline, &QPushButton::clicked, this, [this] { hooks_.showTimeline(); });
        row->addWidget(timeline);
    }
    if (hooks_.showRecorder) {
        using Recorder = RunDialogHooks::Recorder;
        const std::pair<Recorder, const char*> recorders[] = {{Recorder::Time, "&Zeit-Schreiber"},
                                                              {Recorder::Inputs, "Ei&ngangs-Schreiber"}};
        for (const auto& [kind, text] : recorders) {
            auto* button = new QPushButton(QString::fromUtf8(text), this);
            button->setObjectName(kind == Recorder::Time ? QStringLiteral("schreiberOeffnen")
                                                         : QStringLiteral("eingangsSchreiberOeffnen"));
            button->setAutoDefault(false);
            const Recorder shown = kind; // a lambda cannot capture a structured binding in clang 14
            connect(button, &QPushButton::clicked, this, [this, shown] { hooks_.showRecorder(*this, shown); });
            row->addWidget(button);
        }
    }
    row->addStretch();
    valuesToggle_ = new QCheckBox(QStringLiteral("&Werte"), this);
    valuesToggle_->setObjectName(QString::number(kIdValuesToggle));
    // Set before the signal is connected: the slot uses values_, which is still null here, and the
    // initial state is no change to report to the editor.
    valuesToggle_->setChecked(hooks_.valuesShown);
    connect(valuesToggle_, &QCheckBox::toggled, this, [this](bool shown) {
        values_->setVisible(shown);
        adjustSize();
        if (hooks_.valuesToggled) hooks_.valuesToggled(shown);
    });
    row->addWidget(valuesToggle_);
    return row;
}

void RunDialog::begin()
{
    if (begun_) return;
    begun_ = true;
    if (QWidget* holder = control<QPushButton>(kIdFocusButton)) holder->setFocus(Qt::OtherFocusReason);
    control_.setBreakpoints(hooks_.breakpoints);
    control_.start(*this, lines_, hooks_.startInStepMode);
    current_ = 0;
    // Presses made before the run are taken as seen, so they do not count as a "Tastendruck" of
    // the program.
    keysSeen_ = hooks_.keyPressCount ? hooks_.keyPressCount() : 0;
    if (hooks_.selectLine) hooks_.selectLine(0);
    if (hooks_.showEditorButtons) hooks_.showEditorButtons(false);
    if (hooks_.showRunningLine) hooks_.showRunningLine(0);
    values_->showValues(interpreter_);
    showPauseState();
    // In step mode the run is paused here and the timer stays off until the user resumes it.
    if (control_.state() == RunControl::State::Running) scheduleStep();
}

// Executes one line if the run is able to go on. A timeout may arrive late, after a pause or an
// abort, or from within a running step by way of abortRequested(); the checks let such a tick pass
// without effect.
void RunDialog::tick()
{
    timer_.stop();
    if (!begun_ || ended_ || !interpreter_.isRunning() || stepping_ || control_.state() != RunControl::State::Running)
        return;
    // Must be set before control_.tick(), which can come back into this dialog through its
    // handlers; without it a second line could start inside the first.
    stepping_ = true;
    const RunControl::State state = control_.tick();
    stepping_ = false;
    afterStep(state);
}

// Works from a running and from a paused state. The timer is stopped first, so that a pending tick
// does not execute a further line behind the single step.
void RunDialog::singleStep()
{
    if (!begun_ || ended_ || !interpreter_.isRunning()) return;
    if (stepping_) {
        // A line is executing (a "Warte"): hold the run behind it.
        control_.pause();
        return;
    }
    timer_.stop();
    stepping_ = true;
    const RunControl::State state = control_.singleStep();
    stepping_ = false;
    afterStep(state);
}

// Inside a step only the control's state changes. The timer is left alone then, because
// afterStep() decides from the returned state whether to arm it.
void RunDialog::togglePause()
{
    if (!begun_ || ended_) return;
    if (control_.state() == RunControl::State::Running) {
        control_.pause();
        if (!stepping_) timer_.stop();
    } else if (control_.state() == RunControl::State::Paused) {
        control_.resume();
        if (!stepping_) scheduleStep();
    }
    showPauseState();
}

// The common way out of tick() and singleStep(). A close asked for during the step comes first,
// since nothing else is worth showing then. An aborted run leaves the dialog open with ended_
// false and current_ at -1, until the user closes it.
void RunDialog::afterStep(RunControl::State state)
{
    current_ = state == RunControl::State::Aborted ? -1 : control_.nextLine();
    if (closeAfterStep_) {
        close(closeResult_);
        return;
    }
    values_->showValues(interpreter_);
    showPauseState();
    if (state == RunControl::State::Aborted) {
        switchOutputsOffOnStop(); // the timer stays stopped
        return;
    }
    if (state == RunControl::State::Ended) {
        finish();
        return;
    }
    if (hooks_.selectLine) hooks_.selectLine(current_);
    if (hooks_.showRunningLine) hooks_.showRunningLine(current_);
    if (state == RunControl::State::Running) scheduleStep();
}

// Armed after a step has returned, so the command time is a gap between lines and not a fixed
// beat: a line taking 200 ms at a command time of 500 ms puts 700 ms between two starts.
// stepDueAt_ keeps the same moment on the interpreter's clock for linkIdleFor().
void RunDialog::scheduleStep()
{
    timer_.start(timerPeriod(commandTime_));
    stepDueAt_ = interpreter_.clock().milliseconds() + static_cast<std::uint32_t>(timerPeriod(commandTime_));
}

// Tells whether the run will leave the link unused for at least `ms`. Without an active run, or
// while it is paused between lines, no step is due and the answer is true.
bool RunDialog::linkIdleFor(std::uint32_t ms) const
{
    if (!begun_ || ended_ || !interpreter_.isRunning()) return true;
    const RunTimeline& timeline = interpreter_.timeline();
    if (stepping_) {
        // Inside a line only a "Warte" leaves the link alone.
        const auto due = timeline.waitDueAt();
        // Both times are widened before subtracting, so a wait already over gives a negative rest
        // and not a huge one. A line that is not waiting has no due time and gives false.
        return due && std::int64_t(*due) - std::int64_t(timeline.now()) >= std::int64_t(ms);
    }
    if (control_.state() != RunControl::State::Running) return true;
    // The unsigned difference read as signed survives the wrap of the millisecond counter: due at
    // 100 and now at 4294967196 leaves 200. An overdue step gives a negative rest, hence false.
    const auto left = static_cast<std::int32_t>(stepDueAt_ - interpreter_.clock().milliseconds());
    return left >= std::int64_t(ms);
}

void RunDialog::showPauseState()
{
    const auto state = control_.state();
    // After an abort or the end neither button has anything left to act on.
    const bool live = state == RunControl::State::Running || state == RunControl::State::Paused;
    pause_->setText(state == RunControl::State::Paused ? QStringLiteral("&Weiter") : QStringLiteral("&Pause"));
    pause_->setEnabled(live);
    step_->setEnabled(live);
}

void RunDialog::switchOutputsOffOnStop()
{
    outputsOffAfterRun(false);
}

// Both ends of a run come through here, and the first call wins: after an abort, closing the
// dialog does not switch again. `reachedEnd` lets the interpreter tell a completed run from a
// stopped one.
void RunDialog::outputsOffAfterRun(bool reachedEnd)
{
    if (outputsSwitched_) return;
    outputsSwitched_ = true;
    interpreter_.switchOutputsOffAfterRun(reachedEnd);
    values_->showValues(interpreter_);
}

// Swaps Stop for OK and keeps the last line selected. ended_ is set first, so that a later close()
// does not treat the completed run as a stopped one.
void RunDialog::finish()
{
    ended_ = true;
    stop_->hide();
    ok_->show();
    ok_->setDefault(true);
    ok_->setFocus(Qt::OtherFocusReason);
    current_ = static_cast<int>(lines_.size()) - 1;
    if (hooks_.selectLine) hooks_.selectLine(current_);
    if (hooks_.showRunningLine) hooks_.showRunningLine(-1);
    outputsOffAfterRun(true);
}

// Closes outside a step only; onCommand() sees to that. A dialog that never began leaves the
// outputs as they are, but still ends the interpreter's run, which the constructor started.
void RunDialog::close(int result)
{
    timer_.stop();
    if (begun_ && !ended_) switchOutputsOffOnStop();
    if (hooks_.showRunningLine) hooks_.showRunningLine(-1);
    if (interpreter_.isRunning()) control_.end();
    if (hooks_.showEditorButtons) hooks_.showEditorButtons(true);
    done(result);
}

// Step, pause and help act at once, even during a step; OK and Stop may have to wait for it. Other
// ids, among them the hidden focus button's, do nothing.
void RunDialog::onCommand(int id)
{
    if (id == kIdStepButton) {
        singleStep();
        return;
    }
    if (id == kIdPauseButton) {
        togglePause();
        return;
    }
    if (id == kIdHelp) {
        if (hooks_.showHelp) hooks_.showHelp(kHelpTopic);
        return;
    }
    if (id != kIdOk && id != kIdCancel) return;
    if (stepping_) {
        // Inside a step (a "Warte" keeps the window answering): the step
        // sees the abort and the dialog closes once it has returned.
        closeAfterStep_ = true;
        closeResult_ = id;
        return;
    }
    close(id);
}

void RunDialog::showLine(std::string_view text, int loopDepth, int passCounter)
{
    line_->setText(qt(text));
    depth_->setText(QString::number(loopDepth));
    passes_->setText(QString::number(passCounter));
}

void RunDialog::showWaitText(std::string_view text)
{
    line_->setText(qt(text));
}

void RunDialog::clearResults()
{
    if (results_) results_->clear();
}

void RunDialog::appendResult(std::string_view entry)
{
    if (!results_) return;
    results_->addItem(qt(entry));
    results_->setCurrentRow(results_->count() - 1);
    results_->scrollToBottom();
}

// Measures the text as it will be shown, after conversion. The list has no horizontal scroll bar,
// so a wider entry could not be read to its end. Without a list everything fits.
bool RunDialog::resultFits(std::string_view text)
{
    if (!results_) return true;
    const QFontMetrics metrics(results_->font());
    const int width = results_->viewport()->width() - 2 * results_->spacing() - 8;
    return metrics.horizontalAdvance(qt(text)) <= width;
}

bool RunDialog::abortRequested()
{
    // Lets the window repaint, the meters behind it refresh and Stop be
    // pressed while a step runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Read after the events, so a Stop click just handled counts in this same call. isDown()
    // notices the mouse held on Stop, before the release that makes it a click.
    return closeAfterStep_ || (hooks_.escapeHeld && hooks_.escapeHeld()) || stop_->isDown();
}

// Consumes the presses: with 4 seen and a count of 5 it gives true, and the next call false unless
// a key is still held. Several presses between two calls count as one.
bool RunDialog::takeKeyPress()
{
    if (!hooks_.keyPressCount) return false;
    const std::uint64_t count = hooks_.keyPressCount();
    const bool pressed = count != keysSeen_ || (hooks_.keyHeld && hooks_.keyHeld());
    keysSeen_ = count;
    return pressed;
}

void RunDialog::discardKeyPresses()
{
    if (hooks_.keyPressCount) keysSeen_ = hooks_.keyPressCount();
    // A key held at the start or the end of a run belongs to what came
    // before or after it: not a press for the program, and not for the
    // editor once the run is over (Escape's repeats would hide it).
    if (hooks_.ignoreHeldKeys) hooks_.ignoreHeldKeys();
}

void RunDialog::beep()
{
    if (hooks_.beep)
        hooks_.beep();
    else
        QApplication::beep();
}

} // namespace tovk
