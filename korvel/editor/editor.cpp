/*
 * Runs the key loop of the editor and provides the display and line storage that the commands
 * build on. Each cycle brings the cursor into view, reads a key and dispatches it, until key_
 * holds Esc. The cursor line is worked on in buffer_ and goes back into the linked list through
 * storeLine; drawRows paints from the list, so whoever changes the buffer must store it before a
 * redraw. Text columns and rows count from 1 and become window positions through columnOffset_ and
 * rowOffset_.
 */
#include "korvel/editor/editor.h"

#include "korvel/textui/key_codes.h"

#include <algorithm>
#include <cstdio>

namespace korvel {

namespace {
constexpr int kMaxLine = 255;
} // namespace

bool isWordChar(std::uint8_t ch)
{
    // The codes above 127 are, in order, ü, ä, Ä, ö, Ö, Ü and ß in code page 437.
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == 129 || ch == 132 ||
           ch == 142 || ch == 148 || ch == 153 || ch == 154 || ch == 225;
}

bool memoryFull(const TextHeap& heap)
{
    // Looks at the largest single block, whereas freeHeapBytes counts the total, which may be
    // scattered over smaller pieces.
    return heap.largestFreeBlock() < 1000;
}

void editText(Console& console, EditorState& state, TextLine*& lines, EditPosition& position, int width, int height,
              bool showStatus)
{
    Editor editor(console, state, lines, position, width, height, showStatus);
    editor.run();
}

// The least height of 3 with a status row, or 2 without, leaves at least one cursor row; enter
// clamps the row to 1..cursorRows_, which needs an upper bound of 1 or more.
Editor::Editor(Console& console, EditorState& state, TextLine*& lines, EditPosition& position, int width, int height,
               bool showStatus)
    : console_(console), screen_(console.screen()), state_(state), lines_(lines), position_(position),
      width_(std::max(width, 1)), height_(std::max(height, showStatus ? 3 : 2)), showStatus_(showStatus)
{}

// ---------------------------------------------------------------- entry, cycle

void Editor::enter()
{
    columnOffset_ = 0;
    screen_.highVideo();
    rowOffset_ = showStatus_ ? 1 : 0;
    // drawRows fills one row more than the cursor may enter: height 18 with a status row gives 16
    // cursor rows, 17 text rows and the status row.
    cursorRows_ = showStatus_ ? height_ - 2 : height_ - 1;
    // Column 256 is the place just after a full line of 255 characters.
    col_ = std::clamp(position_.col, 1, kMaxLine + 1);
    row_ = std::clamp(position_.row, 1, cursorRows_);
    lineNo_ = std::max(position_.lineNo, 1);
    if (!lines_) {
        auto empty = state_.heap.newHeapString("");
        TextLine* line = nullptr;
        if (empty) insertLineAfter(std::move(*empty), line);
        if (!line) insertLineAfter(HeapText{}, line); // an empty text needs no heap bytes
        // lines_ refers to the caller's own pointer, so the caller receives the new line too.
        lines_ = line;
        current_ = line;
        col_ = row_ = lineNo_ = 1;
        screen_.clear();
        loadBuffer();
    } else {
        positionAndDraw();
    }
    if (showStatus_) drawStatusRow();
}

// Draws and reloads from the list, so edits still in buffer_ are lost unless storeLine ran before.
void Editor::positionAndDraw()
{
    // Leaves one column free at the right edge: at width 75, column 80 gives offset 6 and the
    // cursor stands in window column 74.
    columnOffset_ = col_ >= width_ ? col_ - width_ + 1 : 0;
    current_ = lines_;
    int n = 1;
    while (n < lineNo_ && current_->next) {
        current_ = current_->next;
        ++n;
    }
    // A line number past the end becomes that of the last line: 50 in a text of 12 lines turns
    // into 12. The row must not exceed it, as there would be too few lines above the cursor.
    lineNo_ = n;
    if (row_ > lineNo_) row_ = lineNo_;
    drawAll();
    loadBuffer();
}

void Editor::run()
{
    // Pasted text is typed; ending by a signal keeps the cursor line.
    PasteScope paste(console_.keyboard(), Keyboard::PasteTarget::Text);
    SaveOnEnd save(console_, [this] { storeLine(); });
    enter();
    do {
        if (showStatus_) drawNumbers();
        if (memoryFull(state_.heap) || memoryRefused_) {
            // A refused command is reported once, while real shortage is reported again in each
            // cycle.
            memoryRefused_ = false;
            screen_.gotoXY(1, 1);
            bell();
            writeAt(1, 1, "SpeicherVoll!");
        }
        scrollIntoView(true);
        placeCursor();
        key_ = readKey();
        // Commands may change key_ here; ^K D ends the loop by setting it to Esc.
        dispatch(key_);
    } while (key_ != code::kEsc);
    storeLine();
    position_ = {col_, row_, lineNo_};
}

std::uint8_t Editor::readKey()
{
    // Keys set aside by drawRows were typed earlier than those still waiting at the console, so
    // they come first.
    if (!typedAhead_.empty()) {
        std::uint8_t code = typedAhead_.front();
        typedAhead_.pop_front();
        return code;
    }
    return readKeyCode(console_);
}

// Lets the second key of ^K or ^Q be typed with or without Ctrl: "d" and "D" both become 4, the
// code of ^D.
std::uint8_t Editor::secondKeyCode(std::uint8_t code)
{
    if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - 'a' + 1);
    if (code >= 'A' && code <= 'Z') return static_cast<std::uint8_t>(code - 'A' + 1);
    return code;
}

