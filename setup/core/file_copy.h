#pragma once

#include "setup/core/szdd.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace setup {

// Copies the regular file `source` (never a symbolic link) to `target`, expanding it when it is compressed and
// copying it unchanged when not. The data goes to a temporary file beside
// `target` first and replaces `target` only when complete, so a damaged
// source never leaves a half file under the real name. The copy keeps the
// permission bits of the source (programs stay runnable) and is writable
// by its owner.
[[nodiscard]] bool copyWithExpansion(const std::filesystem::path& source, const std::filesystem::path& target);
// The same, with the header of `source` read already.
[[nodiscard]] bool copyWithExpansion(const std::filesystem::path& source, const std::filesystem::path& target,
                                     const SzddHeader& header);

bool isSymbolicLink(const std::filesystem::path& path);

// The file `name` in `folder`, regardless of case when the exact name is
// no file; the exact path when none matches.
std::filesystem::path resolveFile(const std::filesystem::path& folder, std::string_view name);

} // namespace setup
