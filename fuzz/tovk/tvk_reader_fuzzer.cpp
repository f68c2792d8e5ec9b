#include "tovk/files/head_value.h"
#include "tovk/files/program_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Reads any bytes as a .TVK file; whatever was read, written again and read
// back gives the same program and info.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto content = tovk::parseProgramFile(bytes);
    if (content.info.name.size() > tovk::kMaxInfoFieldLength
        || content.info.description.size() > tovk::kMaxDescriptionLength)
        std::abort();
    if (tovk::decodeHeadValue(tovk::encodeHeadValue(bytes)) != bytes)
        std::abort();

    tovk::ProgramDocument document;
    document.program().replaceAll(content.lines);
    document.replaceInfo(content.info);
    const auto written = tovk::programFileText(document, "/tmp/X.TVK");
    // Text that reads as UTF-8 would be converted once more.
    if (tovk::looksLikeUtf8(written))
        return 0;
    const auto again = tovk::parseProgramFile(written);
    // Lines with a line feed are the one thing the writer changes; the reader
    // never produces them.
    if (again.info != content.info || again.lines.size() != content.lines.size())
        std::abort();
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const auto& line = content.lines[i];
        // A last line ending in CR loses it to the line end written behind it.
        if (again.lines[i] != line && !(line.size() && line.back() == '\r'))
            std::abort();
    }
    return 0;
}
