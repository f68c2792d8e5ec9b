/*
 * Draws a frame in the current text attribute with the title centred in its top edge, then makes
 * the inside the output region and clears it.
 */
#include "korvel/textui/dialogs.h"

namespace korvel {

void drawSingleLineBox(Screen& screen, const Rect& box, std::string_view title)
{
    const std::uint8_t attr = screen.textAttr();
    auto put = [&](int x, int y, std::uint8_t ch) { screen.putCell(x, y, Cell{ch, attr}); };
    for (int x = box.x1; x <= box.x2; ++x) {
        put(x, box.y1, 0xC4); // ─
        put(x, box.y2, 0xC4);
    }
    for (int y = box.y1; y <= box.y2; ++y) {
        put(box.x1, y, 0xB3); // │
        put(box.x2, y, 0xB3);
    }
    // The corners come last, over the line characters both loops left there.
    put(box.x1, box.y1, 0xDA); // ┌
    put(box.x1, box.y2, 0xC0); // └
    put(box.x2, box.y1, 0xBF); // ┐
    put(box.x2, box.y2, 0xD9); // ┘
    const int length = static_cast<int>(title.size());
    // For columns 1 to 20 and a title of 5, 9 < 19 holds and the title fills columns 8 to 12; a
    // longer one that fails the test is left out, not cut.
    if (length + 4 < box.x2 - box.x1) {
        int first = box.x1 + (box.x2 - box.x1 - length) / 2;
        for (int j = 0; j < length; ++j)
            put(first + j, box.y1, static_cast<std::uint8_t>(title[static_cast<std::size_t>(j)]));
    }
    screen.setRegion(box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1);
    screen.clear();
}

} // namespace korvel
