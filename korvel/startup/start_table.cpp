/*
 * Picks the instruction table for a start that names none: the one in the current folder, else the
 * installed copy, found from the running program's own path.
 */
#include "korvel/startup/start_table.h"

#include "korvel/compiler/instruction_table.h"

#include <filesystem>
#include <system_error>

namespace korvel::startup {

namespace fs = std::filesystem;

StartTable chooseStartTable(const std::string& installedTable)
{
    const std::string local = findTableFile(".");
    std::error_code error;
    if (fs::exists(local, error) || installedTable.empty() || !fs::is_regular_file(installedTable, error))
        return {local, {}};
    return {installedTable,
            "Keine korvel.tab im aktuellen Ordner: die Befehlstabelle " + installedTable + " wird benutzt."};
}

std::string installedTablePath()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // /opt/k/bin/korvel gives /opt/k/share/kubel/korvel.tab: the first parent_path drops the
    // program name, the second drops bin.
    return (program.parent_path().parent_path() / "share" / "kubel" / "korvel.tab").string();
}

} // namespace korvel::startup
