#pragma once

#include "tovk/dialogs/program_editor_slot.h"
#include "tovk/files/program_document.h"
#include "tovk/files/ui/dialog_runner.h"
#include "tovk/files/ui/file_selector.h"
#include "tovk/files/ui/program_printer.h"
#include "tovk/interpreter/interpreter.h"
#include "tovk/program/program_observer.h"
#include "tovk/program/ui/dialog_memory.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace tovk {

class InputsOutputsView;
class DeviceLink;
class KeyStateFilter;
class ListingView;
class MessageBoxes;
class RunTimelineWindow;
struct ProgramSettings;

// What the editor works with; all of it outlives the editor.
struct EditorContext {
    DeviceLink& link;
    const ProgramSettings& settings;
    MessageBoxes& messages;
    KeyStateFilter* keys = nullptr;          // Escape and key presses during runs
    std::function<void(int topic)> showHelp; // help topics 500 and 524
};

// The program editor NCTREE "Programm": the listing of the open program,
// the command list, the status, the live view of the Kubel's inputs and
// outputs, and NCMENU's commands. Created once, hidden; the main window
// shows and hides it and forwards NCMENU to command().
class ProgramEditor : public QObject, public ProgramEditorSlot, private ProgramObserver {
    Q_OBJECT
public:
    explicit ProgramEditor(EditorContext context, QWidget* owner = nullptr);
    ~ProgramEditor() override;

    // ProgramEditorSlot
    QWidget* editorWindow() override;
    QWidget* listing() override;
    QList<QMenu*> editorMenus() override { return menus_; }
    void command(int id) override;
    void updateMenuStates() override;
    int askSaveChanges() override;
    void setMainWindowCommands(std::function<void(int id)> send) override { send_ = std::move(send); }

    ProgramDocument& document() { return document_; }
    ProgramModel& program() { return document_.program(); }
    Interpreter& interpreter() { return interpreter_; }
    DialogMemory& dialogMemory() { return memory_; }

    // How modal dialogs run (default: the dialog layer over the editor).
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

    // The commands behind the keys and lists.
    void insertCommand(int c);
    void changeCurrentLine();
    void run();
    // The run dialog paused before the first line, for single steps.
    void runInStepMode();
    // F9: a breakpoint on the focus line, or none any more.
    void toggleBreakpoint();
    // "&Ablauf ...": the window of the last run's course, brought to the front.
    void showTimeline();
    RunTimelineWindow* timelineWindow() const { return timelineWindow_.get(); }
    void undo();
    void redo();
    // One tick of the live view (every 5 ms while the editor is visible;
    // while a run is open it shows what the run has read).
    void refresh();
    QTimer& refreshTimer() { return *refreshTimer_; }
    static constexpr int kRefreshPeriodMs = 5;

    // "Tovik - NAME" while the editor is shown.
    QString shownTitle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Window;
    friend class Window;

    void buildWindow(QWidget* owner);
    QWidget* buildLiveView();
    void windowShown(bool shown);
    void refreshTitle();
    void newProgram();
    void openFile();
    void saveFile();
    void print();
    void openInfo();
    bool listKey(QObject* list, int key, Qt::KeyboardModifiers modifiers);
    int runDialog(QDialog& dialog);
    void startRun(bool stepMode);
    void installStepAndUndoKeys();

    // ProgramObserver: the status follows the modified flag.
    void modifiedChanged(bool modified) override;

    EditorContext ctx_;
    ProgramDocument document_;
    Interpreter interpreter_;
    DialogMemory memory_;
    FileSelectorMemory fileMemory_;
    PrintSettings printSettings_;
    DialogRunner runner_;
    std::function<void(int)> send_;
    QList<QMenu*> menus_;
    bool dialogOpen_ = false;
    bool runShowsValues_ = true;                        // the run dialog's "&Werte"
    std::unique_ptr<RunTimelineWindow> timelineWindow_; // made when first asked for

    QPointer<QDialog> window_;
    ListingView* listing_ = nullptr;
    QListWidget* commands_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    InputsOutputsView* liveView_ = nullptr;
    bool runOpen_ = false; // the run dialog is open: the run's exchanges come first
    QTimer* refreshTimer_ = nullptr;
};

} // namespace tovk
