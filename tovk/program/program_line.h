#pragma once

#include <string>
#include <string_view>

namespace tovk {

// One line of a Tovik program: Windows-1252 bytes exactly as the listing
// shows them and the .TVK file stores them. A statement line is one tab per
// enclosing block level, one blank, the statement ("\t Signalton").
using ProgramLine = std::string;

inline constexpr std::size_t kMaxLineLength = 254;

// Block depth as the editor counts it: every tab of the line.
int lineDepth(std::string_view line);

// Indentation as the interpreter counts it for decisions: the tabs among the
// leading bytes below 33 (blank, tab, control characters).
int decisionIndentation(std::string_view line);

// The line as the listing shows it and the printout prints it: each tab as
// two blanks, so each block level indents by two characters.
std::string indentedLineText(std::string_view line);

// The text the run dialog shows for line `index`: "%5d  %s" with the text
// behind the leading blanks and tabs.
std::string numberedLineText(int index, std::string_view line);

} // namespace tovk
