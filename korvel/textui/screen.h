#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;

// Colour attributes of the PC text screen: low nibble foreground, high nibble
// background, bit 3 the bright foreground.
inline constexpr std::uint8_t kAttrNormal = 0x07;  // light grey on black
inline constexpr std::uint8_t kAttrFrame = 0x0F;   // white on black
inline constexpr std::uint8_t kAttrInverse = 0x70; // black on light grey

struct Cell {
    std::uint8_t ch = ' '; // code page 437
    std::uint8_t attr = kAttrNormal;
    bool operator==(const Cell&) const = default;
};

// A rectangle in screen coordinates, columns 1..80 and rows 1..25, inclusive.
struct Rect {
    int x1 = 1, y1 = 1, x2 = kScreenColumns, y2 = kScreenRows;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    bool operator==(const Rect&) const = default;
};

// Scan lines of the text cursor, as the video BIOS takes them.
struct CursorShape {
    std::uint8_t start = 6;
    std::uint8_t end = 7;
    bool operator==(const CursorShape&) const = default;
    // Start line with bit 5 set (FF) hides the cursor, and so does a start
    // line below the last line of any character cell (15 in the menus).
    bool visible() const { return (start & 0x20) == 0 && start < 14; }
};

// The 80 x 25 text screen as the DOS program saw it in video memory, with
// the output region ("text window"), cursor and text attribute of its text
// output. Writes change cells only; a Display shows them.
class Screen {
public:
    explicit Screen(std::uint8_t normalAttr = kAttrNormal);

    // Cells at (x, y) in screen coordinates; positions outside the screen
    // read as a blank and are not written.
    Cell cell(int x, int y) const;
    void putCell(int x, int y, Cell c);
    // The cell array, index (y - 1) * 80 + (x - 1).
    const std::array<Cell, kScreenCells>& cells() const { return cells_; }
    void setCells(const std::array<Cell, kScreenCells>& cells);
    // The cells of `area` row by row, as cell() reads them, and putting
    // such a copy back: what a window or box saves of what lies under it.
    std::vector<Cell> copyArea(const Rect& area) const;
    void restoreArea(const Rect& area, const std::vector<Cell>& saved);

    // Characters of row y from column x1 to x2 (code page 437), for tests
    // and diagnostics.
    std::string rowText(int y, int x1 = 1, int x2 = kScreenColumns) const;

    // Text attribute of output and clearing.
    std::uint8_t textAttr() const { return textAttr_; }
    void setTextAttr(std::uint8_t attr) { textAttr_ = attr; }
    std::uint8_t normalAttr() const { return normalAttr_; }
    void normVideo() { textAttr_ = normalAttr_; }
    void highVideo() { textAttr_ |= 0x08; }
    void lowVideo() { textAttr_ &= 0xF7; }

    // Output region; corners outside the screen or crossed are ignored.
    // Setting it puts the cursor at its top left corner.
    void setRegion(int x1, int y1, int x2, int y2);
    void setRegion(const Rect& r) { setRegion(r.x1, r.y1, r.x2, r.y2); }
    Rect region() const { return region_; }

    // Cursor relative to the region's top left corner, from 1. Positions
    // outside the region are ignored.
    void gotoXY(int x, int y);
    int whereX() const { return cursorX_; }
    int whereY() const { return cursorY_; }
    int cursorScreenX() const { return region_.x1 + cursorX_ - 1; }
    int cursorScreenY() const { return region_.y1 + cursorY_ - 1; }

    // Text output at the cursor in the text attribute. A character past the
    // region's right edge wraps to the next row; a row past the bottom
    // scrolls the region up. 7 rings the bell, 8 moves left, 10 moves down,
    // 13 returns to column 1; every other byte is shown as its glyph.
    void write(std::uint8_t ch);
    void write(std::string_view bytes);
    void writeLine(std::string_view bytes = {}); // bytes, then a line break
    void lineBreak();                            // CR LF
    void clear();                                // region blank, cursor (1,1)
    // Puts `bytes` into the region's cells from (x, y) on (region
    // coordinates) in the text attribute, cut at the region's right edge,
    // without moving the cursor: for fixed layouts, where text output could
    // wrap at the region's last cell and scroll it.
    void putText(int x, int y, std::string_view bytes);
    void clearToEndOfLine(); // from cursor to region edge

    // Cursor shape. hideCursorForMenu saves the shape and sets lines 15..15;
    // restoreCursorAfterMenu sets the saved shape again.
    void setCursorShape(std::uint8_t start, std::uint8_t end)
    {
        cursorShape_ = {start, end};
        ++revision_;
    }
    CursorShape cursorShape() const { return cursorShape_; }
    void hideCursorForMenu();
    void restoreCursorAfterMenu();

    // How often the bell was rung; the display sounds it for each new ring.
    unsigned bellCount() const { return bellCount_; }
    void ringBell()
    {
        ++bellCount_;
        ++revision_;
    }

    // Counts every change of cells, cursor, region or shape.
    std::uint64_t revision() const { return revision_; }

private:
    void lineFeed();
    void scrollRegionUp();
    Cell& at(int x, int y) { return cells_[(y - 1) * kScreenColumns + (x - 1)]; }

    std::array<Cell, kScreenCells> cells_{};
    std::uint8_t normalAttr_;
    std::uint8_t textAttr_;
    Rect region_;
    int cursorX_ = 1;
    int cursorY_ = 1;
    CursorShape cursorShape_;
    CursorShape shapeBeforeMenu_;
    unsigned bellCount_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace korvel
