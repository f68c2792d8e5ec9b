/*
 * Carries out the steps of an installation: making the target folder, copying the files that
 * SETUP.LOG lists, and creating the program group. The steps share their results through members:
 * createTargetFolders sets the target, copyFiles the list, and takeGroupName the group name, and
 * createProgramGroup needs all three as well as the connection made by connectProgramManager.
 * Faults are shown at once and counted, and announceCompletion words the closing notice by those
 * counts. A fault in one file or item does not stop the others.
 */
#include "setup/core/installer.h"

#include "codepage/codepage.h"
#include "file/file.h"
#include "setup/core/command_string.h"
#include "setup/core/file_copy.h"
#include "setup/core/folders.h"
#include "setup/core/list_entry.h"
#include "setup/core/szdd.h"
#include "setup/core/wildcard.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace setup {

namespace {

bool holdsSeparator(std::string_view text)
{
    for (char c : text)
        if (isFolderSeparator(c)) return true;
    return false;
}

} // namespace

void Installer::fail(std::string text)
{
    errorFlag_ = true;
    ++failures_;
    messages_.showMessage(text);
}

// For input the user can correct and confirm again. It raises both counters, so their difference
// still counts only the other failures.
void Installer::refuse(std::string text)
{
    ++refusals_;
    fail(std::move(text));
}

void Installer::connectProgramManager()
{
    connected_ = programManager_.initiate();
    if (!connected_) fail(std::string(message::kDdeLinkFailed));
}

bool Installer::createTargetFolders(std::string_view targetText)
{
    std::optional<std::string> confirmed = confirmedTargetFolder(targetText, home_);
    if (!confirmed) {
        refuse(formatMessage(message::kTargetNotAbsolute, targetText));
        return false;
    }
    // Set before the folders are created, so it keeps the new value even when creating them fails.
    target_ = std::move(*confirmed);
    FolderResult result = createFolderPath(target_);
    if (!result.ok) {
        refuse(formatMessage(message::kFolderNotCreated, result.failedPrefix));
        return false;
    }
    return true;
}

// `entry` is filled only when the result is true. The value is in Windows-1252 and is converted to
// UTF-8 just for the message; the parser gets the bytes as they are.
bool Installer::checkedEntry(const std::string& value, ListEntry& entry)
{
    ParsedEntry parsed = parseListEntry(value);
    if (parsed.check == EntryCheck::Ok) {
        entry = std::move(parsed.entry);
        return true;
    }
    std::string shown = kubel::codepage::windows1252ToUtf8(value);
    fail(formatMessage(parsed.check == EntryCheck::Outside ? message::kEntryOutside : message::kEntryInvalid, shown));
    return false;
}

// False means that the source folder is missing or the list names no files. Single files that
// could not be copied are reported but still give true.
bool Installer::copyFiles(std::string_view sourceText, const TargetDisplay& showTarget)
{
    source_ = confirmedSourceFolder(sourceText);
    // A disk changed since the last try is looked at anew.
    listing_ = SourceListing();
    sourceFolders_.clear();
    usableTargetFolders_.clear();
    const std::string sourceRoot = source_ + kFolderSeparator;
    std::error_code error;
    // A source without a separator, such as "A:", is not checked here and goes straight on to the
    // list.
    if (holdsSeparator(source_) && !fs::is_directory(sourceRoot, error)) {
        fail(std::string(message::kSourceNotFound));
        return false;
    }
    list_ = SetupLog::load(resolveFile(sourceRoot, "SETUP.LOG"));
    std::vector<ListEntry> entries;
    for (const auto& value : list_.fileSpecifications()) {
        ListEntry entry;
        if (checkedEntry(value, entry)) entries.push_back(std::move(entry));
    }
    // Pass 1: the sub-folders; one that cannot be created shows up as the
    // files that cannot be copied into it. A folder link is not entered.
    std::set<std::string> created;
    // Entries share folders, and the set lets each path be tried once: for A/B and A/C, the folder
    // A is handled with the first entry and only A/C is new with the second.
    for (const auto& entry : entries) {
        std::string folder = target_;
        for (const auto& part : entry.folders) {
            folder += part;
            if (created.insert(folder).second) {
                if (isSymbolicLink(folder)) break;
                fs::create_directory(folder, error);
            }
            folder += kFolderSeparator;
        }
    }
    // Pass 2: the files.
    for (const auto& entry : entries) copyEntry(sourceRoot, entry, showTarget);
    // Asks the list itself, not `entries`: when every line was refused by checkedEntry, the
    // messages have been shown already and this one would be wrong.
    if (list_.fileSpecifications().empty()) {
        fail(std::string(message::kNoSetupLog));
        return false;
    }
    return true;
}

