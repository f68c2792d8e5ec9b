// SETUP.LOG from an install disk, through the copy step and the program
// group: whatever the list says, nothing may be written outside the target
// folder, and the command string must stay a row of the commands the
// installer means (one CreateGroup, then AddItems).
#include "setup/core/command_string.h"
#include "setup/core/installer.h"
#include "setup/core/list_entry.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Quiet : setup::MessageSink {
    void showMessage(std::string_view) override {}
};

// Accepts every request, so the installer gets as far as sending its command string, which is kept
// for the check at the end of the run.
struct Recorder : setup::ProgramManager {
    bool initiate() override { return true; }
    bool execute(std::string_view commands) override
    {
        // The view need not outlive the call, so the string is copied. A further call replaces the
        // earlier string.
        last = std::string(commands);
        return true;
    }
    void terminate() override {}
    std::string last;
};

void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A disk with a few files to match, next to an empty target.
const fs::path& root()
{
    // Built once per process: every input shares this disk folder, and only SETUP.LOG and the
    // target are renewed between runs.
    static const fs::path folder = [] {
        std::string pattern = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                              "/fuzz-setup-log-XXXXXX";
        fs::path made = mkdtemp(pattern.data());
        write(made / "disk" / "tovk", "program");
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end. The literal is split before "Al" because A is a hexadecimal digit and would be read
        // as part of the escape \x33.
        write(made / "disk" / "KORVE_", std::string("SZDD\x88\xF0\x27\x33"
                                                    "Al\x01\0\0\0\x01x",
                                                    16));
        write(made / "disk" / "BEISPIEL" / "A.TVK", "a");
        write(made / "disk" / "BEISPIEL" / "b.tvk", "b");
        write(made / "secret", "outside");
        return made;
    }();
    return folder;
}

// Lists the paths of everything below root() except the target folder and its contents. The prefix
// is compared with its closing slash, so a sibling such as "ziel2" still counts as outside.
std::set<fs::path> treeOutsideTarget()
{
    std::set<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root()))
        if (entry.path() != root() / "ziel" && !entry.path().string().starts_with((root() / "ziel/").string()))
            paths.insert(entry.path());
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::error_code error;
    // The target of the previous input goes first, so that each run starts without it. SETUP.LOG
    // is written before the snapshot and therefore stands in both sets.
    fs::remove_all(root() / "ziel", error);
    write(root() / "disk" / "SETUP.LOG", bytes);
    const std::set<fs::path> before = treeOutsideTarget();

    Quiet messages;
    Recorder manager;
    setup::Installer installer(messages, manager);
    installer.connectProgramManager();
    // Each step runs only if the one before it succeeded; finish() follows in either case, and the
    // checks below hold for a run that stopped halfway too.
    if (installer.createTargetFolders((root() / "ziel").string()) && installer.copyFiles((root() / "disk").string()) &&
        installer.takeGroupName("Varnat"))
        installer.createProgramGroup();
    installer.finish();

    if (treeOutsideTarget() != before) std::abort();
    // An empty string means that no commands reached the recorder, for instance because a step
    // above failed, so there is nothing to parse.
    if (!manager.last.empty()) {
        std::vector<setup::Command> commands;
        if (!setup::parseCommandString(manager.last, commands) || commands.empty() ||
            commands[0].name != "CreateGroup" || commands[0].argument != "Varnat")
            std::abort();
        // The prefix alone is not enough: the target folder followed by "/../x" also starts with
        // it, yet leads out again. Hence the search for "/../".
        for (std::size_t i = 1; i < commands.size(); ++i)
            if (commands[i].name != "AddItem" || !commands[i].argument.starts_with(installer.targetFolder()) ||
                commands[i].argument.find("/../") != std::string::npos)
                std::abort();
    }
    return 0;
}
