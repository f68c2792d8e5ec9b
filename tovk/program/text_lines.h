#pragma once

#include <string_view>
#include <vector>

namespace tovk {

// Text → lines, as program files and the clipboard hold them: a line ends
// at LF, a CR in front of it is no part of the line, a last piece without
// LF is a line of its own. The views point into `text`.
std::vector<std::string_view> linesOfText(std::string_view text);

} // namespace tovk
