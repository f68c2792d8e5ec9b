#pragma once

#include "korvel/compiler/compiler_state.h"

#include <string>

namespace korvel {

// The cells below the address counter as one byte each, as the download
// would send them.
std::string binImageBytes(const CodeImage& image, int addressCounter);

// Writes the bytes to `path` through a temporary file, so that a failed
// write never leaves a half-written file under the name. A file without
// write permission is not replaced. False on failure.
[[nodiscard]] bool writeBinFile(const std::string& path, const CodeImage& image, int addressCounter);

} // namespace korvel
