/*
 * Breaks a text into rows and shows them in a window sized to fit, with a prompt beneath, until a
 * key is pressed.
 */
#include "korvel/textui/message_box.h"

#include "korvel/textui/console.h"

namespace korvel {

namespace {
constexpr int kLeft = 4, kRight = 77, kBottom = 22;
constexpr std::size_t kWidth = kRight - kLeft - 1;
// Rows 4 to 22 at most: the menu bar above stays visible.
constexpr std::size_t kMaxRows = kBottom - 4 - 2;
} // namespace

// Needs a width of at least 1, as a cut must take something off the word for the loop to end.
std::vector<std::string> wrapText(std::string_view text, std::size_t width)
{
    std::vector<std::string> rows;
    std::string row;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t blank = text.find(' ', pos);
        std::string_view word =
            text.substr(pos, blank == std::string_view::npos ? std::string_view::npos : blank - pos);
        pos = blank == std::string_view::npos ? text.size() : blank + 1;
        if (!row.empty() && row.size() + 1 + word.size() > width) {
            rows.push_back(row);
            row.clear();
        }
        if (!row.empty()) row += ' ';
        // Only a word at the start of a row can be too long here. With width 5, "ab abcdefgh"
        // gives "ab", "abcde" and "fgh", and the next word may join "fgh".
        while (row.size() + word.size() > width) {
            const std::size_t room = width - row.size();
            rows.push_back(row + std::string(word.substr(0, room)));
            row.clear();
            word.remove_prefix(room);
        }
        row += word;
    }
    // An empty text still yields one empty row.
    if (!row.empty() || rows.empty()) rows.push_back(row);
    return rows;
}

void showMessageBox(Console& console, std::string_view cp437)
{
    std::vector<std::string> rows = wrapText(cp437, kWidth);
    if (rows.size() > kMaxRows) rows.resize(kMaxRows);
    // Two rows go to the prompt and the upper border: one text row puts the top at 19, sixteen put
    // it at 4.
    const int top = kBottom - static_cast<int>(rows.size()) - 2;
    console.windows().openPlainWindow(kLeft, top, kRight, kBottom);
    Screen& screen = console.screen();
    for (std::size_t i = 0; i < rows.size(); ++i) screen.putText(1, static_cast<int>(i) + 1, rows[i]);
    screen.gotoXY(1, static_cast<int>(rows.size()) + 1);
    screen.write("Weiter mit einer Taste ...");
    console.keyboard().readKeyEvent();
    console.windows().closeWindow();
}

} // namespace korvel
