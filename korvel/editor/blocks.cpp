/*
 * Marks stretches of text and deletes, copies, moves or writes them, and inserts the lines of a
 * file. markBlock lets the user steer the cursor to the wanted positions and leaves it on the last
 * one marked, which is why insertLines can simply work at the cursor. The cursor line is edited in
 * buffer_ while the linked list holds the stored texts, so storeLine has to run before list texts
 * are read, and the buffer must be reloaded once the list has changed beneath it. Lifted text
 * travels as ordinary strings outside the editor's heap.
 */
#include "codepage/codepage.h"
#include "korvel/editor/editor.h"
#include "korvel/editor/text_file.h"
#include "korvel/textui/key_codes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace korvel {

namespace {
constexpr int kMaxLine = 255;
constexpr std::size_t kFileNameLength = 40;
// Free heap bytes below which memory counts as full.
constexpr std::size_t kMemoryMargin = 1000;

// Characters past column 255 are dropped silently: joining 250 characters with 20 more loses the
// last 15.
std::string cut(std::string text)
{
    if (text.size() > static_cast<std::size_t>(kMaxLine)) text.resize(kMaxLine);
    return text;
}

// Together with from() this takes a block out of a line: for a block from column 3 up to column 5,
// head(text, 2) + from(text, 5) drops columns 3 and 4.
std::string head(std::string_view text, int columns) // the first columns characters
{
    return std::string(
        text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(columns, 0)))));
}

std::string from(std::string_view text, int column) // from column (from 1) to the end
{
    // Columns count from 1. A column beyond the text gives an empty string, where substr itself
    // would throw.
    const auto at = static_cast<std::size_t>(std::max(column - 1, 0));
    return at < text.size() ? std::string(text.substr(at)) : std::string();
}

// Why a name that opened is no file to read, without the full stop (UTF-8).
std::string refusalText(const std::string& name, FileReadResult problem)
{
    // With an error_code a failed lookup counts as "no directory" instead of throwing, and the
    // read problem then supplies the reason.
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) return "ist ein Verzeichnis";
    std::string why = kubel::file::fileReadProblem(problem);
    if (!why.empty() && why.back() == '.') why.pop_back();
    return why;
}

// ^Q passes as a whole; quickPrefix itself holds back its editing commands through editingAllowed.
// Keys not listed, printable ones included, are ignored while marking.
bool isMarkingMove(std::uint8_t code)
{
    switch (code) {
    case code::kCtrlS:
    case code::kCtrlD:
    case code::kCtrlE:
    case code::kCtrlX:
    case code::kCtrlR:
    case code::kCtrlC:
    case code::kCtrlF:
    case code::kCtrlA:
    case code::kCtrlW:
    case code::kCtrlZ:
    case code::kCtrlQ: return true;
    default: return false;
    }
}
} // namespace

// Returns true when the user gave up. The position is filled in either way, so callers must test
// the result before using it.
bool Editor::markPosition(std::string_view promptText, TextPosition& position)
{
    screen_.lowVideo();
    // The two leading blanks keep columns 1 and 2 free: with a status row, ^Q during marking
    // writes its marker there and blanks it again afterwards.
    std::string text = "  ";
    text.append(promptText);
    text.append(" <RETURN>");
    writeAt(1, 1, text);
    clearRowFrom(static_cast<int>(text.size()) + 1, 1);
    screen_.highVideo();
    std::uint8_t code = 0;
    do {
        scrollIntoView(true);
        placeCursor();
        code = readKey();
        if (isMarkingMove(code)) dispatch(code);
    } while (code != code::kEnter && code != code::kCtrlU && code != code::kEsc);
    position = cursorPosition();
    // Esc gives up the block as ^U does.
    return code != code::kEnter;
}

bool Editor::markBlock(bool withTarget, TextPosition& begin, TextPosition& end, TextPosition& target)
{
    storeLine();
    // The positions hold line pointers and columns, which an edit between two marks would make
    // stale.
    state_.editingAllowed = false;
    bool aborted = markPosition("Blockanfang", begin);
    if (!aborted) aborted = markPosition("Blockende", end);
    if (!aborted && withTarget) aborted = markPosition("Neue Position", target);
    state_.editingAllowed = true;
    return aborted;
}

bool Editor::validBlock(const TextPosition& begin, const TextPosition& end)
{
    return begin.lineNo < end.lineNo || (begin.lineNo == end.lineNo && begin.col < end.col);
}

void Editor::removeLinesAfter(TextLine* line, TextLine* through)
{
    // The stop line is taken before the loop because `through` is itself removed. When `line` and
    // `through` are the same, nothing is removed.
    TextLine* stop = through->next;
    while (line->next != stop) {
        TextLine* next = line->next;
        removeLine(next);
    }
}

