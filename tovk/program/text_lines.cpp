/*
 * Cuts a text into views, one LF at a time, without copying any characters.
 */
#include "tovk/program/text_lines.h"

namespace tovk {

std::vector<std::string_view> linesOfText(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        // CR is dropped only in front of LF; a last piece without LF keeps it.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace tovk
