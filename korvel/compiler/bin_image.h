#pragma once

#include "file/file.h"
#include "korvel/compiler/compiler_state.h"

#include <string>

namespace korvel {

// The cells below the address counter as one byte each, as the download
// would send them.
std::string binImageBytes(const CodeImage& image, int addressCounter);

// Writes the bytes to `path` as every file of the programs is written
// (kubel::file::replaceFile): a failed write leaves the old file, its
// permissions and a symbolic link to it stay, a write-protected file is not
// replaced. The result says why a write failed.
[[nodiscard]] kubel::file::FileWriteResult writeBinFile(const std::string& path, const CodeImage& image,
                                                        int addressCounter);

} // namespace korvel
