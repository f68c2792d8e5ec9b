#pragma once

#include <string_view>

namespace setup {

// The file search of the install disk's platform: "*" matches any run of
// characters, "?" one character, letters match regardless of case (also
// the Latin letters with accents). As on DOS and Windows, "X.*" also
// matches a name without a dot, and "X." only names without a dot.
// Pattern and name are UTF-8.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// True when `name` holds a wildcard ("*" or "?").
bool hasWildcard(std::string_view name);

} // namespace setup
