#pragma once

#include "tovk/program/block_rules.h"
#include "tovk/program/clipboard.h"
#include "tovk/program/program_line.h"
#include "tovk/program/program_observer.h"

#include <any>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace tovk {

class MessageBoxes;

// What changing a line of the listing opens (Backspace, double click).
enum class LineEditKind {
    ProgramInfo,    // "PROGRAMM": the program info dialog
    SelectBlock,    // "Wiederhole", "Sonst", "EndeWenn": select the whole block
    OutputCommand,  // "Ausgang ..."
    OutputsCommand, // "Ausgänge = ..."
    ZahlCommand,    // "Zahl ..."
    WaitCommand,    // "Warte ... Sekunden"
    WriteCommand,   // "Schreibe ..."
    UntilCondition, // "Bis ...": the condition chooser
    IfCondition,    // "Wenn ... Dann": the condition chooser
    Information,    // anything else: the information box
};

// The open program's lines with the listing's selection, its focus line
// (the caret of the list) and the modified flag. The editor's listing is a
// view of this model; every rule about what may be taken, pasted and
// deleted lives here, so it is tested without a display.
class ProgramModel {
public:
    ProgramModel(); // a new program: "PROGRAMM", "ENDE.", line 1 selected

    // Observers are not owned; remove one before it is destroyed.
    void addObserver(ProgramObserver* observer);
    void removeObserver(ProgramObserver* observer);

    const ProgramLines& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }

    // The list of a new program, line 1 selected. Leaves the modified flag.
    void resetToNewProgram();
    // Replaces all lines (a program read from a file), line 0 selected.
    void replaceAll(ProgramLines lines);

    // Selection and focus line. Indices outside the list are ignored.
    std::vector<int> selectedLines() const; // ascending
    bool isSelected(int index) const { return selected_.count(index) != 0; }
    int focusLine() const { return focus_; } // -1: none
    void selectOnly(int index);              // clear, select, focus
    void setSelected(int index, bool selected);
    void setFocusLine(int index);
    void clearSelection();

    bool isModified() const { return modified_; }
    void setModified(bool modified);

    // Block rules and clipboard. Refused operations do nothing and report
    // nothing; so does a clipboard that cannot be opened.
    bool maySelectionBeTaken() const;
    bool copySelection(Clipboard& clipboard) const;
    bool cutSelection(Clipboard& clipboard);
    bool paste(Clipboard& clipboard);
    // Delete key on the focus line, with the "Sonst" question and the two
    // refusal messages.
    void deleteCurrentLine(MessageBoxes& messages);
    // Extends the selection over the block of a "Wiederhole", "Sonst" or
    // "EndeWenn" line.
    void selectBlock(int index);

    // Menu states: exactly one line selected and ...
    bool mayDeleteCurrentLine() const; // ... Delete would remove lines or ask
    bool mayChangeCurrentLine() const; // ... it is a line the dialogs can change

    // Inserting commands in front of the focus line, indented to their
    // block. False when there is no focus line.
    bool insertStatement(std::string_view statement); // selects the line behind it
    bool insertLoop(std::string_view condition);      // selects the "Bis" line
    bool insertDecision(std::string_view condition);  // selects the "Sonst" line

    // Changing a line: the statement or condition text is replaced, the
    // line keeps its tabs and the blank; the line is selected.
    LineEditKind editKindOf(int index) const;
    // The text of the information box for a line no dialog changes:
    // "Programmzeile: %d\n%s\nTiefe: %d" with the index, the text behind the
    // indentation and the number of tabs; UTF-8 for the message box.
    std::string informationText(int index) const;
    void changeStatement(int index, std::string_view statement);
    void changeCondition(int index, std::string_view condition); // "Bis" or "Wenn" line

    // Whether any line is a "Schreibe" statement (whole word, exact): the
    // run then needs the dialog with a result window.
    bool containsWriteStatement() const;

    // Undo and redo. Every operation above that changes the lines is one
    // step, however many lines it touches; steps that change nothing are
    // not recorded. A step restores the lines, the selection and the
    // attachment below; the modified flag reads clear again exactly at the
    // state last marked unmodified (saved, opened, new). A new or replaced
    // program starts with no steps.
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();
    static constexpr std::size_t kUndoSteps = 200;
    // What belongs to the program beside its lines and is undone with them
    // (the program info): the owner keeps it here whenever it changes, and
    // reads it back after undo and redo.
    void setUndoAttachment(std::any attachment) { attachment_ = std::move(attachment); }
    const std::any& undoAttachment() const { return attachment_; }
    // Records the present state as a step, before the owner changes the
    // attachment.
    void recordUndoStep();

    // Breakpoints: lines a run pauses before. They move with their lines
    // (also through undo and redo), are never stored in a file, and a new
    // or replaced program has none.
    const std::set<int>& breakpoints() const { return breakpoints_; }
    void toggleBreakpoint(int index);

private:
    // Plain list editing under the public operations' rules; sets the
    // modified flag.
    void insertLines(int at, std::vector<ProgramLine> newLines);
    void removeLines(int first, int count);
    void setLine(int index, ProgramLine text);

    struct UndoState {
        ProgramLines lines;
        std::set<int> selected;
        int focus = -1;
        std::any attachment;
        std::set<int> breakpoints; // those of these lines, not undone themselves
        std::uint64_t version = 0;
    };
    // One user operation: records a step when it leaves the lines changed.
    // Operations nest; only the outermost one records.
    class EditStep {
    public:
        explicit EditStep(ProgramModel& model);
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;

    private:
        ProgramModel& model_;
        bool outermost_;
        UndoState before_;
    };
    UndoState currentState() const;
    void pushUndo(UndoState before);
    void restore(UndoState state);
    void forgetHistory();
    void shiftBreakpoints(int from, int by);

    bool valid(int index) const { return index >= 0 && index < lineCount(); }
    void selectOnlyQuietly(int index);
    void deleteAndSelect(int first, int count);
    bool insertAtFocus(std::vector<std::string> statements);
    std::string prefixOf(int index) const; // one tab per tab of the line

    template <typename F>
    void notify(F f)
    {
        for (auto* observer : std::vector<ProgramObserver*>(observers_)) f(*observer);
    }

    ProgramLines lines_;
    std::set<int> selected_;
    int focus_ = -1;
    bool modified_ = false;
    std::vector<ProgramObserver*> observers_;

    std::vector<UndoState> undo_;
    std::vector<UndoState> redo_;
    std::any attachment_;
    std::uint64_t version_ = 0;      // of the present state
    std::uint64_t savedVersion_ = 0; // of the state marked unmodified
    std::uint64_t nextVersion_ = 1;
    int editDepth_ = 0;
    std::set<int> breakpoints_;
};

} // namespace tovk