void Editor::dispatch(std::uint8_t code)
{
    switch (code) {
    case code::kCtrlA: wordLeft(); break;
    case code::kCtrlC: pageDown(); break;
    case code::kCtrlD:
        // The cursor may go beyond the end of the text; this adds no blanks to the line.
        if (col_ < kMaxLine) ++col_;
        break;
    case code::kCtrlE: lineUp(); break;
    case code::kCtrlF: wordRight(); break;
    case code::kCtrlG: deleteCharacter(); break;
    case code::kCtrlH: backspace(); break;
    case code::kTab: tab(); break;
    case code::kCtrlK: blockPrefix(); break;
    case code::kCtrlL:
        if (state_.lastSearchKind == SearchKind::Find)
            find(false);
        else
            replace(false);
        break;
    case code::kEnter: newLine(); break;
    case code::kCtrlN: splitLine(true); break;
    case code::kCtrlP: controlCharacter(); break;
    case code::kCtrlQ: quickPrefix(); break;
    case code::kCtrlR: pageUp(); break;
    case code::kCtrlS:
        if (col_ > 1) --col_;
        break;
    case code::kCtrlT: deleteWordRight(); break;
    case code::kCtrlV: toggleMode(); break;
    case code::kCtrlW: scrollTowardsStart(); break;
    case code::kCtrlX: lineDown(); break;
    case code::kCtrlY: deleteLine(); break;
    case code::kCtrlZ: scrollTowardsEnd(); break;
    case code::kEsc: break;
    default:
        // Control codes without a command are ignored; controlCharacter calls typeCharacter
        // directly to get them into the text.
        if (code >= 32) typeCharacter(code);
        break;
    }
}

void Editor::quickPrefix()
{
    showPrefixMarker("^Q");
    std::uint8_t second = secondKeyCode(readKey());
    switch (second) {
    case code::kCtrlS: col_ = 1; break;
    case code::kCtrlD: lineEnd(); break;
    case code::kCtrlE: topOfWindow(); break;
    case code::kCtrlX: bottomOfWindow(); break;
    case code::kCtrlR: topOfText(); break;
    case code::kCtrlC: endOfText(); break;
    case code::kCtrlL:
        // Commands that change or search the text are held back while a block is being marked;
        // plain movement stays available.
        if (state_.editingAllowed) restoreLine();
        break;
    case code::kCtrlY:
        if (state_.editingAllowed) deleteToLineEnd();
        break;
    case code::kCtrlF:
        if (state_.editingAllowed) find(true);
        break;
    case code::kCtrlA:
        if (state_.editingAllowed) replace(true);
        break;
    default: break;
    }
    showPrefixMarker("  ");
}

void Editor::blockPrefix()
{
    showPrefixMarker("^K");
    std::uint8_t second = secondKeyCode(readKey());
    switch (second) {
    case code::kCtrlD: key_ = code::kEsc; break;
    case code::kCtrlY: deleteBlock(); break;
    case code::kCtrlC: copyBlock(); break;
    case code::kCtrlV: moveBlock(); break;
    case code::kCtrlW: writeBlock(); break;
    case code::kCtrlR: readBlockFile(); break;
    default: break;
    }
    showPrefixMarker("  ");
    if (second == code::kCtrlD) key_ = code::kEsc;
}

