/*
 * Checks a stack of overlapping windows by comparing screen cells before and after. Each test
 * takes a copy of the cells, opens, raises or selects windows through WindowStack, and expects the
 * copy back once they are closed. The helpers give the background a varied pattern and each window
 * its own digit, so a cell restored from the wrong place shows up in the comparison.
 */
#include "korvel/textui/window_stack.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// A screen whose every cell differs in character and attribute.
void fillPattern(Screen& s)
{
    // The character peaks at 80 + 25 * 7 = 255 and still fits a byte; the attribute reaches 80 * 3
    // + 25 = 265 there and wraps to 9.
    for (int y = 1; y <= kScreenRows; ++y)
        for (int x = 1; x <= kScreenColumns; ++x)
            s.putCell(x, y, Cell{static_cast<std::uint8_t>(x + y * 7), static_cast<std::uint8_t>(x * 3 + y)});
}

// Opens window n on top and fills its inner area with its own digit.
void openFilled(WindowStack& w, Screen& s, Rect frame)
{
    w.openFramedWindow(frame.x1, frame.y1, frame.x2, frame.y2, "");
    // Read after opening, when the new window is the top one. One digit per window works up to
    // window 9.
    const int n = w.top();
    Rect r = w.window(n).inner();
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) s.putCell(x, y, Cell{static_cast<std::uint8_t>('0' + n), 0x07});
}

// Windows 1, 2 and 3, each overlapping the one below it.
void openThreeOverlapping(WindowStack& w, Screen& s)
{
    openFilled(w, s, {1, 1, 30, 12});
    openFilled(w, s, {10, 5, 40, 16});
    openFilled(w, s, {20, 8, 50, 20});
}

TEST(WindowStack, OpenAndCloseRestoreEveryCellAndAttribute)
{
    Screen s;
    fillPattern(s);
    s.setRegion(1, 1, 80, 25);
    s.gotoXY(7, 3);
    const auto before = s.cells();
    WindowStack w(s);

    w.openFramedWindow(1, 4, 80, 24, " AMPEL.KOR ");
    EXPECT_EQ(w.top(), 1);
    // The region is the inner area: the frame 1,4 to 80,24 moved in by one cell on each side.
    EXPECT_EQ(s.region(), (Rect{2, 5, 79, 23}));
    s.writeLine("text in the window");
    w.openPlainWindow(13, 15, 55, 18);
    s.write("Neuer Dateiname : ");
    w.closeWindow();
    w.closeWindow();
    EXPECT_EQ(s.cells(), before);
    EXPECT_EQ(w.top(), 0);
    EXPECT_EQ(s.region(), (Rect{1, 1, 80, 25}));
    EXPECT_EQ(s.whereX(), 7); // window 0's cursor comes back
    EXPECT_EQ(s.whereY(), 3);
    w.closeWindow(); // only window 0 left: nothing happens
    EXPECT_EQ(s.cells(), before);
}

