/*
 * Finds and replaces text in the editor's linked list of lines, asking for its input on row 1 of
 * the window. The prompts fill the search text, the replacement and the option letters in state_,
 * which outlasts the editor call, so that find and replace can run again without prompts. Both go
 * through findNext, which stores the line being edited, searches the list from the cursor and
 * loads the line of the match into buffer_. A replacement changes buffer_ alone, and the next
 * findNext or the end of replace stores it. A search without a match leaves the cursor where it
 * was.
 */
#include "korvel/editor/editor.h"
#include "korvel/textui/key_codes.h"

#include <algorithm>
#include <cctype>

namespace korvel {

namespace {
constexpr std::size_t kPromptLength = 32;
constexpr int kMaxLine = 255;
constexpr int kPollsPerBlink = 1000;
} // namespace

// The flags are cleared first, so that an option from an earlier set does not linger. The order
// and the case of the letters do not matter.
void SearchOptions::parse()
{
    ignoreCase = wholeWords = backwards = global = noQuestions = false;
    for (char c : letters) {
        // The cast keeps characters above 127 from arriving as negative numbers, for which
        // std::toupper is not defined.
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'U': ignoreCase = true; break;
        case 'W': wholeWords = true; break;
        case 'B': backwards = true; break;
        case 'G': global = true; break;
        case 'N': noQuestions = true; break;
        default: break;
        }
    }
}

// Gives the 1-based start of the last match that ends at or before column, or 0. It scans from the
// left and moves on by one column, so overlapping matches count: "ab" in "abab" gives 3 for column
// 4, but 1 for column 3, as the second match ends at 4.
int lastMatchBefore(std::string_view pattern, std::string_view text, int column, bool ignoreCase)
{
    if (column <= 0) return 0;
    const int length = static_cast<int>(pattern.size());
    int result = 0;
    for (int c = findText(pattern, text, 1, ignoreCase); c != 0 && c + length - 1 <= column;
         c = findText(pattern, text, c + 1, ignoreCase))
        result = c;
    return result;
}

void Editor::prompt(std::string_view label)
{
    screen_.highVideo();
    writeAt(1, 1, label);
    clearRowFrom(static_cast<int>(label.size()) + 1, 1);
    screen_.gotoXY(static_cast<int>(label.size()) + 1, 1);
}

// The first key decides what happens to the old text: ^R keeps it for further typing, a cancelling
// key clears it, and another key replaces it. Input also ends without Enter once 32 characters are
// reached.
void Editor::readPromptText(std::string& text)
{
    std::uint8_t code = readKey();
    // Esc as the first key cancels the prompt like an empty input, and
    // later ends it like Enter: nobody expects it to become part of a text.
    if (code == code::kCtrlG || code == code::kCtrlH || code == code::kCtrlJ || code == code::kEnter ||
        code == code::kCtrlZ || code == code::kEsc) {
        text.clear();
        return;
    }
    if (code != code::kCtrlR) text.assign(1, static_cast<char>(code));
    if (text.size() > kPromptLength) text.resize(kPromptLength);
    screen_.write(text);
    while (text.size() < kPromptLength) {
        code = readKey();
        if (code == code::kEnter || code == code::kEsc) break;
        if (code >= 32) {
            text.push_back(static_cast<char>(code));
            screen_.write(code);
        } else if (code == code::kCtrlH && !text.empty()) {
            text.pop_back();
            screen_.write("\b \b");
        }
    }
    // Input that ran past the end of row 1 has written over text rows, so the line is stored and
    // the window drawn again.
    if (screen_.whereY() != 1) {
        storeLine();
        drawAll();
    }
}

void Editor::optionsPrompt()
{
    prompt("Options: ");
    readPromptText(state_.options.letters);
    state_.options.parse();
}

