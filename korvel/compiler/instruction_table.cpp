#include "korvel/compiler/instruction_table.h"

#include "korvel/compiler/cp437_text.h"
#include "korvel/compiler/file_bytes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace korvel {

void InstructionTable::load(std::string_view fileBytes)
{
    entries_.clear();
    droppedCount_ = 0;
    TableEntry current;
    bool inName = true;
    bool inTemplate = false;
    for (char c : fileBytes) {
        const bool visible = isVisible(c);
        if (visible && inName) {
            appendLimited(current.name, c, kFieldLength);
        } else if (c == ' ' && inName) {
            inName = false;
        } else if (visible) {
            // The byte that starts the template is its first character.
            inTemplate = true;
            appendLimited(current.templ, c, kFieldLength);
        } else if (c == '\r' && inTemplate) {
            if (entries_.size() < kCapacity) entries_.push_back(std::move(current));
            else ++droppedCount_;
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
    for (std::size_t i = entries_.size(); i > 0; --i)
        if (entries_[i - 1].name == name) return i;
    return 0;
}

bool InstructionTable::append(std::string_view name, std::string_view templ)
{
    if (entries_.size() >= kCapacity) return false;
    entries_.push_back(TableEntry{std::string(name.substr(0, kFieldLength)),
                                  std::string(templ.substr(0, kFieldLength))});
    return true;
}

TableLoadResult loadInstructionTableFile(const std::string& path, InstructionTable& table)
{
    std::string bytes;
    switch (readWholeFile(path, bytes)) {
    case FileReadResult::NotOpen: return TableLoadResult::NotOpen;
    case FileReadResult::ReadError: return TableLoadResult::ReadError;
    case FileReadResult::Ok: break;
    }
    table.load(bytes);
    return TableLoadResult::Ok;
}

std::string findTableFile(const std::string& folder)
{
    namespace fs = std::filesystem;
    const std::string wanted = "korvel.tab";
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code ec;
    if (fs::exists(base / wanted, ec)) return (base / wanted).string();
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (lower == wanted) return (base / name).string();
    }
    return (base / wanted).string();
}

std::string tableOverflowMessage(std::size_t dropped)
{
    // "Einträge" in code page 437: ä is 84.
    return "korvel.tab hat mehr als 500 Eintr\x84ge; " + std::to_string(dropped) +
           (dropped == 1 ? " Eintrag wurde" : " Eintr\x84ge wurden") + " nicht geladen.";
}

} // namespace korvel
