#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setup {

// Folder texts as the user types them, in the platform's form ("/" on
// Linux, "\" or "/" on Windows). UTF-8.

#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

bool isFolderSeparator(char c);

// The target folder as confirmed, ending in a separator: "~" alone or in
// front of a separator stands for `home`; any other relative text has no
// place to be taken from (the current folder is the disk's, or wherever
// setup was started) and is refused with nullopt.
std::optional<std::string> confirmedTargetFolder(std::string_view text, std::string_view home);

// $HOME, or "/" without it.
std::string homeFolder();

// The source folder as confirmed: one trailing separator removed, so that
// "A:\" becomes "A:" and "/media/disk/" "/media/disk".
std::string confirmedSourceFolder(std::string_view text);

// Creates every folder on the way to `target` (which ends in a separator);
// folders that exist are left alone. On failure `failedPrefix` names the
// folder that could not be created.
struct FolderResult {
    bool ok = true;
    std::string failedPrefix;
};
FolderResult createFolderPath(std::string_view target);

// "C:\DIEKUBEL" on Windows; on Linux the same name in the user's home.
std::string defaultTargetFolder(std::string_view home);

// The folder that holds SETUP.LOG (in any case): the current folder when
// it does (the way the installer was always started from its disk), else
// the folder of the installer program when that does (started from a file
// manager), else the current folder.
std::string defaultSourceFolder(std::string_view currentFolder, std::string_view programFolder);

} // namespace setup
