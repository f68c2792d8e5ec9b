/*
 * Converts between program lines and clipboard text. The round trip is not exact, as empty lines
 * are written but skipped when read back.
 */
#include "tovk/program/clipboard.h"

#include "tovk/program/text_lines.h"

namespace tovk {

std::string clipboardTextOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> linesOfClipboardText(std::string_view text)
{
    std::vector<std::string> lines;
    for (const auto line : linesOfText(text))
        if (!line.empty()) lines.emplace_back(line);
    return lines;
}

} // namespace tovk
