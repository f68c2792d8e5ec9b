#pragma once

#include "tovk/files/program_document.h"

#include <filesystem>
#include <optional>

namespace tovk {

// When tovk is ended from outside (SIGTERM, the session's end, Ctrl-C in
// its terminal) while the program is not saved, the program is written as
// a rescue copy beside its file, never over it: AMPEL.TVK becomes
// AMPEL-GERETTET.TVK, or AMPEL-GERETTET-2.TVK … when that name is taken; a
// new program (OHNENAME.TVK) goes into the current folder. Where that
// folder may not be written, the copy goes into `fallbackFolder` (the
// folder of the user's settings file). The copy is an ordinary .TVK file.

// The name of the `attempt`th rescue copy (1, 2, …) of `programFile`.
std::filesystem::path rescueCopyName(const std::filesystem::path& programFile, int attempt);

// Writes the copy and gives its path; nothing when no place took it.
std::optional<std::filesystem::path> saveRescueCopy(const ProgramDocument& document,
                                                    const std::filesystem::path& fallbackFolder);

} // namespace tovk