void Editor::controlCharacter()
{
    showPrefixMarker("^P");
    // Keeping the low five bits makes "A", "a" and ^A all give 1. The codes tested below are
    // dropped instead of typed.
    std::uint8_t code = readKey() & 31;
    showPrefixMarker("  ");
    // With a status row, showPrefixMarker has left the screen cursor in row 1.
    placeCursor();
    if (code != code::kCtrlG && code != code::kCtrlH && code != code::kCtrlJ && code != code::kEnter &&
        code != code::kCtrlZ)
        typeCharacter(code);
    key_ = 0;
}

// ---------------------------------------------------------------- display

void Editor::put(int x, int y, std::uint8_t ch)
{
    const Rect region = screen_.region();
    // Clipping here lets writeAt and clearRowFrom callers ignore the window's edges.
    if (x < 1 || y < 1 || x > region.width() || y > region.height()) return;
    screen_.putCell(region.x1 + x - 1, region.y1 + y - 1, Cell{ch, screen_.textAttr()});
}

void Editor::writeAt(int x, int y, std::string_view text)
{
    for (char c : text) put(x++, y, static_cast<std::uint8_t>(c));
}

void Editor::clearRowFrom(int x, int y)
{
    const int right = screen_.region().width();
    for (; x <= right; ++x) put(x, y, ' ');
}

void Editor::placeCursor()
{
    screen_.gotoXY(col_ - columnOffset_, row_ + rowOffset_);
}

void Editor::drawStatusRow()
{
    screen_.lowVideo();
    // The label is 21 characters long, so the mode word follows at column 22; the gaps at columns
    // 9 and 18 take the line and column numbers.
    writeAt(1, 1, "   Line      Col     ");
    screen_.highVideo();
    drawModeWord();
    drawNumbers();
}

void Editor::drawModeWord()
{
    screen_.lowVideo();
    writeAt(22, 1, state_.insertMode ? "Insert Indent" : "Overwrite");
    // Clears from behind the word, 13 or 9 letters long, so that "Overwrite" leaves no rest of
    // "Insert Indent".
    clearRowFrom(22 + (state_.insertMode ? 13 : 9), 1);
    screen_.highVideo();
}

void Editor::drawNumbers()
{
    char number[16];
    std::snprintf(number, sizeof number, "%-5d", lineNo_);
    writeAt(9, 1, number);
    std::snprintf(number, sizeof number, "%-3d", col_);
    writeAt(18, 1, number);
}

void Editor::showPrefixMarker(std::string_view marker)
{
    // Without a status row, row 1 shows text, which the marker would overwrite.
    if (!showStatus_) return;
    screen_.lowVideo();
    writeAt(1, 1, marker);
    screen_.highVideo();
    screen_.gotoXY(3, 1);
}

void Editor::drawLineFrom(std::string_view text, int fromCol, int row)
{
    // Brings the start into the visible part: at width 75 and offset 5, columns 6 to 80 show, so
    // column 3 becomes 6 and column 90 becomes 80.
    if (fromCol > columnOffset_ + width_)
        fromCol = columnOffset_ + width_;
    else if (fromCol <= columnOffset_)
        fromCol = columnOffset_ + 1;
    const int y = row + rowOffset_;
    int x = fromCol - columnOffset_;
    const int last = std::min(columnOffset_ + width_, static_cast<int>(text.size()));
    for (int c = fromCol; c <= last; ++c) put(x++, y, static_cast<std::uint8_t>(text[static_cast<std::size_t>(c - 1)]));
    // Blanks the rest of the row, which wipes what a longer text left there.
    clearRowFrom(x, y);
}

