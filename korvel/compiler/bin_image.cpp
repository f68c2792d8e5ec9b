/*
 * Turns the text cells of a compiled image into raw bytes and writes them to disk by way of a
 * neighbouring temporary file that is renamed over the target.
 */
#include "korvel/compiler/bin_image.h"

#include "file/file.h"
#include "korvel/compiler/hex_text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace korvel {

std::string binImageBytes(const CodeImage& image, int addressCounter)
{
    std::string bytes;
    // A negative counter gives no bytes, and one beyond the image stops at its last cell.
    const int count = std::clamp(addressCounter, 0, CodeImage::kCells);
    for (int i = 0; i < count; ++i) {
        int unused = 0;
        bytes.push_back(char(parseHexText(image.cells[i], unused) & 0xFF));
    }
    return bytes;
}

bool writeBinFile(const std::string& path, const CodeImage& image, int addressCounter)
{
    if (kubel::file::isWriteProtected(path)) return false; // a read-only file is not replaced
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        const std::string bytes = binImageBytes(image, addressCounter);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        file.close();
        // Buffered data may fail only on closing, so the state is checked after close and before
        // the rename makes the file visible.
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace korvel
