#pragma once

#include "tovk/program/program_model.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tovk {

// The fields of the .TVK head that the program info dialog shows. Texts are
// Windows-1252 bytes; the description may hold line breaks.
struct ProgramInfo {
    std::string name;                // key "Name", at most 79 characters
    std::string date;                // key "Datum", at most 79 characters
    std::string type;                // key "Klasse" ("Typ" in the dialogs), at most 79
    std::string description;         // key "Info", at most 1023 characters
    std::uint16_t commandTime = 500; // key "Delay", milliseconds between two lines

    bool operator==(const ProgramInfo&) const = default;
};

inline constexpr std::size_t kMaxInfoFieldLength = 79;
inline constexpr std::size_t kMaxDescriptionLength = 1023;
inline constexpr std::uint16_t kDefaultCommandTime = 500;
inline constexpr std::string_view kNewProgramFileName = "OHNENAME.TVK";

// The open program: its lines (the model the editor's listing views), its
// file name and its info. The modified flag is the model's, so that every
// change of lines or info sets the one flag the editor shows.
class ProgramDocument {
public:
    ProgramDocument(); // a new program dated today

    ProgramModel& program() { return program_; }
    const ProgramModel& program() const { return program_; }

    const std::filesystem::path& fileName() const { return fileName_; }
    void setFileName(std::filesystem::path fileName) { fileName_ = std::move(fileName); }
    // The name part behind the last folder separator (for the title).
    std::string fileNamePart() const;

    const ProgramInfo& info() const { return info_; }
    // Takes new info (the info dialog); sets the modified flag on a change.
    void setInfo(ProgramInfo info);
    // Takes info read from a file, without touching the modified flag.
    void replaceInfo(ProgramInfo info)
    {
        info_ = std::move(info);
        program_.setUndoAttachment(info_);
    }

    // Undo and redo of the lines and the info together (one history, the
    // model's); false when there is nothing to undo or redo.
    bool undo();
    bool redo();

    bool isModified() const { return program_.isModified(); }
    void setModified(bool modified) { program_.setModified(modified); }

    // New: "PROGRAMM" and "ENDE.", "OHNENAME.TVK", empty info with `date`
    // and command time 500, modified flag cleared.
    void resetToNewProgram(std::string date);

private:
    void takeInfoFromUndo();

    ProgramModel program_;
    std::filesystem::path fileName_{std::string(kNewProgramFileName)};
    ProgramInfo info_;
};

// The date of a new program: day right-aligned in two places, month and
// year without leading zeros (" 5.1.2027", "23.12.2026").
std::string formatProgramDate(int day, int month, int year);
std::string todayProgramDate();

} // namespace tovk
