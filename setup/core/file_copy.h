#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Copies the regular file `source` (never a symbolic link) to `target`, expanding it when it is compressed and
// copying it unchanged when not. The data goes to a temporary file beside
// `target` first and replaces `target` only when complete, so a damaged
// source never leaves a half file under the real name. The copy keeps the
// permission bits of the source (programs stay runnable) and is writable
// by its owner.
[[nodiscard]] bool copyWithExpansion(const std::filesystem::path& source, const std::filesystem::path& target);

// The entries of `folder` whose names match the wildcard `pattern`, sorted
// by name: its regular files, and its symbolic links of any kind, which the
// caller skips (a link on a disk can point anywhere on this machine).
struct FoundFile {
    std::string name;
    bool link = false;
};
std::vector<FoundFile> findMatchingFiles(const std::filesystem::path& folder, std::string_view pattern);

bool isSymbolicLink(const std::filesystem::path& path);

// `folders` below `base`, each matched regardless of case when the exact
// name does not exist (a disk mounted on Linux may show its names in lower
// case). Parts that exist in no case are kept as written.
std::filesystem::path resolveFolder(const std::filesystem::path& base, const std::vector<std::string>& folders);

// The file `name` in `folder`, regardless of case when the exact name does
// not exist; the exact path when none matches.
std::filesystem::path resolveFile(const std::filesystem::path& folder, std::string_view name);

} // namespace setup