// While repeatKey is set, looks for a key before each row so that a held key need not wait for a
// full redraw. The same key again ends the drawing; a different one is queued for readKey, and no
// further key is read while the queue holds one.
bool Editor::drawRows(TextLine* fromLine, int fromRow)
{
    Keyboard& keyboard = console_.keyboard();
    TextLine* line = fromLine;
    for (int row = fromRow; row <= cursorRows_ + 1; ++row) {
        if (state_.repeatKey != 0 && typedAhead_.empty() && (console_.pendingKey != 0 || keyboard.keyPressed())) {
            std::uint8_t code = readKeyCode(console_);
            if (code == state_.repeatKey) {
                key_ = code;
                return true;
            }
            typedAhead_.push_back(code);
        }
        ++state_.rowsDrawn;
        if (line) {
            drawLineFrom(line->text.text(), columnOffset_ + 1, row);
            line = line->next;
        } else {
            clearRowFrom(1, row + rowOffset_);
        }
    }
    // A complete redraw clears key_, so a command that is to end the editor must set Esc after its
    // last drawing.
    key_ = 0;
    return false;
}

void Editor::scrollIntoView(bool store)
{
    if (col_ > columnOffset_ + width_) {
        if (store) storeLine();
        // Scrolls just far enough: at width 75, column 76 gives offset 1 and stands at the right
        // edge. Going left, the cursor lands in window column 1.
        columnOffset_ = col_ - width_;
        drawAll();
    } else if (col_ <= columnOffset_) {
        if (store) storeLine();
        columnOffset_ = col_ - 1;
        drawAll();
    }
}

void Editor::restorePromptRow()
{
    if (showStatus_) {
        drawStatusRow();
        return;
    }
    // Without a status row the prompt covered the first text row. That row may be the cursor line,
    // so it is stored before being drawn.
    storeLine();
    TextLine* top = topLine();
    drawLineFrom(top->text.text(), columnOffset_ + 1, 1);
}

// ---------------------------------------------------------------- line store

bool Editor::storeLine()
{
    trimBuffer();
    if (current_->text.text() == buffer_) return true;
    // The new string is made while the old one still exists, so the heap must hold both for a
    // moment. On failure the line keeps its old text and buffer_ keeps the new.
    auto copy = state_.heap.newHeapString(buffer_);
    if (!copy) {
        bell();
        return false;
    }
    current_->text = std::move(*copy);
    return true;
}

void Editor::loadBuffer()
{
    buffer_ = std::string(current_->text.text());
}

TextLine* Editor::topLine() const
{
    TextLine* line = current_;
    // Row 5 means four lines back; the walk stops early at the first line of the text.
    for (int i = 1; i < row_ && line->previous; ++i) line = line->previous;
    return line;
}

std::uint8_t Editor::charAt(int column) const
{
    if (column < 1 || column > length()) return 0;
    // Unsigned, so that letters above 127 compare correctly in isWordChar.
    return static_cast<std::uint8_t>(buffer_[static_cast<std::size_t>(column - 1)]);
}

void Editor::padTo(int columns)
{
    // Never goes beyond 255: padTo(256) yields 255 characters, so callers must still limit their
    // index to the length.
    if (length() < columns) buffer_.resize(static_cast<std::size_t>(std::min(columns, kMaxLine)), ' ');
}

void Editor::trimBuffer()
{
    while (!buffer_.empty() && buffer_.back() == ' ') buffer_.pop_back();
}

// Does not touch buffer_; when `line` is the cursor line, the caller has to reload it. An
// unchanged text succeeds without using the heap.
bool Editor::setLineText(TextLine* line, std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(kMaxLine)) text = text.substr(0, kMaxLine);
    if (line->text.text() == text) return true;
    auto copy = state_.heap.newHeapString(text);
    if (!copy) return false;
    line->text = std::move(*copy);
    return true;
}

bool Editor::roomForLine(std::size_t length) const
{
    // Growing to 40 characters asks for a free block of 41 bytes; a line that does not grow passes
    // at once.
    return length <= buffer_.size() ||
           static_cast<std::size_t>(state_.heap.largestFreeBlock()) >= std::min<std::size_t>(length, kMaxLine) + 1;
}

TextLine* Editor::linkNewLineAfter(TextLine* line, std::string_view text)
{
    auto copy = state_.heap.newHeapString(text.substr(0, std::min<std::size_t>(text.size(), kMaxLine)));
    if (!copy) return nullptr;
    // insertLineAfter moves `at` on to the new line, which is what gets returned; the caller's own
    // pointer stays where it was.
    TextLine* at = line;
    if (!insertLineAfter(std::move(*copy), at)) return nullptr;
    return at;
}

} // namespace korvel
