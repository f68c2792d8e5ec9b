#include "tovk/instruments/ui/export_file_name.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// The input is the name typed in the export's save dialog.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view chosen(reinterpret_cast<const char*>(data), size);
    for (std::string_view suffix : {".csv", ".png", ".svg"}) {
        const std::string name = tovk::exportFileName(chosen, suffix);
        if (name.empty()) continue;
        // The folder part stays as typed; the last part is a file name that
        // fits the file system, ends in an extension and never leaves the
        // typed folder.
        const std::size_t slash = chosen.rfind('/');
        const std::size_t folder = slash == std::string_view::npos ? 0 : slash + 1;
        if (name.compare(0, folder, chosen, 0, folder) != 0) std::abort();
        const std::string_view last = std::string_view(name).substr(folder);
        if (last.empty() || last == "." || last == ".." || last.size() > 255) std::abort();
        if (last.find('/') != std::string_view::npos) std::abort();
        if (name != chosen &&
            (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0))
            std::abort();
        // A second pass changes nothing.
        if (tovk::exportFileName(name, suffix) != name) std::abort();
    }
    return 0;
}
