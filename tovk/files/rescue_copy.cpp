/*
 * Writes an unsaved program under a free name next to its file, or in a fallback folder when that
 * fails. The document is only read, so its file name and modified flag stay as they are.
 */
#include "tovk/files/rescue_copy.h"

#include "file/file.h"
#include "tovk/files/program_file.h"

#include <system_error>

namespace tovk {

namespace {

constexpr int kMaxAttempts = 99;

std::optional<std::filesystem::path> saveIn(const ProgramDocument& document, const std::filesystem::path& file)
{
    std::error_code ec;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        // symlink_status does not follow links, so a dangling link also counts as taken, and so
        // does a name whose status cannot be read.
        const auto name = rescueCopyName(file, attempt);
        // An older rescue copy may not have been looked at yet: never over it.
        if (std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found) continue;
        // The text is built for each name because the head holds the file's own path. A failed
        // write ends the attempts in this folder.
        if (!kubel::file::writeFileReplacing(name, programFileText(document, name))) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path rescueCopyName(const std::filesystem::path& programFile, int attempt)
{
    const std::string extension = programFile.has_extension() ? programFile.extension().string() : ".TVK";
    std::string name = programFile.stem().string() + "-GERETTET";
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    return programFile.parent_path() / (name + extension);
}

std::optional<std::filesystem::path> saveRescueCopy(const ProgramDocument& document,
                                                    const std::filesystem::path& fallbackFolder)
{
    std::error_code ec;
    const auto file = std::filesystem::absolute(document.fileName(), ec);
    if (!ec) {
        if (auto saved = saveIn(document, file)) return saved;
    }
    if (fallbackFolder.empty()) return std::nullopt;
    return saveIn(document, fallbackFolder / document.fileName().filename());
}

} // namespace tovk