// Looks only at the characters on either side of a match of the search text; column 1 and the end
// of the line count as word limits. In "abc xab" both "ab" fail, the first because of the c, the
// second because of the x.
bool Editor::wholeWordAt(std::string_view text, int pos) const
{
    auto at = [&](int column) { return static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 1)]); };
    if (pos > 1 && isWordChar(at(pos - 1))) return false;
    const int after = pos + static_cast<int>(state_.searchText.size());
    if (after <= static_cast<int>(text.size()) && isWordChar(at(after))) return false;
    return true;
}

bool Editor::findNext()
{
    // The search reads the lines of the list, not buffer_, so changes to the current line must be
    // stored first.
    if (!storeLine()) return false;
    const SearchOptions& o = state_.options;
    const std::string& pattern = state_.searchText;
    TextLine* line = current_;
    int pos = col_;
    int row = row_;
    int no = lineNo_;
    // A backward match must end left of the cursor; otherwise a repeat would find the match it
    // stands on again.
    if (o.backwards) --pos;
    while (line) {
        std::string_view text = line->text.text();
        if (!o.backwards) {
            pos = findText(pattern, text, pos, o.ignoreCase);
            if (pos == 0) {
                line = line->next;
                pos = 1;
                ++no;
                ++row;
                continue;
            }
            if (o.wholeWords && !wholeWordAt(text, pos)) {
                // One column on, not a whole match, so that an overlapping match is still tried.
                ++pos;
                continue;
            }
        } else {
            pos = lastMatchBefore(pattern, text, pos, o.ignoreCase);
            if (pos == 0) {
                line = line->previous;
                // The highest column a line can have, so that the whole previous line is searched.
                pos = kMaxLine;
                --no;
                // Once the search has gone above the window, the row stays at 1 and the match
                // appears at the top.
                if (row > 1) --row;
                continue;
            }
            if (o.wholeWords && !wholeWordAt(text, pos)) {
                --pos;
                continue;
            }
        }
        col_ = pos;
        row_ = std::min(row, cursorRows_);
        current_ = line;
        lineNo_ = no;
        // Line n cannot stand lower than row n, as only n - 1 lines lie above it.
        row_ = std::min(row_, lineNo_);
        loadBuffer();
        const int offset = columnOffset_;
        // Columns columnOffset_ + 1 to columnOffset_ + width_ are visible. With a width of 75, a
        // match at column 80 gives offset 5 and stands in the last visible column; one left of the
        // view moves into the first.
        if (col_ > columnOffset_ + width_)
            columnOffset_ = col_ - width_;
        else if (col_ <= columnOffset_)
            columnOffset_ = col_ - 1;
        // A sideways shift changes every text row, so it is drawn even when drawing after a find
        // is off.
        if (state_.redrawAfterFind || offset != columnOffset_) drawAll();
        return true;
    }
    return false;
}

// A message on the prompt row that stands until Esc is typed.
void Editor::promptUntilEsc(std::string_view message)
{
    prompt(message);
    while (readKey() != code::kEsc) {}
}

void Editor::notFound()
{
    promptUntilEsc("Searchstring Not Found <ESC> ");
}

void Editor::find(bool withPrompts)
{
    if (withPrompts) {
        state_.lastSearchKind = SearchKind::Find;
        prompt("Suchen: ");
        readPromptText(state_.searchText);
        // A cancelled prompt has already cleared the old search text, so ^R cannot bring it back
        // afterwards.
        if (state_.searchText.empty()) {
            restorePromptRow();
            return;
        }
        optionsPrompt();
    }
    if (findNext()) {
        // Behind the match, so that a repeat goes on from there. A backward find stays on the
        // start, since findNext itself steps left.
        if (!state_.options.backwards) col_ += static_cast<int>(state_.searchText.size());
    } else {
        notFound();
    }
    restorePromptRow();
}

