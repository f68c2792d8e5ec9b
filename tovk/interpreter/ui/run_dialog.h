#pragma once

#include "tovk/dialogs/dialog_layer.h"
#include "tovk/interpreter/interpreter_host.h"
#include "tovk/interpreter/run_control.h"
#include "tovk/program/program_line.h"
#include "tovk/resources/dialog_ids.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;

namespace tovk {

class Interpreter;
class LiveValuesView;

// What the run dialog needs of the editor and the keyboard.
struct RunDialogHooks {
    std::function<void(int line)> selectLine;          // in the editor's listing, only it
    std::function<void(bool shown)> showEditorButtons; // 516 and 514
    std::function<bool()> escapeHeld;
    std::function<std::uint64_t()> keyPressCount; // increases with every key press
    std::function<bool()> keyHeld;                // a key that counts as a press is down
    std::function<void()> ignoreHeldKeys;         // keys held now act no more until released
    std::function<void()> beep;
    // The line being executed (or, while paused, executed next) marked in
    // the editor's listing and scrolled into view; -1 clears the mark.
    std::function<void(int line)> showRunningLine;
    // How the run starts: paused before line 0 (step mode), and the lines
    // it pauses before.
    bool startInStepMode = false;
    std::set<int> breakpoints;
    // The "&Werte" toggle, kept by the editor from run to run.
    bool valuesShown = true;
    std::function<void(bool shown)> valuesToggled;
    // The help button's topic is shown through this.
    std::function<void(int topic)> showHelp;
    // Opens the "Ablauf" window; without it the dialog offers no "&Ablauf".
    std::function<void()> showTimeline;
};

// RUN and DIALOG_NCRUN "Programm-Ausführung": runs the program one line per
// command time, shows line, depth, pass counter and command time, and in
// DIALOG_NCRUN the results of "Schreibe". Stop (2) is shown while the
// program runs, OK (1) at its end; holding Escape or the mouse on Stop
// aborts, also during "Warte", while the window stays responsive.
// Beyond that: "&Einzelschritt" executes one line and pauses, "&Pause" /
// "&Weiter" holds and resumes the run, breakpoints pause before their line,
// and the live values (toggle "&Werte") show what the run has read.
class RunDialog : public CommandDialog, public InterpreterHost {
    Q_OBJECT
public:
    RunDialog(Interpreter& interpreter, std::vector<ProgramLine> lines, std::uint16_t commandTimeMs, bool withResults,
              MessageBoxes& messages, RunDialogHooks hooks, QWidget* parent = nullptr);
    ~RunDialog() override;

    // The start command the dialog posts to itself; tests may call it.
    void begin();
    // One timer tick: executes the current line.
    void tick();
    // Executes the next line now and pauses ("&Einzelschritt").
    void singleStep();
    // "&Pause" / "&Weiter".
    void togglePause();
    bool isPaused() const { return control_.state() == RunControl::State::Paused; }
    // A run stopped before its end (Stop, Escape, closing the dialog, a lost
    // device): all outputs off when the setting asks for it; once per run.
    void switchOutputsOffOnStop();

    // Command ids of the step row.
    static constexpr int kIdStepButton = int(resources::RunDialogControl::kStep);
    static constexpr int kIdPauseButton = int(resources::RunDialogControl::kPause);
    static constexpr int kIdValuesToggle = int(resources::RunDialogControl::kValuesToggle);

    QTimer& timer() { return timer_; }
    int currentLine() const { return current_; }
    bool hasEnded() const { return ended_; }
    QListWidget* results() const { return results_; }
    static int timerPeriod(std::uint16_t commandTimeMs);
    // Runs, single steps, pause and breakpoints.
    static constexpr int kHelpTopic = 510;

    // InterpreterHost
    void showLine(std::string_view text, int loopDepth, int passCounter) override;
    void showWaitText(std::string_view text) override;
    void clearResults() override;
    void appendResult(std::string_view entry) override;
    bool resultFits(std::string_view text) override;
    bool abortRequested() override;
    bool takeKeyPress() override;
    void discardKeyPresses() override;
    void beep() override;
    MessageBoxes& messageBoxes() override { return messages_; }

protected:
    void onCommand(int id) override;

private:
    void build(bool withResults);
    QLayout* buildStepRow();
    void afterStep(RunControl::State state);
    void showPauseState();
    void outputsOffAfterRun(bool reachedEnd);
    void finish();
    void close(int result);

    Interpreter& interpreter_;
    std::vector<ProgramLine> lines_;
    std::uint16_t commandTime_;
    MessageBoxes& messages_;
    RunDialogHooks hooks_;
    QTimer timer_;
    QLabel* line_ = nullptr;
    QLabel* depth_ = nullptr;
    QLabel* passes_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* ok_ = nullptr;
    QListWidget* results_ = nullptr;
    QPushButton* step_ = nullptr;
    QPushButton* pause_ = nullptr;
    QCheckBox* valuesToggle_ = nullptr;
    LiveValuesView* values_ = nullptr;
    RunControl control_;
    bool outputsSwitched_ = false;
    int current_ = 0;
    bool begun_ = false;
    bool ended_ = false;
    bool stepping_ = false;
    bool closeAfterStep_ = false;
    int closeResult_ = kIdCancel;
    std::uint64_t keysSeen_ = 0;
};

} // namespace tovk
