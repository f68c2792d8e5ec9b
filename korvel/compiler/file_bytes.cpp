#include "korvel/compiler/file_bytes.h"

#include <fstream>

namespace korvel {

FileReadResult readWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) return FileReadResult::NotOpen;
    // istream::read turns a failing read (for instance of a folder, which
    // opens on Linux) into badbit; reading through the buffer directly
    // would throw instead.
    char chunk[4096];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, std::size_t(file.gcount()));
        if (!file) break;
    }
    if (file.bad()) {
        bytes.clear();
        return FileReadResult::ReadError;
    }
    return FileReadResult::Ok;
}

} // namespace korvel