TEST(WindowStack, FrameTitleAndClearedInside)
{
    Screen s;
    fillPattern(s);
    WindowStack w(s);
    w.openFramedWindow(10, 5, 20, 8, "AB");
    // "╔═══AB════╗": title at 10 + (10 - 2 + 1) div 2 = 14.
    EXPECT_EQ(s.rowText(5, 10, 20), "\xC9\xCD\xCD\xCD"
                                    "AB\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(s.rowText(6, 10, 20), "\xBA         \xBA");
    EXPECT_EQ(s.rowText(8, 10, 20), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(s.cell(10, 5).attr, kAttrFrame);
    EXPECT_EQ(s.cell(14, 5).attr, kAttrFrame);
    EXPECT_EQ(s.cell(11, 6).attr, kAttrNormal);
}

TEST(WindowStack, TitleWiderThanTheFrameStaysOverTheFrame)
{
    Screen s;
    fillPattern(s);
    const auto before = s.cells();
    WindowStack w(s);
    // The title has 17 characters and the frame is 6 columns wide, so an uncut title would spill
    // over the neighbouring cells.
    w.openFramedWindow(30, 10, 35, 14, "C:\\KURS\\AMPEL.KOR");
    // cells() counts from 0 by rows: column 29 of row 10 is (10 - 1) * 80 + (29 - 1) = 748.
    EXPECT_EQ(s.cell(29, 10), before[9 * 80 + 28]);
    EXPECT_EQ(s.cell(36, 10), before[9 * 80 + 35]);
    w.closeWindow();
    EXPECT_EQ(s.cells(), before);
}

TEST(WindowStack, InvalidCornersAreRefused)
{
    Screen s;
    WindowStack w(s);
    const auto before = s.cells();
    // The first two are one column or row too small, with corners only 1 apart; the other four
    // each put one coordinate just off the 80 x 25 screen.
    const Rect refused[] = {{10, 5, 11, 10}, {10, 5, 20, 6},  {0, 5, 20, 10},
                            {10, 0, 20, 10}, {10, 5, 81, 10}, {10, 5, 20, 26}};
    for (const Rect& r : refused) w.openFramedWindow(r.x1, r.y1, r.x2, r.y2, "x");
    EXPECT_EQ(w.top(), 0);
    EXPECT_EQ(s.cells(), before);
    w.openPlainWindow(10, 5, 12, 7); // x2 - x1 = 2: accepted, one inner cell
    EXPECT_EQ(w.top(), 1);
}

TEST(WindowStack, AWindowBeyond255IsRefused)
{
    Screen s;
    const auto before = s.cells();
    WindowStack w(s);
    // The modulo keeps the corners on the screen, at most 79 and 24, so only the count can refuse
    // a window. The 256th call must leave the top unchanged and save nothing, or closeAll would
    // not get back to the first picture.
    for (int i = 0; i < 256; ++i) w.openPlainWindow(1 + i % 70, 1 + i % 20, 10 + i % 70, 5 + i % 20);
    EXPECT_EQ(w.top(), WindowStack::kMaxWindows);
    w.closeAll();
    EXPECT_EQ(s.cells(), before);
}

TEST(WindowStack, ActivateRaisesALowerWindowAndOpeningRestoresTheOrder)
{
    Screen s;
    fillPattern(s);
    const auto background = s.cells();
    WindowStack w(s);
    openThreeOverlapping(w, s);
    const auto natural = s.cells();

    w.activateWindow(1);
    EXPECT_EQ(w.current(), 1);
    EXPECT_EQ(s.region(), w.window(1).inner());
    // Window 1 complete above the others, frame included.
    EXPECT_EQ(s.cell(29, 11).ch, '1');
    EXPECT_EQ(s.cell(30, 12).ch, 0xBC);
    // Column 35 of row 6 lies in window 2 alone, as window 3 starts at row 8; column 45 below lies
    // in window 3 alone. The two cells checked before are covered by all three windows, so they
    // show which one is on top.
    EXPECT_EQ(s.cell(35, 6).ch, '2'); // outside window 1: 2 and 3 as before
    EXPECT_EQ(s.cell(45, 15).ch, '3');

    w.activateWindow(2);
    EXPECT_EQ(s.cell(29, 11).ch, '2');
    EXPECT_EQ(s.cell(39, 15).ch, '2');
    EXPECT_EQ(s.cell(2, 2).ch, '1');

    w.activateWindow(0); // all windows out of the way
    EXPECT_EQ(s.cells(), background);

    // Window 4 opens while window 0 is active and the others are hidden. Closing it must show
    // windows 1 to 3 stacked as they were opened, not the bare background.
    w.openPlainWindow(60, 1, 70, 5); // first back into the natural order
    EXPECT_EQ(w.top(), 4);
    w.closeWindow();
    EXPECT_EQ(s.cells(), natural);
    w.closeAll();
    EXPECT_EQ(s.cells(), background);
}

TEST(WindowStack, SelectWindowKeepsThePictureAndCursorsPerWindow)
{
    Screen s;
    const auto background = s.cells();
    WindowStack w(s);
    w.openFramedWindow(1, 4, 30, 24, " Senden ");
    w.openFramedWindow(35, 4, 80, 24, " Empfangen ");
    w.selectWindow(1);
    s.write("65");
    w.selectWindow(2);
    s.write("200 ");
    w.selectWindow(1);
    // The cursor counts from the region's left edge: two characters written from column 1 leave it
    // at 3, while rowText finds them in screen columns 2 and 3.
    EXPECT_EQ(s.whereX(), 3);
    EXPECT_EQ(s.rowText(5, 2, 3), "65");
    EXPECT_EQ(s.rowText(5, 36, 39), "200 ");
    w.selectWindow(7); // beyond top: nothing
    EXPECT_EQ(w.current(), 1);
    // Closing from a selected lower window must not shuffle the saved areas.
    w.closeWindow();
    w.closeWindow();
    EXPECT_EQ(s.cells(), background);
}

TEST(WindowStack, SelectAfterActivateStillRestoresTheNaturalOrder)
{
    Screen s;
    fillPattern(s);
    const auto background = s.cells();
    WindowStack w(s);
    openThreeOverlapping(w, s);
    w.activateWindow(1);
    // Window 1 is still raised when window 2 is selected. The saved areas only fit the order of
    // opening, so closeAll must get back to the background even from this mixed state.
    w.selectWindow(2);
    w.closeAll();
    EXPECT_EQ(s.cells(), background);
}

} // namespace
} // namespace korvel
