/*
 * Checks and completes the folder texts for source and target, supplies their defaults and creates
 * the target path. confirmedTargetFolder ends its result in a separator, and createFolderPath
 * depends on that: it creates a folder only where a separator follows it.
 */
#include "setup/core/folders.h"

#include "setup/core/file_copy.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace setup {

bool isFolderSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

std::optional<std::string> confirmedTargetFolder(std::string_view text, std::string_view home)
{
    std::string folder(text);
    if (text == "~" || (text.size() >= 2 && text[0] == '~' && isFolderSeparator(text[1]))) {
        folder = std::string(home);
        // Avoids a double separator: "~/x" with the home "/home/u/" becomes "/home/u" plus "/x",
        // and the separator added below makes it "/home/u/x/".
        if (!folder.empty() && isFolderSeparator(folder.back())) folder.pop_back();
        folder += text.substr(1);
    }
    if (folder.empty() || !fs::path(folder).is_absolute()) return std::nullopt;
    if (!isFolderSeparator(folder.back())) folder += kFolderSeparator;
    return folder;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::string(home) : std::string("/");
}

std::string confirmedSourceFolder(std::string_view text)
{
    std::string folder(text);
    if (!folder.empty() && isFolderSeparator(folder.back())) folder.pop_back();
    return folder;
}

// Works from the outermost folder inwards, as create_directory makes one level only. "/a/b/" gives
// the prefixes "", "/a" and "/a/b"; the empty one is skipped. Folders created before a failure
// stay.
FolderResult createFolderPath(std::string_view target)
{
    for (std::size_t at = 0; at < target.size(); ++at) {
        if (!isFolderSeparator(target[at])) continue;
        std::string prefix(target.substr(0, at));
        // The root ("" or "C:") is never created.
        if (prefix.empty() || (prefix.size() == 2 && prefix[1] == ':') || isFolderSeparator(prefix.back())) continue;
        std::error_code error;
        if (fs::is_directory(prefix, error)) continue;
        // create_directory also returns false when the folder exists by now, for instance made by
        // another process in between, so the second test decides.
        if (!fs::create_directory(prefix, error) && !fs::is_directory(prefix, error)) return {false, prefix};
    }
    return {};
}

std::string defaultTargetFolder(std::string_view home)
{
#ifdef _WIN32
    (void)home;
    return "C:\\DIEKUBEL";
#else
    std::string folder(home);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + "DIEKUBEL";
#endif
}

std::string defaultSourceFolder(std::string_view currentFolder, std::string_view programFolder)
{
    auto holdsList = [](std::string_view folder) {
        std::error_code error;
        return fs::is_regular_file(resolveFile(fs::path(folder), "SETUP.LOG"), error);
    };
    // The program folder is chosen only when it holds the list and the current folder does not.
    if (holdsList(currentFolder) || programFolder.empty() || !holdsList(programFolder))
        return std::string(currentFolder);
    return std::string(programFolder);
}

} // namespace setup
