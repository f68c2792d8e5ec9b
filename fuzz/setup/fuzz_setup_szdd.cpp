// Compressed files from an install disk: the header, the expanded name and
// the expansion itself. A copy that succeeds must hold exactly the length
// the header promises, and a failed one must leave nothing behind.
#include "setup/core/file_copy.h"
#include "setup/core/szdd.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& workFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                              "/fuzz-setup-szdd-XXXXXX";
        return fs::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const setup::SzddHeader header = setup::parseSzddHeader(bytes);
    const std::string name = setup::expandedName("DATEI.EX_", header);
    if (name.empty() || name.find('/') != std::string::npos || name == "..") std::abort();

    const fs::path source = workFolder() / "in";
    const fs::path target = workFolder() / "out";
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::error_code error;
    fs::remove(target, error);
    const bool copied = setup::copyWithExpansion(source, target);
    if (copied) {
        const auto length = fs::file_size(target);
        if (header.compressed ? length != header.length : length != bytes.size()) std::abort();
    } else if (fs::exists(target)) {
        std::abort();
    }
    // Only "in" and, after a good copy, "out" may be there.
    const auto entries = std::distance(fs::directory_iterator(workFolder()), fs::directory_iterator());
    if (entries != (copied ? 2 : 1)) std::abort();
    return 0;
}