// The folder of `entry` on the disk, or an empty path after a message when
// one of its folders is a link (it could lead anywhere on this machine).
fs::path Installer::sourceFolderOf(const std::string& sourceRoot, const ListEntry& entry)
{
    const std::string key = entry.folderPath();
    if (auto known = sourceFolders_.find(key); known != sourceFolders_.end()) return known->second;
    fs::path folder = sourceRoot;
    for (const auto& part : entry.folders) {
        // Each part is looked up in the folder found for the part before it, so the path follows
        // the names on the disk and may differ from the entry's own spelling.
        folder = listing_.resolveFolder(folder, part);
        if (isSymbolicLink(folder)) {
            fail(formatMessage(message::kLinkSkipped, folder.string()));
            return {};
        }
    }
    // Only a good folder is remembered. One that leads through a link is walked again, and
    // reported again, for the next entry that uses it.
    sourceFolders_.emplace(key, folder);
    return folder;
}

// False after a message when a folder of `entry` below the target is a
// link: the files would land wherever it points.
bool Installer::targetFolderUsable(const ListEntry& entry)
{
    // Holds for one run of copyFiles, which clears the set at its start; links are looked for
    // again on the next try.
    if (usableTargetFolders_.contains(entry.folderPath())) return true;
    std::string folder = target_;
    for (const auto& part : entry.folders) {
        folder += part;
        if (isSymbolicLink(folder)) {
            fail(formatMessage(message::kTargetFolderIsLink, folder));
            return false;
        }
        folder += kFolderSeparator;
    }
    usableTargetFolders_.insert(entry.folderPath());
    return true;
}

void Installer::copyEntry(const std::string& sourceRoot, const ListEntry& entry, const TargetDisplay& showTarget)
{
    const fs::path folder = sourceFolderOf(sourceRoot, entry);
    // Whichever of the two checks failed has shown its message already.
    if (folder.empty() || !targetFolderUsable(entry)) return;
    // The name may be a pattern. A pattern that matches nothing is passed over in silence, while a
    // plain name that is not found is a failure.
    std::vector<FoundFile> found = listing_.filesMatching(folder, entry.name);
    if (found.empty() && !hasWildcard(entry.name))
        fail(formatMessage(message::kFileNotCopied, sourceRoot + entry.path()));
    for (const auto& [name, link] : found) {
        fs::path sourceFile = folder / name;
        if (link) {
            fail(formatMessage(message::kLinkSkipped, sourceFile.string()));
            continue;
        }
        // Read once for two uses: it helps to decide the name of the target file and tells the
        // copy whether to expand.
        const SzddHeader header = readSzddHeader(sourceFile);
        std::string targetName = target_ + entry.folderPath() + expandedName(name, header);
        if (showTarget) showTarget(shownText(targetName));
        // A file the user made read-only is never replaced, as in every
        // program of the kit; the rename below would go past its permission.
        if (kubel::file::isWriteProtected(targetName) || !copyWithExpansion(sourceFile, targetName, header))
            fail(formatMessage(message::kFileNotCopied, sourceFile.string()));
    }
}

// A bracket in the name would end the CreateGroup command early, so such a name is refused before
// it is stored and an earlier `group_` stays.
bool Installer::takeGroupName(std::string_view group)
{
    if (holdsCommandCharacters(group)) {
        refuse(formatMessage(message::kNameHasBrackets, group));
        return false;
    }
    group_ = std::string(group);
    return true;
}

std::string Installer::groupCommandString()
{
    std::string commands = createGroupCommand(group_);
    for (const auto& value : list_.groupItems()) {
        ListEntry entry;
        if (!checkedEntry(value, entry)) continue;
        std::string item = target_ + entry.path();
        // The whole path is checked, target folder included: with a target of "/home/u/K(1)/"
        // every item is left out and only the CreateGroup command remains.
        if (holdsCommandCharacters(item)) {
            fail(formatMessage(message::kNameHasBrackets, item));
            continue;
        }
        commands += addItemCommand(item);
    }
    return commands;
}

void Installer::createProgramGroup()
{
    // Built even without a connection, so unusable items are reported in either case.
    std::string commands = groupCommandString();
    groupCreated_ = connected_ && programManager_.execute(commands);
    if (!groupCreated_) fail(std::string(message::kDdeExecuteFailed));
}

void Installer::announceCompletion()
{
    std::string folder = target_;
    // "/opt/K/" is shown as "/opt/K", but the root "/" keeps its only character.
    if (folder.size() > 1 && isFolderSeparator(folder.back())) folder.pop_back();
    // Refusals alone do not make the installation incomplete: a target refused once and then
    // corrected gives 1 > 1, which is false, while one file that failed besides gives 2 > 1.
    const bool incomplete = failures_ > refusals_;
    std::string text = formatMessage(incomplete ? message::kInstalledWithErrors : message::kInstalled, folder);
    if (groupCreated_) {
        text += '\n';
        text += formatMessage(message::kGroupCreated, group_);
    }
    messages_.showNotice(text);
}

// Clearing the flag makes a second call do nothing, and createProgramGroup would then fail until
// the connection is made again.
void Installer::finish()
{
    if (connected_) programManager_.terminate();
    connected_ = false;
}

} // namespace setup
