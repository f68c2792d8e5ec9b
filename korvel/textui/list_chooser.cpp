/*
 * Lets the user pick one file from a list shown four across and eight down in a box. listChooser
 * notes the caller's screen state, then loops: it highlights the selection, waits for a key and
 * hands extended keys to a Chooser until Enter or Esc ends the run. Column, row and scroll are the
 * Chooser's moving state, and index() turns them into the list position used for drawing, for
 * bounds checks and for the result.
 */
#include "korvel/textui/console.h"
#include "korvel/textui/dialogs.h"
#include "korvel/textui/file_names.h"

#include <vector>

namespace korvel {

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 8;
constexpr int kPageEntries = kColumns * kRows;
constexpr int kEntryWidth = 14;
constexpr std::uint8_t kAttrBox = kAttrInverse;
constexpr std::uint8_t kAttrHighlight = kAttrFrame;

// An entry's label in its 14 columns. A longer name (only long file names
// have one) keeps its start and its end around a "~", so that names that
// differ at the end, as ampel_versuch_1.kor and ampel_versuch_2.kor do,
// stay apart.
std::string shortened(const std::string& text)
{
    if (text.size() <= static_cast<std::size_t>(kEntryWidth)) return text;
    constexpr std::size_t kHead = 6;
    // 6 + 1 + 7 fills the 14 columns: ampel_versuch_1.kor becomes ampel_~h_1.kor.
    constexpr std::size_t kTail = kEntryWidth - kHead - 1;
    return text.substr(0, kHead) + "~" + text.substr(text.size() - kTail);
}

// Padding gives the highlight the same width for short and long names; resize cuts nothing, as
// shortened has kept to the limit.
std::string fitted(const std::string& text)
{
    std::string label = shortened(text);
    label.resize(kEntryWidth, ' ');
    return label;
}

// One run of the chooser over a list.
class Chooser {
public:
    Chooser(Screen& screen, const std::vector<FileEntry>& list) : screen_(screen), list_(list)
    {
        const int count = static_cast<int>(list_.size());
        // Scrolling goes by rows of four, and a partly filled last row needs its own step, so the
        // division rounds up: 33 to 36 entries give 1, 37 give 2.
        maxScroll_ = count <= kPageEntries ? 0 : (count - kPageEntries + 3) / 4;
        for (const FileEntry& e : list_) texts_.push_back(chooserText(e));
    }

    // Columns count from 0, rows from 1. With scroll_ 1, column 0 of row 8 is 4 + 28 + 0 = 32, the
    // 33rd entry.
    int index(int column, int row) const { return kColumns * scroll_ + (row - 1) * kColumns + column; }
    bool exists(int column, int row) const { return index(column, row) < static_cast<int>(list_.size()); }
    int selected() const { return index(column_, row_); }

    void drawPage()
    {
        screen_.setTextAttr(kAttrBox);
        screen_.clear();
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kColumns && exists(c, r); ++c) {
                screen_.putText(c * 16 + 3, r, shortened(texts_[static_cast<std::size_t>(index(c, r))]));
            }
    }

    // Starts one cell left of the label: in column 3 the bar covers cells 50 to 64, with its text
    // at 51, where drawPage put it.
    void drawSelected(std::uint8_t attr)
    {
        screen_.setTextAttr(attr);
        // The last column's highlight ends in the box's last cell: text
        // output would wrap there and scroll the page.
        screen_.putText(column_ * 16 + 2, row_,
                        std::string(" ").append(fitted(texts_[static_cast<std::size_t>(selected())])));
        screen_.setTextAttr(kAttrBox);
    }

    // A scroll down can bring up a short last row. With 33 entries, Down from index 31 would land
    // on 35, so the column goes back to 0, entry 32. maxScroll_ guarantees an entry in column 0.
    void leftOntoEntry()
    {
        while (column_ > 0 && !exists(column_, row_)) --column_;
    }

    void move(std::uint8_t scanCode)
    {
        switch (scanCode) {
        case scan::kUp:
            if (row_ > 1) {
                --row_;
            } else if (scroll_ > 0) {
                // Rows further up are full, so the column needs no correction here.
                --scroll_;
                drawPage();
            }
            break;
        case scan::kDown:
            if (row_ < kRows) {
                if (exists(column_, row_ + 1)) ++row_;
            } else if (scroll_ < maxScroll_) {
                ++scroll_;
                drawPage();
                leftOntoEntry();
            }
            break;
        case scan::kLeft:
            if (column_ > 0) --column_;
            break;
        case scan::kRight:
            if (column_ < kColumns - 1 && exists(column_ + 1, row_)) ++column_;
            break;
        case scan::kPageUp:
            if (scroll_ > 0) {
                --scroll_;
                drawPage();
            }
            break;
        case scan::kPageDown:
            if (scroll_ < maxScroll_) {
                // One row of entries, not a page; row_ stays, so the selection moves on with the
                // list.
                ++scroll_;
                drawPage();
                leftOntoEntry();
            }
            break;
        default: break;
        }
    }

private:
    Screen& screen_;
    const std::vector<FileEntry>& list_;
    std::vector<std::string> texts_;
    int maxScroll_ = 0;
    int column_ = 0;
    int row_ = 1;
    int scroll_ = 0;
};

} // namespace

// Pads a base name to 8 characters so that extensions line up: "ampel.kor" becomes "ampel   .kor".
// Longer bases stay whole, and names that begin with a dot or have none are not padded.
std::string chooserText(const FileEntry& entry)
{
    std::string name = nativeNameToCp437(entry.name);
    if (entry.isDirectory()) return name + "/";
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name[0] == '.') return name;
    std::string base = name.substr(0, dot);
    if (base.size() < 8) base.resize(8, ' ');
    return base + name.substr(dot);
}

std::optional<FileEntry> listChooser(Console& console, std::string_view title, const std::vector<FileEntry>& list,
                                     bool saveArea, KeyEvent& key)
{
    Screen& screen = console.screen();
    Keyboard& keyboard = console.keyboard();
    screen.setCursorShape(0xFF, 12);
    // drawSelected reads the selected label unchecked, so the Chooser needs at least one entry.
    if (list.empty()) return std::nullopt;

    const std::uint8_t attr = screen.textAttr();
    const Rect region = screen.region();
    const int cursorX = screen.whereX();
    const int cursorY = screen.whereY();
    std::vector<Cell> under;
    if (saveArea) under = screen.copyArea(kDialogBox);

    screen.setTextAttr(kAttrBox);
    drawSingleLineBox(screen, kDialogBox, std::string(" ").append(title).append(" "));

    Chooser chooser(screen, list);
    chooser.drawPage();
    std::optional<FileEntry> result;
    for (;;) {
        chooser.drawSelected(kAttrHighlight);
        key = keyboard.readKeyEvent();
        if (key.ch == 27) break;
        if (key.ch == 13) {
            result = list[static_cast<std::size_t>(chooser.selected())];
            break;
        }
        if (key.ch != 0) continue;
        // The highlight must come off before move changes the selection. Page keys either redraw
        // the whole page or change nothing.
        if (key.scan != scan::kPageUp && key.scan != scan::kPageDown) chooser.drawSelected(kAttrBox);
        chooser.move(key.scan);
    }

    if (saveArea) screen.restoreArea(kDialogBox, under);
    // The cursor position was read under the caller's region, so that region goes back first.
    screen.setRegion(region);
    screen.gotoXY(cursorX, cursorY);
    screen.setTextAttr(attr);
    screen.setCursorShape(12, 13);
    return result;
}

} // namespace korvel
