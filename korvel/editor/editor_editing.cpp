/*
 * Carries out the commands that change text. Edits within a line alter buffer_ and redraw just
 * that row, leaving the stored text as it was until storeLine runs. Joining, splitting and
 * deleting lines also change the chain, and they redraw from the affected row down. Join and split
 * obtain the heap memory they need before any text is given up, so a refusal can put the buffer
 * back.
 */
#include "korvel/editor/editor.h"
#include "korvel/textui/key_codes.h"

#include <algorithm>

namespace korvel {

namespace {
constexpr int kMaxLine = 255;
constexpr std::uint8_t kDeleteLineCode = code::kCtrlY, kSplitLineCode = code::kCtrlN;
} // namespace

void Editor::typeCharacter(std::uint8_t ch)
{
    // A blank at the end of a full line gives up its place to the new character.
    if (length() == kMaxLine && buffer_.back() == ' ') buffer_.pop_back();
    // The length needed counts the blanks up to the cursor: typing at column 10 behind "abc" asks
    // for max(3, 9) + 1 = 10 characters.
    if (length() >= kMaxLine || col_ > kMaxLine ||
        !roomForLine(static_cast<std::size_t>(std::max(length(), col_ - 1) + 1))) {
        bell();
        return;
    }
    padTo(col_ - 1);
    const auto at = static_cast<std::size_t>(col_ - 1);
    if (state_.insertMode) {
        buffer_.insert(at, 1, static_cast<char>(ch));
        drawLineFrom(buffer_, col_, row_);
    } else {
        if (at < buffer_.size())
            buffer_[at] = static_cast<char>(ch);
        else
            buffer_.push_back(static_cast<char>(ch));
        // Overwriting shifts nothing, so one cell is enough.
        put(col_ - columnOffset_, row_ + rowOffset_, ch);
    }
    ++col_;
}

void Editor::deleteCharacter()
{
    if (col_ <= length()) {
        buffer_.erase(static_cast<std::size_t>(col_ - 1), 1);
        drawLineFrom(buffer_, col_, row_);
        return;
    }
    // The blanks make the next line's text start at the cursor: with "abc" and column 6 the line
    // grows to 5 characters first.
    padTo(col_ - 1);
    joinNextLine();
}

void Editor::joinNextLine()
{
    TextLine* next = current_->next;
    if (!next) return;
    // 200 and 56 characters make 256 and are refused; both lines stay as they are.
    if (length() + next->text.length() > kMaxLine) {
        bell();
        return;
    }
    const std::string before = buffer_;
    buffer_.append(next->text.text());
    // The joined line is stored before the next line goes, so that a heap
    // without room for it refuses the join instead of losing that line.
    if (!storeLine()) {
        buffer_ = before;
        return;
    }
    drawLineFrom(buffer_, col_, row_);
    removeLine(next);
    // The lines below have moved up by one row.
    drawRows(current_->next, row_ + 1);
}

void Editor::backspace()
{
    if (col_ > 1) {
        --col_;
        // Beyond the end of the line there is nothing to erase, and only the cursor moves.
        if (col_ <= length()) {
            buffer_.erase(static_cast<std::size_t>(col_ - 1), 1);
            drawLineFrom(buffer_, col_, row_);
        }
        return;
    }
    if (lineNo_ == 1) return;
    if (!storeLine()) return;
    current_ = current_->previous;
    --lineNo_;
    loadBuffer();
    // On the first row the previous line was not visible, so the window scrolls to show it.
    if (row_ > 1)
        --row_;
    else
        drawAll();
    // Set before the join, which redraws from col_; if the join is refused, the cursor stays at
    // the end of the previous line.
    col_ = length() + 1;
    joinNextLine();
}

void Editor::deleteWordRight()
{
    if (col_ > length()) {
        padTo(col_ - 1);
        joinNextLine();
        return;
    }
    // e ends up just past the part to delete. In "foo  bar" from column 1 it passes the word to 4
    // and the blanks to 6, leaving "bar"; from any other character, that one and the blanks after
    // it go.
    int e = col_;
    if (isWordChar(charAt(col_))) {
        while (e <= length() && isWordChar(charAt(e))) ++e;
    } else {
        ++e;
    }
    while (e <= length() && charAt(e) == ' ') ++e;
    buffer_.erase(static_cast<std::size_t>(col_ - 1), static_cast<std::size_t>(e - col_));
    drawLineFrom(buffer_, col_, row_);
}

void Editor::deleteToLineEnd()
{
    if (length() >= col_) {
        buffer_.resize(static_cast<std::size_t>(col_ - 1));
        drawLineFrom(buffer_, col_, row_);
    }
}

void Editor::deleteLine()
{
    // The last line is emptied but not unlinked, so the text keeps at least one line and current_
    // stays valid.
    if (!current_->next) {
        buffer_.clear();
        storeLine();
        drawLineFrom(buffer_, columnOffset_ + 1, row_);
        col_ = 1;
        return;
    }
    repeating(
        kDeleteLineCode, [this] { return current_->next != nullptr; },
        [this] {
            TextLine* next = current_->next;
            // The caller's pointer must leave the first line before that line is removed.
            if (current_ == lines_) lines_ = next;
            removeLine(current_);
            current_ = next;
            loadBuffer();
            return drawRows(current_, row_);
        });
    col_ = 1;
}

void Editor::splitLine(bool repeat)
{
    // A cursor beyond the end splits off an empty tail.
    const auto at = std::min(static_cast<std::size_t>(col_ - 1), buffer_.size());
    const std::string whole = buffer_;
    const std::string tail = buffer_.substr(at);
    buffer_.resize(at);
    // The tail gets its own line before the shortened line is stored; if either step fails, the
    // new line goes and the buffer is whole again. "hello world" split at column 7 gives "hello"
    // and "world".
    TextLine* added = linkNewLineAfter(current_, tail);
    if (!added || !storeLine()) {
        if (added) removeLine(added);
        buffer_ = whole;
        bell();
        return;
    }
    // Lets the redraw notice further presses of ^N; each then adds an empty line below the cursor
    // line without waiting for a full redraw.
    if (repeat) state_.repeatKey = kSplitLineCode;
    bool cutShort = drawRows(current_, row_);
    while (repeat && cutShort && linkNewLineAfter(current_, "")) cutShort = drawRows(current_, row_);
    // Must be cleared before the last redraw, which could otherwise be cut short too.
    state_.repeatKey = 0;
    if (cutShort) drawAll();
}

void Editor::newLine()
{
    // In overwrite mode Enter only moves to the start of the next line.
    if (state_.insertMode) splitLine(false);
    col_ = 1;
    stepDown();
}

// Brings back the text as last stored. Leaving the line or scrolling sideways stores it, so only
// edits made since then are undone.
void Editor::restoreLine()
{
    loadBuffer();
    trimBuffer();
    drawLineFrom(buffer_, columnOffset_ + 1, row_);
    if (col_ > length() + 1) col_ = length() + 1;
}

void Editor::toggleMode()
{
    // The mode is kept in the shared state and so outlives this editor call.
    state_.insertMode = !state_.insertMode;
    if (showStatus_) drawModeWord();
}

} // namespace korvel