void Editor::deleteBlock()
{
    TextPosition b, e, t;
    if (markBlock(false, b, e, t) || !validBlock(b, e)) {
        restorePromptRow();
        return;
    }
    // The end was marked last, so the cursor is still on this line and buffer_ holds its text.
    // Marks may lie beyond the text, hence the check and the clipped count.
    if (b.line == e.line) {
        const auto at = static_cast<std::size_t>(b.col - 1);
        if (at < buffer_.size())
            buffer_.erase(at, std::min<std::size_t>(static_cast<std::size_t>(e.col - b.col), buffer_.size() - at));
        col_ = b.col;
        drawLineFrom(buffer_, col_, row_);
        restorePromptRow();
        return;
    }
    storeLine();
    // The joined line is stored before anything is removed; if the heap refuses it, the block is
    // still complete.
    if (!setLineText(b.line, cut(head(b.line->text.text(), b.col - 1) + from(e.line->text.text(), e.col)))) {
        bell();
        restorePromptRow();
        return;
    }
    removeLinesAfter(b.line, e.line);
    current_ = b.line;
    lineNo_ = b.lineNo;
    col_ = b.col;
    row_ = b.row;
    // Walks to the line again from the start of the text and reloads buffer_, which still held the
    // text of the end line.
    positionAndDraw();
    restorePromptRow();
}

std::vector<std::string> Editor::copyBlockLines(const TextPosition& begin, const TextPosition& end)
{
    if (begin.line == end.line)
        return {std::string(begin.line->text.text().substr(
            std::min<std::size_t>(static_cast<std::size_t>(begin.col - 1), begin.line->text.text().size()),
            static_cast<std::size_t>(end.col - begin.col)))};
    std::vector<std::string> lines{from(begin.line->text.text(), begin.col)};
    for (TextLine* line = begin.line->next; line && line != end.line; line = line->next)
        lines.emplace_back(line->text.text());
    lines.push_back(head(end.line->text.text(), end.col - 1));
    return lines;
}

std::size_t Editor::freeHeapBytes() const
{
    const TextHeap& heap = state_.heap;
    // Sizes are unsigned, so the comparison keeps an overdrawn budget from wrapping round to a
    // huge number.
    return heap.used() < heap.budget() ? heap.budget() - heap.used() : 0;
}

// Inserts at the cursor without moving it. The first string joins the text before the cursor, the
// last one takes the text after it, and those between become lines of their own.
bool Editor::insertLines(const std::vector<std::string>& lines)
{
    if (lines.empty()) return true;
    const std::size_t grown = std::max<std::size_t>(buffer_.size(), static_cast<std::size_t>(col_ - 1)) +
                              (lines.size() == 1 ? lines.front().size() : 0);
    if (!roomForLine(std::min<std::size_t>(grown, kMaxLine))) {
        refuseForMemory();
        return false;
    }
    padTo(col_ - 1);
    const auto at = std::min(static_cast<std::size_t>(col_ - 1), buffer_.size());
    if (lines.size() == 1) {
        buffer_ = cut(buffer_.substr(0, at) + lines.front() + buffer_.substr(at));
        drawLineFrom(buffer_, col_, row_);
        return true;
    }
    // Only buffer_ and newly linked lines change below, so this copy and removeLinesAfter are
    // enough to undo a failed insertion.
    const std::string before = buffer_;
    const std::string tail = buffer_.substr(at);
    buffer_ = cut(buffer_.substr(0, at) + lines.front());
    TextLine* last = current_;
    bool ok = true;
    for (std::size_t i = 1; i < lines.size() && ok; ++i) {
        std::string text = i + 1 == lines.size() ? cut(lines[i] + tail) : lines[i];
        TextLine* added = linkNewLineAfter(last, text);
        ok = added != nullptr;
        if (ok) last = added;
    }
    if (!ok) {
        // No room for the whole insertion: nothing of it stays.
        if (last != current_) removeLinesAfter(current_, last);
        buffer_ = before;
        refuseForMemory();
        return false;
    }
    if (state_.redrawAfterInsert) {
        // drawRows shows the stored texts, so the new first part has to leave buffer_ first.
        storeLine();
        drawRows(current_, row_);
    }
    return true;
}

void Editor::copyBlock()
{
    TextPosition b, e, t;
    if (!markBlock(true, b, e, t) && validBlock(b, e)) {
        const std::vector<std::string> lines = copyBlockLines(b, e);
        // The whole block or nothing: the copy must leave the memory-full
        // margin free, as a copy line by line would have stopped there.
        std::size_t needed = 0;
        for (const std::string& line : lines) needed += line.size() + 1;
        // Lines of 10 and 20 characters need 32 bytes, so the copy goes ahead from 1033 free bytes
        // on.
        if (needed + kMemoryMargin >= freeHeapBytes())
            refuseForMemory();
        else
            insertLines(lines);
    }
    restorePromptRow();
}

