#pragma once

#include "file/file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

using kubel::file::FileReadResult;

struct TableEntry {
    std::string name;  // upper case, at most 20 characters
    std::string templ; // upper case, no blanks, at most 20 characters
};

// The command words of the Korvel language and their code templates, read
// from korvel.tab, plus the procedures of the compile run under way.
class InstructionTable {
public:
    static constexpr std::size_t kCapacity = 500;
    static constexpr std::size_t kFieldLength = 20;

    // Entries read from the file; the first kCapacity are kept.
    void load(std::string_view fileBytes);

    std::size_t loadedCount() const { return loadedCount_; }
    std::size_t currentCount() const { return entries_.size(); }
    // Entries the file held beyond kCapacity (dropped by load).
    std::size_t droppedCount() const { return droppedCount_; }

    // Entry `number` counts from 1, as the table does.
    const TableEntry& entry(std::size_t number) const { return entries_[number - 1]; }

    // First match: command words. 0 when none.
    std::size_t findCommand(std::string_view name) const;
    // Last match: procedure names (PD, PR, NN). 0 when none.
    std::size_t findProcedure(std::string_view name) const;

    // False when the table is full; nothing is stored then.
    bool append(std::string_view name, std::string_view templ);

    // Drops the procedures of the previous compile run.
    void resetToLoaded() { entries_.resize(loadedCount_); }

private:
    std::vector<TableEntry> entries_;
    std::size_t loadedCount_ = 0;
    std::size_t droppedCount_ = 0;
};

constexpr int kTableNotOpenExitCode = 103;
constexpr int kTableNotReadExitCode = 100;

// Reads the table file at `path` into `table`; anything but Ok leaves the
// table empty and ends the program.
FileReadResult loadInstructionTableFile(const std::string& path, InstructionTable& table);
// The exit code for a table that could not be loaded: 103 when it does not
// open, 100 when it cannot be read (a folder, a device, too large).
int tableExitCode(FileReadResult result);
// "Die Befehlstabelle PATH kann nicht gelesen werden." and the like (UTF-8).
std::string tableLoadMessage(const std::string& path, FileReadResult result);

// Message for a table file that opened but gave no entry at all (UTF-8):
// every source line would be "Befehl unbekannt".
std::string tableEmptyMessage(const std::string& path);

// The table's file name in `folder`: "korvel.tab", or a file of that name in
// other letter case when only such a one exists (DOS names know no case).
std::string findTableFile(const std::string& folder);

// Message for the table file at `path` with more than kCapacity entries
// (UTF-8).
std::string tableOverflowMessage(const std::string& path, std::size_t dropped);

} // namespace korvel
