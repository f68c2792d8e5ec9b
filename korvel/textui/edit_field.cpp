/*
 * Edits one line of text in place, starting at the cursor position the caller has set. The
 * constructor fits the text to the window and draws it; run then reads key codes, lets act change
 * the text and the cursor, and returns the first code found among the terminators. The working
 * string and the screen are kept in step: each edit changes the string first and then rewrites the
 * cells from the cursor on, with underscores marking the free places.
 */
#include "korvel/textui/edit_field.h"

#include "korvel/textui/console.h"
#include "korvel/textui/key_codes.h"

#include <algorithm>
#include <string>

namespace korvel {

// Decides where word moves and word deletion stop: digits, ASCII letters, and the code page 437
// letters 128 to 154 and 225 (ß).
bool isFieldWordChar(std::uint8_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
           (ch >= 128 && ch <= 154) || ch == 225;
}

namespace {

// One call of the field: the working text and where it stands.
class Field {
public:
    Field(Console& console, std::string& text, int maxLen)
        : console_(console), screen_(console.screen()), start_(screen_.whereX()), row_(screen_.whereY())
    {
        // The field ends before column 80 of the window; in a window
        // narrower than the screen, before its right edge, so that writing
        // the field never wraps or scrolls.
        const int columns = std::min(kScreenColumns, screen_.region().width());
        // With the cursor in column 70 of an 80-column window, a limit of 20 becomes 10 and the
        // field covers columns 70 to 79. Longer text is cut, in the caller's string as well.
        maxLen_ = maxLen;
        if (start_ + maxLen_ > columns) maxLen_ = columns - start_;
        if (maxLen_ < 0) maxLen_ = 0;
        if (static_cast<int>(text.size()) > maxLen_) text.resize(static_cast<std::size_t>(maxLen_));
        // Taken after the cut, so that Ctrl-R restores a text that fits.
        entry_ = text;
        work_ = text;
        showWhole(work_);
    }

    std::uint8_t run()
    {
        bool firstKey = true;
        for (;;) {
            std::uint8_t code = readKeyCode(console_);
            act(code, firstKey);
            firstKey = false;
            // Tested after act, so a terminator that is also an editing key takes effect first.
            // The second key of Ctrl-Q is read inside act and does not end the field.
            if (console_.field.terminators.test(code)) return code;
        }
    }

    const std::string& text() const { return work_; }

private:
    int length() const { return static_cast<int>(work_.size()); }
    int pos() const { return x_ - start_; } // index of the character under the cursor
    std::uint8_t at(int i) const { return static_cast<std::uint8_t>(work_[static_cast<std::size_t>(i)]); }

    void bell()
    {
        if (console_.field.beepOn) screen_.write(7);
    }
    void place() { screen_.gotoXY(x_, row_); }

    // The text from the field start, underscores up to maxLen, cursor after it.
    void showWhole(const std::string& text)
    {
        x_ = start_;
        place();
        screen_.write(text);
        // The padding is counted from work_, not from the argument, so callers must pass work_
        // itself.
        screen_.write(std::string(static_cast<std::size_t>(maxLen_ - length()), '_'));
        x_ = start_ + length();
        place();
    }

    // The text from the cursor on, then `underscores` of them; cursor stays.
    void rewriteRest(int underscores)
    {
        place();
        screen_.write(std::string_view(work_).substr(static_cast<std::size_t>(pos())));
        screen_.write(std::string(static_cast<std::size_t>(underscores), '_'));
        place();
    }

    void clearField()
    {
        work_.clear();
        showWhole(work_);
    }

    void act(std::uint8_t code, bool firstKey)
    {
        using namespace code;
        switch (code) {
        case kCtrlS:
            if (x_ > start_) {
                --x_;
                place();
            } else {
                bell();
            }
            break;
        case kCtrlD:
            if (pos() < length()) {
                ++x_;
                place();
            } else {
                bell();
            }
            break;
        // Skips separators to the left, then the word before them: in "ab cd" with the cursor on
        // c, index 3 goes to 2 and then to 0.
        case kCtrlA:
            while (x_ > start_ && !isFieldWordChar(at(pos() - 1))) --x_;
            while (x_ > start_ && isFieldWordChar(at(pos() - 1))) --x_;
            place();
            break;
        case kCtrlF:
            while (pos() < length() && isFieldWordChar(at(pos()))) ++x_;
            while (pos() < length() && !isFieldWordChar(at(pos()))) ++x_;
            place();
            break;
        case kCtrlH:
            if (x_ > start_) {
                // The cursor moves first, so that pos() names the character to be erased.
                --x_;
                work_.erase(static_cast<std::size_t>(pos()), 1);
                rewriteRest(1);
            } else {
                bell();
            }
            break;
        case kCtrlG:
            if (pos() < length()) {
                work_.erase(static_cast<std::size_t>(pos()), 1);
                rewriteRest(1);
            } else {
                bell();
            }
            break;
        // Removes the rest of the word and the separators after it: at the start of "ab cd" end
        // becomes 3, "cd" remains, and three underscores cover the cells set free.
        case kCtrlT: {
            int end = pos();
            while (end < length() && isFieldWordChar(at(end))) ++end;
            while (end < length() && !isFieldWordChar(at(end))) ++end;
            int removed = end - pos();
            work_.erase(static_cast<std::size_t>(pos()), static_cast<std::size_t>(removed));
            rewriteRest(removed);
            break;
        }
        case kCtrlY: clearField(); break;
        case kCtrlQ: {
            std::uint8_t second = readKeyCode(console_);
            if (second == 'S' || second == 's' || second == kCtrlS)
                x_ = start_;
            else if (second == 'D' || second == 'd' || second == kCtrlD)
                x_ = start_ + length();
            place();
            break;
        }
        case kCtrlR:
            work_ = entry_;
            showWhole(work_);
            break;
        default:
            if (code == kCtrlU || code >= 32) insert(code, firstKey);
            break;
        }
    }

    void insert(std::uint8_t ch, bool firstKey)
    {
        // Tested before the first-key clearing, so a full field keeps its text and only the bell
        // answers.
        if (length() >= maxLen_) {
            bell();
            return;
        }
        // A character typed as the very first key replaces the preset text; after any other first
        // key, typing adds to it.
        if (firstKey) clearField();
        work_.insert(static_cast<std::size_t>(pos()), 1, static_cast<char>(ch));
        // No underscores are needed, since the longer text covers one of them. The cursor moves
        // only afterwards, because rewriteRest writes from pos().
        rewriteRest(0);
        ++x_;
        place();
    }

    Console& console_;
    Screen& screen_;
    int start_;
    int row_;
    int maxLen_ = 0;
    int x_ = 0;
    std::string entry_;
    std::string work_;
};

} // namespace

void editField(Console& console, std::string& text, int maxLen)
{
    // Pasted text is typed in; a line break in it ends the field there.
    PasteScope paste(console.keyboard(), Keyboard::PasteTarget::Field);
    Field field(console, text, maxLen);
    std::uint8_t last = field.run();
    // The edited text is handed back whichever terminator ended the field; lastKey lets the caller
    // tell them apart.
    text = field.text();
    console.field.lastKey = last;
}

} // namespace korvel
