#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// The clipboard as the program model sees it: plain text in Windows-1252
// bytes (the Qt layer converts to and from Unicode). Each program line is
// followed by CR LF; nothing else is stored.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The text on the clipboard; nullopt when it holds no text or cannot
    // be opened.
    virtual std::optional<std::string> text() = 0;
    // Replaces the clipboard's text; false when the clipboard could not be
    // opened or the text not stored.
    virtual bool setText(std::string_view text) = 0;
};

// Lines → clipboard text: every line followed by CR LF.
std::string clipboardTextOf(const std::vector<std::string>& lines);

// Clipboard text → lines: a line ends at LF, a CR in front of it is no part
// of the line, a last piece without LF is a line of its own. Empty lines
// carry no statement and are left out.
std::vector<std::string> linesOfClipboardText(std::string_view text);

} // namespace tovk
