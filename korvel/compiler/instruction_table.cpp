/*
 * Turns the bytes of the table file into numbered entries and looks words up in them. A load
 * replaces the whole list and remembers how many entries came from the file; procedures appended
 * during a compile run sit behind that mark, where resetToLoaded cuts them off again. Both
 * searches count from 1 and give 0 for no match, so a result must be checked before it goes to
 * entry(). The other functions locate the file and build its messages and exit codes.
 */
#include "korvel/compiler/instruction_table.h"

#include "file/file.h"
#include "file/find_in_any_case.h"
#include "korvel/compiler/cp437_text.h"

#include <filesystem>

namespace korvel {

void InstructionTable::load(std::string_view fileBytes)
{
    entries_.clear();
    droppedCount_ = 0;
    TableEntry current;
    bool inName = true;
    bool inTemplate = false;
    char previous = 0;
    for (char c : fileBytes) {
        // A line feed ends a line too unless it completes a CR LF: tables
        // are written on Linux as well.
        const bool lineEnd = c == '\r' || (c == '\n' && previous != '\r');
        previous = c;
        const bool visible = isVisible(c);
        if (visible && inName) {
            appendLimited(current.name, c, kFieldLength);
        } else if (c == ' ' && inName) {
            inName = false;
        } else if (visible) {
            // The byte that starts the template is its first character.
            inTemplate = true;
            appendLimited(current.templ, c, kFieldLength);
        } else if (lineEnd && inTemplate) {
            if (entries_.size() < kCapacity)
                entries_.push_back(std::move(current));
            else
                ++droppedCount_;
            // Needed after both branches: a moved-from entry has unspecified text, and a dropped
            // one still holds its own.
            current = TableEntry{};
            inName = true;
            inTemplate = false;
        }
    }
    loadedCount_ = entries_.size();
}

std::size_t InstructionTable::findCommand(std::string_view name) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return i + 1;
    return 0;
}

std::size_t InstructionTable::findProcedure(std::string_view name) const
{
    // Backwards, so the later of two equal names wins: with one name at 3 and 7 this gives 7,
    // findCommand 3. The unsigned i ends at 0 and is already the number counted from 1.
    for (std::size_t i = entries_.size(); i > 0; --i)
        if (entries_[i - 1].name == name) return i;
    return 0;
}

bool InstructionTable::append(std::string_view name, std::string_view templ)
{
    if (entries_.size() >= kCapacity) return false;
    // The strings are copied before the vector grows, so the views may point into this table;
    // references obtained from entry() can dangle afterwards.
    entries_.push_back(
        TableEntry{std::string(name.substr(0, kFieldLength)), std::string(templ.substr(0, kFieldLength))});
    return true;
}

FileReadResult loadInstructionTableFile(const std::string& path, InstructionTable& table)
{
    std::string bytes;
    const FileReadResult result = kubel::file::readWholeFile(path, bytes);
    table.load(bytes);
    return result;
}

int tableExitCode(FileReadResult result)
{
    if (result == FileReadResult::Ok) return 0;
    return result == FileReadResult::NotOpen ? kTableNotOpenExitCode : kTableNotReadExitCode;
}

std::string tableLoadMessage(const std::string& path, FileReadResult result)
{
    return "Die Befehlstabelle " + path + " " + kubel::file::fileReadProblem(result);
}

std::string tableEmptyMessage(const std::string& path)
{
    return "Die Befehlstabelle " + path +
           " enth\xC3\xA4lt keinen Befehl: jede Zeile braucht ein Befehlswort, ein Leerzeichen und eine Codevorlage.";
}

std::string findTableFile(const std::string& folder)
{
    const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    return kubel::file::findFileInAnyCase((base / "korvel.tab").string());
}

std::string tableOverflowMessage(const std::string& path, std::size_t dropped)
{
    return path + " hat mehr als 500 Eintr\xC3\xA4ge; " + std::to_string(dropped) +
           (dropped == 1 ? " Eintrag wurde" : " Eintr\xC3\xA4ge wurden") + " nicht geladen.";
}

} // namespace korvel
