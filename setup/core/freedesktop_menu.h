#pragma once

#include "setup/core/program_manager.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

struct XdgFolders {
    std::filesystem::path dataHome;   // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome; // $XDG_CONFIG_HOME, else ~/.config
};

// The folders of the environment; relative values are ignored, as the base
// directory rules require.
XdgFolders xdgFoldersFromEnvironment();

// The program manager on a freedesktop desktop. "CreateGroup(name)" becomes
// a menu of that name (a .directory file and a menu file merged into the
// applications menu), each "AddItem(path)" a .desktop entry in it that runs
// the program in its own folder, or opens a document with xdg-open; the
// entry is named as the item's file and described in German. All
// files are written whole or not at all.
class FreedesktopMenu : public ProgramManager {
public:
    struct Options {
        XdgFolders folders;
        // File names (without extension, any case) of programs that need a
        // terminal window.
        std::vector<std::string> terminalPrograms;
        // German descriptions of the items the kit knows, by file name
        // (without extension, lower case). Other items are described as
        // "Programm" or "Dokument".
        struct Description {
            std::string genericName;
            std::string comment;
        };
        std::map<std::string, Description> descriptions;
    };

    explicit FreedesktopMenu(Options options) : options_(std::move(options)) {}

    // False when the menu folders cannot be written; they are created by
    // the execute.
    bool initiate() override;
    bool execute(std::string_view commands) override;
    void terminate() override { connected_ = false; }

    std::filesystem::path applicationsFolder() const;
    std::filesystem::path directoriesFolder() const;
    std::filesystem::path mergedMenusFolder() const;

private:
    struct Group;
    [[nodiscard]] bool writeGroup(const Group& group) const;
    Options::Description descriptionOf(const std::filesystem::path& item, bool document,
                                       const std::string& group) const;

    Options options_;
    bool connected_ = false;
};

// Desktop-entry forms, exposed for tests: a string value with its escapes,
// and one Exec argument, quoted so that no character in it has a meaning
// to the launcher.
std::string desktopEntryString(std::string_view value);
std::string desktopExecArgument(std::string_view argument);

} // namespace setup
