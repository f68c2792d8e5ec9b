#pragma once

#include "setup/core/folders.h"
#include "setup/core/list_entry.h"
#include "setup/core/messages.h"
#include "setup/core/program_manager.h"
#include "setup/core/setup_log.h"
#include "setup/core/source_listing.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The work of the installer's steps, without dialogs: the dialogs (or the
// silent install) hand over what the user confirmed, the installer does
// the step and reports every failure to the message sink, which also sets
// the error flag. Texts are UTF-8 in the platform's path form.
class Installer {
public:
    // `home` is what a target "~/…" stands for.
    Installer(MessageSink& messages, ProgramManager& programManager, std::string home = homeFolder())
        : messages_(messages), programManager_(programManager), home_(std::move(home))
    {}

    // At start: initiate the conversation with the program manager.
    void connectProgramManager();

    // Step 2: creates the target folders. False, after a message, when the
    // target is relative or a folder cannot be created; the user may then
    // correct it.
    bool createTargetFolders(std::string_view targetText);

    // Step 3: copies the files that SETUP.LOG in the source folder names.
    // `showTarget` is told each target name before its file is copied.
    // False stops the installation.
    using TargetDisplay = std::function<void(const std::string&)>;
    bool copyFiles(std::string_view sourceText, const TargetDisplay& showTarget = {});

    // Step 4: false, after a message, when the name cannot stand in a
    // command.
    bool takeGroupName(std::string_view group);

    // Step 5: asks the program manager for the group and its items.
    void createProgramGroup();

    // After step 5: tells that the installation is complete (or that files
    // or the group are missing after failure messages), where the files
    // are, and the group when it was created.
    void announceCompletion();

    // At the end: terminates the conversation.
    void finish();

    bool errorFlag() const { return errorFlag_; }
    const std::string& targetFolder() const { return target_; }
    const std::string& sourceFolder() const { return source_; }
    const std::string& groupName() const { return group_; }

    // The command string of step 5 for the items of the list file read in
    // step 3; items that cannot be used are reported and left out.
    std::string groupCommandString();

private:
    void fail(std::string text);
    // A failure of what the user typed, which the dialog lets them correct:
    // it sets the error flag as any failure, but a corrected typo does not
    // make the installation incomplete.
    void refuse(std::string text);
    bool checkedEntry(const std::string& value, ListEntry& entry);
    std::filesystem::path sourceFolderOf(const std::string& sourceRoot, const ListEntry& entry);
    bool targetFolderUsable(const ListEntry& entry);
    void copyEntry(const std::string& sourceRoot, const ListEntry& entry, const TargetDisplay& showTarget);

    MessageSink& messages_;
    ProgramManager& programManager_;
    std::string home_;
    bool connected_ = false;
    bool errorFlag_ = false;
    int failures_ = 0;
    int refusals_ = 0;
    bool groupCreated_ = false;
    std::string target_;
    std::string source_;
    std::string group_;
    SetupLog list_;
    // The disk as listed in the current copy step, and the folders of its
    // entries already looked at (many entries share one).
    SourceListing listing_;
    std::map<std::string, std::filesystem::path> sourceFolders_;
    std::set<std::string> usableTargetFolders_;
};

} // namespace setup
