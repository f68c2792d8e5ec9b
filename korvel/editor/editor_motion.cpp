/*
 * Moves the cursor and the window through the text. Steps to another line store the buffer, change
 * current_, row_ and lineNo_ to match, and load the new line; a redraw is needed only when the
 * window itself moves. Movements that may scroll line by line or page by page run through
 * repeating, whose steps return true when their redraw was cut short by the same key. Movements
 * within a line change col_ alone or trim the buffer, and leave sideways scrolling to the main
 * cycle.
 */
#include "korvel/editor/editor.h"
#include "korvel/textui/key_codes.h"

namespace korvel {

namespace {
constexpr std::uint8_t kUpCode = code::kCtrlE, kDownCode = code::kCtrlX, kPageUpCode = code::kCtrlR,
                       kPageDownCode = code::kCtrlC, kScrollStartCode = code::kCtrlW, kScrollEndCode = code::kCtrlZ;
} // namespace

// A movement that repeats while its own key is typed ahead: each step
// redraws; a redraw cut short by the next press of the key does the next
// step at once, and the window is drawn in full once the steps end.
void Editor::repeating(std::uint8_t code, const std::function<bool()>& canStep, const std::function<bool()>& step)
{
    if (!canStep()) return;
    // drawRows looks for typed keys only while this is set.
    state_.repeatKey = code;
    bool cutShort = false;
    do {
        cutShort = step();
    } while (cutShort && canStep());
    // Cleared before the closing redraw, so that one runs to its end.
    state_.repeatKey = 0;
    loadBuffer();
    if (cutShort) drawAll();
}

// One line down without repetition; true when the redraw was cut short.
bool Editor::stepDown()
{
    if (!current_->next || !storeLine()) return false;
    current_ = current_->next;
    ++lineNo_;
    loadBuffer();
    // The window stands still here and nothing is drawn, so the step ends the repetition; further
    // presses arrive as ordinary keys.
    if (row_ < cursorRows_) {
        ++row_;
        return false;
    }
    // row_ stays while current_ has moved on, so topLine now lies one line further down.
    return drawRows(topLine(), 1);
}

bool Editor::stepUp()
{
    if (!current_->previous || !storeLine()) return false;
    current_ = current_->previous;
    --lineNo_;
    loadBuffer();
    if (row_ > 1) {
        --row_;
        return false;
    }
    // On the first row the new cursor line is itself the top line.
    return drawRows(current_, 1);
}

void Editor::lineDown()
{
    repeating(
        kDownCode, [this] { return current_->next != nullptr; }, [this] { return stepDown(); });
}

void Editor::lineUp()
{
    repeating(
        kUpCode, [this] { return current_->previous != nullptr; }, [this] { return stepUp(); });
}

void Editor::scrollTowardsEnd()
{
    repeating(
        kScrollEndCode, [this] { return current_->next != nullptr; },
        [this] {
            if (!storeLine()) return false;
            // Found before row_ or current_ changes, because topLine depends on both.
            TextLine* top = topLine()->next;
            if (row_ > 1) {
                --row_;
            } else {
                current_ = current_->next;
                ++lineNo_;
                loadBuffer();
            }
            return drawRows(top, 1);
        });
}

void Editor::scrollTowardsStart()
{
    repeating(
        kScrollStartCode, [this] { return topLine()->previous != nullptr; },
        [this] {
            if (!storeLine()) return false;
            TextLine* top = topLine()->previous;
            if (row_ < cursorRows_) {
                ++row_;
            } else {
                current_ = current_->previous;
                --lineNo_;
                loadBuffer();
            }
            return drawRows(top, 1);
        });
}

void Editor::pageDown()
{
    repeating(
        kPageDownCode, [this] { return current_->next != nullptr; },
        [this] {
            if (!storeLine()) return false;
            for (int moved = 0; moved < cursorRows_ - 1 && current_->next; ++moved) {
                current_ = current_->next;
                ++lineNo_;
            }
            // When the end is reached, the last line is shown at the top of the window.
            if (!current_->next) row_ = 1;
            loadBuffer();
            return drawRows(topLine(), 1);
        });
}

void Editor::pageUp()
{
    repeating(
        kPageUpCode, [this] { return current_->previous != nullptr; },
        [this] {
            if (!storeLine()) return false;
            const int m = std::min(lineNo_, cursorRows_);
            for (int i = 0; i < std::max(m - 1, 1) && current_->previous; ++i) {
                current_ = current_->previous;
                --lineNo_;
            }
            if (lineNo_ < row_) row_ = lineNo_;
            loadBuffer();
            return drawRows(topLine(), 1);
        });
}

void Editor::wordRight()
{
    if (col_ > length()) {
        if (!current_->next) return;
        stepDown();
        col_ = 1;
        // A next line that is empty or starts with a word is the goal; otherwise the loops below
        // look for its first word.
        if (length() == 0 || isWordChar(charAt(1))) return;
    }
    while (col_ <= length() && isWordChar(charAt(col_))) ++col_;
    while (col_ <= length() && !isWordChar(charAt(col_))) ++col_;
}

void Editor::wordLeft()
{
    if (col_ > length() + 1) col_ = length() + 1;
    // Steps back first, so that from the start of a word the one before it is found: in "foo, bar"
    // column 6 leads to column 1.
    --col_;
    while (col_ > 0 && !isWordChar(charAt(col_))) --col_;
    // With no word to the left, the cursor goes to the end of the previous line, or to column 1 on
    // the first line.
    if (col_ == 0) {
        if (current_->previous) {
            stepUp();
            col_ = length() + 1;
        } else {
            col_ = 1;
        }
        return;
    }
    while (col_ > 0 && isWordChar(charAt(col_))) --col_;
    // The loop stopped one column before the word.
    ++col_;
}

void Editor::tab()
{
    // Only the cursor moves, to the next multiple of 8: from 1 to 8, from 8 to 16. Blanks are
    // added once something is typed there. From 246 on the key has no effect.
    if (col_ < 246) col_ = (col_ / 8 + 1) * 8;
}

void Editor::lineEnd()
{
    // Trailing blanks do not count, so the cursor lands behind the last other character.
    trimBuffer();
    col_ = length() + 1;
}

void Editor::topOfWindow()
{
    if (!storeLine()) return;
    current_ = topLine();
    lineNo_ = lineNo_ - row_ + 1;
    row_ = 1;
    loadBuffer();
}

void Editor::bottomOfWindow()
{
    if (!storeLine()) return;
    // Row and line number grow together, so the window stays put and needs no redraw.
    while (current_->next && row_ < cursorRows_) {
        current_ = current_->next;
        ++row_;
        ++lineNo_;
    }
    loadBuffer();
}

void Editor::topOfText()
{
    if (!storeLine()) return;
    current_ = lines_;
    col_ = row_ = lineNo_ = 1;
    columnOffset_ = 0;
    loadBuffer();
    drawAll();
}

void Editor::endOfText()
{
    if (!storeLine()) return;
    while (current_->next) {
        current_ = current_->next;
        ++lineNo_;
        // The row grows down to the lowest cursor row and then stays, which scrolls the window for
        // the remaining lines.
        if (row_ < cursorRows_) ++row_;
    }
    loadBuffer();
    trimBuffer();
    col_ = length() + 1;
    // Set before drawing, so one redraw covers both directions.
    if (col_ > columnOffset_ + width_) columnOffset_ = col_ - width_;
    drawAll();
}

} // namespace korvel
