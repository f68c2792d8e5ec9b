/*
 * Keeps a program as text lines together with selection, focus line and breakpoints, and reports
 * changes to observers. Editing methods choose the place and the indentation, then go through
 * insertLines, removeLines or setLine, which alter lines_. An EditStep opened before the first
 * change takes a snapshot, and the outermost one puts it on the undo stack if the lines differ at
 * the end. Version numbers travel with the snapshots, so undoing back to the saved state clears
 * the modified flag.
 */
#include "tovk/program/program_model.h"

#include "codepage/codepage.h"
#include "tovk/device/message_box.h"
#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"

#include <algorithm>

namespace tovk {

namespace {

using namespace keyword;

constexpr std::string_view kAskDeleteElse = "SONST kann gelöscht werden, ändert aber den Programmlauf!\n\nLÖSCHEN?";
constexpr std::string_view kLoopNotEmpty = "Wiederhole-Bis-Struktur nicht leer";
constexpr std::string_view kDecisionNotEmpty = "Wenn-Dann-Sonst-Struktur nicht leer";

// The statements of the condition lines, as inserted and as changed.
std::string untilStatement(std::string_view condition)
{
    return std::string(kBis) + " " + std::string(condition);
}

std::string ifStatement(std::string_view condition)
{
    return std::string(kWenn) + " " + std::string(condition) + " " + std::string(kDann);
}

} // namespace

ProgramModel::ProgramModel()
{
    resetToNewProgram();
}

void ProgramModel::addObserver(ProgramObserver* observer)
{
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void ProgramModel::removeObserver(ProgramObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void ProgramModel::resetToNewProgram()
{
    lines_ = {std::string(kProgramm), std::string(kEndeDot)};
    selected_ = {1};
    focus_ = 1;
    forgetHistory();
    notify([](ProgramObserver& o) { o.linesReset(); });
    notify([](ProgramObserver& o) { o.selectionChanged(); });
}

void ProgramModel::replaceAll(ProgramLines lines)
{
    lines_ = std::move(lines);
    // Emptied before forgetHistory, whose breakpointsChanged may reach observers while old indices
    // would point into the new lines. An empty program keeps focus_ at -1.
    selected_.clear();
    focus_ = -1;
    forgetHistory();
    if (!lines_.empty()) {
        selected_.insert(0);
        focus_ = 0;
    }
    notify([](ProgramObserver& o) { o.linesReset(); });
    notify([](ProgramObserver& o) { o.selectionChanged(); });
}

std::vector<int> ProgramModel::selectedLines() const
{
    return {selected_.begin(), selected_.end()};
}

// Sets selection and focus without telling the observers; an invalid index leaves nothing selected
// and focus_ at -1.
void ProgramModel::selectOnlyQuietly(int index)
{
    selected_.clear();
    focus_ = -1;
    if (valid(index)) {
        selected_.insert(index);
        focus_ = index;
    }
}

void ProgramModel::selectOnly(int index)
{
    selectOnlyQuietly(index);
    notify([](ProgramObserver& o) { o.selectionChanged(); });
}

void ProgramModel::setSelected(int index, bool selected)
{
    if (!valid(index)) return;
    if (selected)
        selected_.insert(index);
    else
        selected_.erase(index);
    notify([](ProgramObserver& o) { o.selectionChanged(); });
}

void ProgramModel::setFocusLine(int index)
{
    if (!valid(index)) return;
    focus_ = index;
    notify([](ProgramObserver& o) { o.selectionChanged(); });
}

void ProgramModel::clearSelection()
{
    selected_.clear();
    notify([](ProgramObserver& o) { o.selectionChanged(); });
}

void ProgramModel::setModified(bool modified)
{
    // Recorded even when the flag is already false, because version_ may have moved on, as after
    // forgetHistory.
    if (!modified) savedVersion_ = version_;
    if (modified_ == modified) return;
    modified_ = modified;
    notify([modified](ProgramObserver& o) { o.modifiedChanged(modified); });
}

bool ProgramModel::maySelectionBeTaken() const
{
    return selectionMayBeTaken(lines_, selectedLines());
}

bool ProgramModel::copySelection(Clipboard& clipboard) const
{
    if (!maySelectionBeTaken()) return false;
    std::vector<std::string> taken;
    // The set runs in ascending order, so the text follows the program whatever order the lines
    // were selected in.
    for (const int i : selected_) taken.push_back(lines_[i]);
    return clipboard.setText(clipboardTextOf(taken));
}

bool ProgramModel::cutSelection(Clipboard& clipboard)
{
    const EditStep step(*this);
    // Lines are removed only once they are safely on the clipboard.
    if (!copySelection(clipboard)) return false;
    deleteAndSelect(*selected_.begin(), static_cast<int>(selected_.size()));
    return true;
}

bool ProgramModel::paste(Clipboard& clipboard)
{
    const EditStep step(*this);
    if (!valid(focus_)) return false;
    selectOnly(focus_);
    // Nothing is ever inserted in front of the head line.
    const int at = std::min(std::max(focus_, 1), lineCount());
    const auto text = clipboard.text();
    if (!text) return false;
    auto pasted = linesOfClipboardText(*text);
    if (pasted.empty()) return false;
    // The depth is taken from the lines before the insertion; afterwards `at` would be the first
    // pasted line itself.
    reindentPastedLines(pasted, pasteTargetDepth(lines_, at));
    const int count = static_cast<int>(pasted.size());
    insertLines(at, std::move(pasted));
    selectOnly(std::min(at + count, lineCount() - 1));
    setModified(true);
    return true;
}

void ProgramModel::deleteAndSelect(int first, int count)
{
    removeLines(first, count);
    selectOnly(std::min(first, lineCount() - 1));
    setModified(true);
}

// deleteAction decides from the program lines and the focus; here its answer becomes a removal, a
// question or a refusal. A refusal leaves lines_ alone, so the EditStep records nothing.
void ProgramModel::deleteCurrentLine(MessageBoxes& messages)
{
    const EditStep step(*this);
    const int c = focus_;
    const auto stop = [&messages](std::string_view text) {
        messages.show(kTovikCaption, text, MessageIcon::Stop, MessageButtons::Ok);
    };
    switch (deleteAction(lines_, c)) {
    case DeleteAction::Nothing: return;
    case DeleteAction::AskElse:
        if (messages.show(kTovikCaption, kAskDeleteElse, MessageIcon::Stop, MessageButtons::YesNo) ==
            MessageAnswer::Yes)
            deleteAndSelect(c, 1);
        return;
    case DeleteAction::DeleteLine: deleteAndSelect(c, 1); return;
    case DeleteAction::DeleteWithPrevious: deleteAndSelect(c - 1, 2); return;
    case DeleteAction::DeleteWithNext: deleteAndSelect(c, 2); return;
    case DeleteAction::LoopNotEmpty: stop(kLoopNotEmpty); return;
    case DeleteAction::DecisionNotEmpty: stop(kDecisionNotEmpty); return;
    }
}

void ProgramModel::selectBlock(int index)
{
    if (!valid(index)) return;
    for (const int i : blockLines(lines_, index)) selected_.insert(i);
    notify([](ProgramObserver& o) { o.selectionChanged(); });
}

bool ProgramModel::mayDeleteCurrentLine() const
{
    if (selected_.size() != 1) return false;
    switch (deleteAction(lines_, *selected_.begin())) {
    case DeleteAction::AskElse:
    case DeleteAction::DeleteLine:
    case DeleteAction::DeleteWithPrevious:
    case DeleteAction::DeleteWithNext: return true;
    default: return false;
    }
}

bool ProgramModel::mayChangeCurrentLine() const
{
    if (selected_.size() != 1) return false;
    // The lines a command or condition dialog changes, rather than one that
    // opens the info dialog, selects a block or only informs.
    switch (editKindOf(*selected_.begin())) {
    case LineEditKind::ProgramInfo:
    case LineEditKind::SelectBlock:
    case LineEditKind::Information: return false;
    default: return true;
    }
}

std::string ProgramModel::prefixOf(int index) const
{
    return std::string(static_cast<std::size_t>(lineDepth(lines_[index])), '\t');
}

// Inserts the statements at the focus line (never in front of the head
// line), each indented to the depth there, and selects the line behind the
// first of them: the line behind a statement, "Bis" of a loop, "Sonst" of a
// decision.
bool ProgramModel::insertAtFocus(std::vector<std::string> statements)
{
    const EditStep step(*this);
    if (!valid(focus_)) return false;
    const int at = std::max(focus_, 1);
    // All statements get this one depth, since the lines that open, divide and close a block stand
    // at the same level.
    const std::string prefix(static_cast<std::size_t>(insertionDepth(lines_, at)), '\t');
    for (auto& statement : statements) statement = prefix + " " + statement;
    insertLines(at, std::move(statements));
    // A loop inserted at 4 puts "Wiederhole" on 4 and "Bis" on 5; with 5 selected, the next
    // insertion goes into the loop body.
    selectOnly(std::min(at + 1, lineCount() - 1));
    setModified(true);
    return true;
}

bool ProgramModel::insertStatement(std::string_view statement)
{
    return insertAtFocus({std::string(statement)});
}

bool ProgramModel::insertLoop(std::string_view condition)
{
    return insertAtFocus({std::string(kWiederhole) + " ", untilStatement(condition)});
}

bool ProgramModel::insertDecision(std::string_view condition)
{
    return insertAtFocus({ifStatement(condition), std::string(kSonst), std::string(kEndeWenn)});
}

// Compares whole words with exact case behind the indentation. No word tested here begins another
// one, so their order is free; a test for kEnde would have to follow kEndeWenn. Lines such as
// "Signalton" or "ENDE." end as Information.
LineEditKind ProgramModel::editKindOf(int index) const
{
    if (!valid(index)) return LineEditKind::Information;
    const auto t = behindIndentation(lines_[index]);
    if (startsWithWord(t, kProgramm)) return LineEditKind::ProgramInfo;
    if (startsWithWord(t, kWiederhole) || startsWithWord(t, kSonst) || startsWithWord(t, kEndeWenn))
        return LineEditKind::SelectBlock;
    if (startsWithWord(t, kAusgaenge)) return LineEditKind::OutputsCommand;
    if (startsWithWord(t, kAusgang)) return LineEditKind::OutputCommand;
    if (startsWithWord(t, kZahl)) return LineEditKind::ZahlCommand;
    if (startsWithWord(t, kWarte)) return LineEditKind::WaitCommand;
    if (startsWithWord(t, kSchreibe)) return LineEditKind::WriteCommand;
    if (startsWithWord(t, kBis)) return LineEditKind::UntilCondition;
    if (startsWithWord(t, kWenn)) return LineEditKind::IfCondition;
    return LineEditKind::Information;
}

std::string ProgramModel::informationText(int index) const
{
    if (!valid(index)) return {};
    const auto& line = lines_[index];
    return "Programmzeile: " + std::to_string(index) + "\n" +
           kubel::codepage::windows1252ToUtf8(behindIndentation(line)) + "\nTiefe: " + std::to_string(lineDepth(line));
}

void ProgramModel::changeStatement(int index, std::string_view statement)
{
    const EditStep step(*this);
    if (!valid(index)) return;
    setLine(index, prefixOf(index) + " " + std::string(statement));
    selectOnly(index);
    setModified(true);
}

// The kind comes from the old line, so a "Wenn" line stays one and gets its "Dann" again; other
// kinds return before anything is changed.
void ProgramModel::changeCondition(int index, std::string_view condition)
{
    const EditStep step(*this);
    if (!valid(index)) return;
    const auto kind = editKindOf(index);
    std::string text = prefixOf(index) + " ";
    if (kind == LineEditKind::IfCondition)
        text += ifStatement(condition);
    else if (kind == LineEditKind::UntilCondition)
        text += untilStatement(condition);
    else
        return;
    setLine(index, std::move(text));
    selectOnly(index);
    setModified(true);
}

bool ProgramModel::containsWriteStatement() const
{
    return std::any_of(lines_.begin(), lines_.end(),
                       [](const ProgramLine& line) { return startsWithWord(behindIndentation(line), kSchreibe); });
}

// Selection, focus and breakpoints at or behind `at` move along with their lines: two lines
// inserted at 3 turn index 3 into 5 and leave 2 alone.
void ProgramModel::insertLines(int at, std::vector<ProgramLine> newLines)
{
    const EditStep step(*this);
    at = std::clamp(at, 0, lineCount());
    const int count = static_cast<int>(newLines.size());
    if (count == 0) return;
    lines_.insert(lines_.begin() + at, std::make_move_iterator(newLines.begin()),
                  std::make_move_iterator(newLines.end()));
    std::set<int> shifted;
    for (const int i : selected_) shifted.insert(i >= at ? i + count : i);
    selected_ = std::move(shifted);
    if (focus_ >= at) focus_ += count;
    notify([at, count](ProgramObserver& o) { o.linesInserted(at, count); });
    shiftBreakpoints(at, count);
    setModified(true);
}

void ProgramModel::removeLines(int first, int count)
{
    const EditStep step(*this);
    if (first < 0 || count <= 0 || first >= lineCount()) return;
    count = std::min(count, lineCount() - first);
    lines_.erase(lines_.begin() + first, lines_.begin() + first + count);
    std::set<int> shifted;
    for (const int i : selected_) {
        if (i < first)
            shifted.insert(i);
        else if (i >= first + count)
            shifted.insert(i - count);
    }
    selected_ = std::move(shifted);
    // lineCount() is already the reduced count here, so a focus in a removed tail falls on the new
    // last line, or on -1 when no line is left.
    if (focus_ >= first + count)
        focus_ -= count;
    else if (focus_ >= first)
        focus_ = std::min(first, lineCount() - 1);
    notify([first, count](ProgramObserver& o) { o.linesRemoved(first, count); });
    shiftBreakpoints(first + count, -count);
    setModified(true);
}

void ProgramModel::setLine(int index, ProgramLine text)
{
    const EditStep step(*this);
    if (!valid(index)) return;
    lines_[index] = std::move(text);
    notify([index](ProgramObserver& o) { o.lineChanged(index); });
    setModified(true);
}

// ---------------------------------------------------------------------------
// Undo and redo

ProgramModel::EditStep::EditStep(ProgramModel& model) : model_(model), outermost_(model.editDepth_++ == 0)
{
    // Nested steps, such as the one in insertLines when paste calls it, only raise the depth; a
    // single snapshot spans the whole command.
    if (outermost_) before_ = model_.currentState();
}

ProgramModel::EditStep::~EditStep()
{
    --model_.editDepth_;
    // Runs on early returns too. Because the lines are compared, a command that gave up or changed
    // just the selection adds no step and keeps the redo list.
    if (outermost_ && before_.lines != model_.lines_) model_.pushUndo(std::move(before_));
}

ProgramModel::UndoState ProgramModel::currentState() const
{
    return {lines_, selected_, focus_, attachment_, breakpoints_, version_};
}

void ProgramModel::pushUndo(UndoState before)
{
    undo_.push_back(std::move(before));
    // The oldest step is dropped first. undo() and redo() just move states between the two lists,
    // so neither outgrows kUndoSteps.
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
    // Numbers are not reused: saved at 3 and edited to 4, undo returns to 3 and the program counts
    // as unmodified; a different edit then gets 5, not 4.
    version_ = nextVersion_++;
}

// For changes that leave lines_ alone, such as one to the attachment, which EditStep does not
// notice. It must be called before the change, as it stores the present state.
void ProgramModel::recordUndoStep()
{
    pushUndo(currentState());
}

bool ProgramModel::undo()
{
    if (undo_.empty()) return false;
    redo_.push_back(currentState());
    UndoState state = std::move(undo_.back());
    undo_.pop_back();
    restore(std::move(state));
    return true;
}

bool ProgramModel::redo()
{
    if (redo_.empty()) return false;
    undo_.push_back(currentState());
    UndoState state = std::move(redo_.back());
    redo_.pop_back();
    restore(std::move(state));
    return true;
}

void ProgramModel::restore(UndoState state)
{
    lines_ = std::move(state.lines);
    selected_ = std::move(state.selected);
    focus_ = state.focus;
    attachment_ = std::move(state.attachment);
    version_ = state.version;
    // The breakpoints where they stood on these lines; toggling one is no
    // step of its own, so a breakpoint set after the step is not kept.
    const bool moved = breakpoints_ != state.breakpoints;
    breakpoints_ = std::move(state.breakpoints);
    notify([](ProgramObserver& o) { o.linesReset(); });
    notify([](ProgramObserver& o) { o.selectionChanged(); });
    if (moved) notify([](ProgramObserver& o) { o.breakpointsChanged(); });
    setModified(version_ != savedVersion_);
}

// States of the former program must not come back over the new one, and its breakpoints would mark
// unrelated lines.
void ProgramModel::forgetHistory()
{
    undo_.clear();
    redo_.clear();
    // A fresh number, which differs from savedVersion_ until setModified(false) records it.
    version_ = nextVersion_++;
    if (!breakpoints_.empty()) {
        breakpoints_.clear();
        notify([](ProgramObserver& o) { o.breakpointsChanged(); });
    }
}

// ---------------------------------------------------------------------------
// Breakpoints

void ProgramModel::toggleBreakpoint(int index)
{
    if (!valid(index)) return;
    if (!breakpoints_.erase(index)) breakpoints_.insert(index);
    notify([](ProgramObserver& o) { o.breakpointsChanged(); });
}

// Moves the breakpoints at `from` and behind by `by` lines; a removal
// (negative `by`) drops those on the removed lines.
void ProgramModel::shiftBreakpoints(int from, int by)
{
    if (breakpoints_.empty()) return;
    std::set<int> shifted;
    for (const int line : breakpoints_) {
        if (line < from + std::min(by, 0))
            shifted.insert(line);
        else if (line >= from)
            shifted.insert(line + by);
    }
    if (shifted == breakpoints_) return;
    breakpoints_ = std::move(shifted);
    notify([](ProgramObserver& o) { o.breakpointsChanged(); });
}

} // namespace tovk
