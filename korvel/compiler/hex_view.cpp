/*
 * Prints the used part of the code image as a table, starting a new labelled row at every
 * sixteenth cell.
 */
#include "korvel/compiler/hex_view.h"

#include "korvel/compiler/hex_text.h"

#include <algorithm>

namespace korvel {

void writeHexView(const CodeImage& image, int addressCounter, TextSink& out)
{
    out.lineBreak();
    out.write("        00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
    out.lineBreak();
    const int end = std::clamp(addressCounter, 0, CodeImage::kCells);
    for (int j = 0; j < end; ++j) {
        if (j % 16 == 0) {
            // The row number is at most 1024 / 16 = 64, so hexText cannot fail here.
            int unused = 0;
            out.lineBreak();
            out.write("   " + hexText(j / 16, unused) + "   ");
        }
        out.write(std::string_view(image.cells[j]).substr(0, 2));
        out.write(" ");
    }
}

} // namespace korvel
