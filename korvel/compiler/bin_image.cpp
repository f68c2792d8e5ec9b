/*
 * Turns the compiled cells from hex text into raw bytes and writes them to a file.
 */
#include "korvel/compiler/bin_image.h"

#include "file/file.h"
#include "korvel/compiler/hex_text.h"

#include <algorithm>

namespace korvel {

std::string binImageBytes(const CodeImage& image, int addressCounter)
{
    std::string bytes;
    // Bounded to the cells that exist: a counter of 5 gives cells 0 to 4, one of 0 no bytes.
    const int count = std::clamp(addressCounter, 0, CodeImage::kCells);
    for (int i = 0; i < count; ++i) {
        int unused = 0;
        bytes.push_back(char(parseHexText(image.cells[i], unused) & 0xFF));
    }
    return bytes;
}

kubel::file::FileWriteResult writeBinFile(const std::string& path, const CodeImage& image, int addressCounter)
{
    return kubel::file::replaceFile(path, binImageBytes(image, addressCounter));
}

} // namespace korvel