void Editor::moveBlock()
{
    TextPosition b, e, t;
    const bool aborted = markBlock(true, b, e, t);
    const bool multi = b.lineNo != e.lineNo;
    // A target inside the block or right after it would put the block back
    // where it was; the shift of a same-line target below counts only for
    // targets beyond the block, so such a move would garble the line.
    const bool ontoItself =
        multi ? t.lineNo >= b.lineNo && t.lineNo <= e.lineNo : t.line == b.line && t.col > b.col && t.col <= e.col;
    // For a block over several lines, a target anywhere on those lines is refused whatever its
    // column, since the lines after the first are about to be removed and t.line must outlive
    // them.
    if (aborted || !validBlock(b, e) || ontoItself) {
        restorePromptRow();
        return;
    }
    storeLine();
    const std::string joined = cut(head(b.line->text.text(), b.col - 1) + from(e.line->text.text(), e.col));
    std::vector<std::string> moved;
    if (multi) {
        moved.push_back(from(b.line->text.text(), b.col));
        for (TextLine* line = b.line->next; line != e.line; line = line->next) moved.emplace_back(line->text.text());
        moved.push_back(head(e.line->text.text(), e.col - 1));
    } else {
        moved = copyBlockLines(b, e);
        // Taking the block out shifts the target left: with a block from column 3 to 6 and a
        // target in column 10, the text goes in at column 7.
        if (t.line == b.line && col_ > e.col) col_ -= e.col - b.col;
    }
    // The block leaves the text before it is put back: refuse at once when
    // the heap could not take it back, so that it is never lost half-way.
    std::size_t needed = joined.size() + 2 * static_cast<std::size_t>(kMaxLine + 1);
    for (const std::string& line : moved) needed += line.size() + 1;
    if (freeHeapBytes() < needed || !setLineText(b.line, joined)) {
        refuseForMemory();
        restorePromptRow();
        return;
    }
    if (multi) removeLinesAfter(b.line, e.line);
    current_ = t.line;
    // The target may be the line just shortened, so buffer_ must be read anew or insertLines would
    // bring the block's old text back.
    loadBuffer();
    // The screen is drawn once at the end by positionAndDraw, after the line number has been put
    // right.
    state_.redrawAfterInsert = false;
    insertLines(moved);
    state_.redrawAfterInsert = true;
    storeLine();
    if (lineNo_ > e.lineNo) {
        const int d = e.lineNo - b.lineNo;
        lineNo_ -= d;
        row_ = d < row_ ? row_ - d : 1;
    }
    positionAndDraw();
    restorePromptRow();
}

// Esc and an empty entry both return an empty name, which callers take as giving up. Keys arrive
// in code page 437 and the name is returned in UTF-8.
std::string Editor::readFileName(std::string_view label)
{
    prompt(label);
    std::string name;
    for (;;) {
        std::uint8_t code = readKey();
        if (code == code::kEnter) break;
        if (code == code::kEsc) {
            name.clear();
            break;
        }
        if (code == code::kCtrlH) {
            if (!name.empty()) {
                name.pop_back();
                screen_.write("\b \b");
            }
        } else if (code >= 32 && name.size() < kFileNameLength) {
            name.push_back(static_cast<char>(code));
            screen_.write(code);
        }
    }
    // A long entry can run on into the row below and cover text, so the window is drawn again.
    if (screen_.whereY() != 1) {
        storeLine();
        drawAll();
    }
    return kubel::codepage::cp437ToUtf8(name);
}

void Editor::writeBlock()
{
    TextPosition b, e, t;
    if (markBlock(false, b, e, t) || !validBlock(b, e)) {
        restorePromptRow();
        return;
    }
    const std::string name = readFileName("Datei zum Schreiben: ");
    // The text in memory may be just the first part of that file, so replacing it with a block
    // would lose the rest.
    if (!name.empty() && isSameFile(name, state_.partlyLoadedFile))
        promptUntilEsc("Nur ein Teil dieser Datei ist geladen: anderen Namen w\x84hlen <ESC> ");
    else if (!name.empty() && !kubel::file::writeFileReplacing(name, joinTextLines(copyBlockLines(b, e))))
        promptUntilEsc("Datei kann nicht geschrieben werden <ESC> ");
    restorePromptRow();
}

void Editor::readBlockFile()
{
    storeLine();
    std::vector<std::string> lines;
    // A name that does not open as a file (none such, a folder, a device)
    // is asked for again; an empty name ends the command.
    for (;;) {
        const std::string name = readFileName("Datei zum Lesen: ");
        if (name.empty()) break;
        if (!fileOpensForReading(name)) continue;
        TextLine* read = nullptr;
        FileReadResult problem = FileReadResult::Ok;
        if (readTextFile(name, state_.heap, read, &problem) == ReadResult::Refused) {
            promptUntilEsc(kubel::codepage::utf8ToCp437(name + " " + refusalText(name, problem)) + " <ESC> ");
            continue;
        }
        for (TextLine* line = read; line; line = line->next) lines.emplace_back(line->text.text());
        // The file's lines are given back to the heap before insertion, so it need not hold the
        // text twice.
        freeText(read);
        break;
    }
    // After an empty name the list is empty and this does nothing.
    insertLines(lines);
    restorePromptRow();
}

} // namespace korvel
