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
    if (content.info.name.size() > tovk::kMaxInfoFieldLength ||
        content.info.description.size() > tovk::kMaxDescriptionLength)
        std::abort();
    // A head value never holds a line break once written.
    const auto written = tovk::headLineValue(bytes);
    if (written.find_first_of("\r\n") != std::string::npos) std::abort();

    tovk::ProgramDocument document;
    document.program().replaceAll(content.lines);
    document.replaceInfo(content.info);
    const auto file = tovk::programFileText(document, "/tmp/X.TVK");
    const auto again = tovk::parseProgramFile(file);
    if (again.lines.size() != content.lines.size()) std::abort();
    // Values read back as they were, blanks at their ends included; only a
    // lone CR (possible inside a head line) is written as a line break and
    // so comes back as CR LF.
    const auto keepsItsForm = [](const std::string& value) {
        for (std::size_t i = 0; i < value.size(); ++i)
            if (value[i] == '\r' && (i + 1 == value.size() || value[i + 1] != '\n')) return false;
        return true;
    };
    const auto& was = content.info;
    const auto& now = again.info;
    if (now.commandTime != was.commandTime || (keepsItsForm(was.name) && now.name != was.name) ||
        (keepsItsForm(was.date) && now.date != was.date) || (keepsItsForm(was.type) && now.type != was.type) ||
        (keepsItsForm(was.description) && now.description != was.description))
        std::abort();
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const auto& line = content.lines[i];
        // A last line ending in CR loses it to the line end written behind it.
        if (again.lines[i] != line && !(line.size() && line.back() == '\r')) std::abort();
    }
    return 0;
}