// Returns 'J', 'N' or ^U and ignores other keys. It polls instead of waiting in readKey, so that
// the cursor can alternate between the question and the match while no key is there.
std::uint8_t Editor::askReplace()
{
    prompt("Ersetzen (J/N)? ");
    Keyboard& keyboard = console_.keyboard();
    bool onQuestion = true;
    int polls = 0;
    for (;;) {
        if (console_.pendingKey != 0 || !typedAhead_.empty() || keyboard.keyPressed()) {
            std::uint8_t code = readKey();
            if (code >= 'a' && code <= 'z') code = static_cast<std::uint8_t>(code - 32);
            if (code == 'J' || code == 'N' || code == code::kCtrlU) return code;
            if (code == code::kEsc) // stops like ^U
                return code::kCtrlU;
            continue;
        }
        if (++polls >= kPollsPerBlink) {
            polls = 0;
            onQuestion = !onQuestion;
            // The question is 16 characters long, so its cursor belongs in column 17.
            if (onQuestion)
                screen_.gotoXY(17, 1);
            else
                placeCursor();
        }
    }
}

void Editor::replace(bool withPrompts)
{
    if (!withPrompts || readReplacePrompts()) replaceMatches();
    // A key press during the run may have turned drawing off. The last replacement is still only
    // in buffer_, so it is stored before everything is drawn; this also clears the prompts after a
    // cancelled input.
    state_.redrawAfterFind = true;
    storeLine();
    drawAll();
    if (showStatus_) drawStatusRow();
}

// The search text, the replacement and the options; false when the search
// text is left empty.
bool Editor::readReplacePrompts()
{
    state_.lastSearchKind = SearchKind::Replace;
    prompt("Suchen: ");
    readPromptText(state_.searchText);
    if (state_.searchText.empty()) return false;
    prompt("Ersetzen durch: ");
    readPromptText(state_.replaceText);
    optionsPrompt();
    return true;
}

// From the cursor, or over the whole text with the global option; a global
// run that was not stopped with ^U leaves the cursor at the far end.
void Editor::replaceMatches()
{
    const SearchOptions& o = state_.options;
    if (o.global) {
        if (o.backwards)
            endOfText();
        else
            topOfText();
    }
    bool found = findNext();
    state_.redrawAfterFind = true;
    if (!found) {
        notFound();
    }
    while (found) {
        std::uint8_t answer = 'J';
        if (!o.noQuestions) {
            answer = askReplace();
        } else if (console_.keyboard().keyPressed()) {
            // The key is taken out of the queue so that it does not reach the text, and drawing
            // stays off until replace draws the result once.
            readKey();
            state_.redrawAfterFind = false;
        }
        // Leaves before the jump to the far end, so the cursor stays on the match in question.
        if (answer == code::kCtrlU) return;
        // The sum does not deduct the search text that goes away, so it is an upper limit. Without
        // room the match is treated as a "no" and a global run goes on.
        if (answer == 'J' && !roomForLine(buffer_.size() + state_.replaceText.size())) {
            bell();
            answer = 'N';
        }
        if (answer == 'J') {
            buffer_.erase(static_cast<std::size_t>(col_ - 1), state_.searchText.size());
            buffer_.insert(static_cast<std::size_t>(col_ - 1), state_.replaceText);
            if (buffer_.size() > static_cast<std::size_t>(kMaxLine)) buffer_.resize(kMaxLine);
            // Steps over the replacement so that it is not searched itself; replacing "a" by "aa"
            // would otherwise never end. Backwards, findNext looks only left of the cursor anyway.
            if (!o.backwards) col_ += static_cast<int>(state_.replaceText.size());
            if (state_.redrawAfterFind) drawLineFrom(buffer_, columnOffset_ + 1, row_);
        } else if (!o.backwards) {
            // Without this step the refused match would be found again at once.
            ++col_;
        }
        if (!o.global) break;
        found = findNext();
    }
    if (o.global) {
        if (o.backwards)
            topOfText();
        else
            endOfText();
    }
}

} // namespace korvel
