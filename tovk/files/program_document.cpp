/*
 * Keeps program lines and head info in one undo history by handing the model a copy of the info as
 * its attachment. Undo and redo move the model first, then read the info back. Code that changes
 * info_ must therefore set the attachment too, or the two drift apart.
 */
#include "tovk/files/program_document.h"

#include <cstdio>
#include <ctime>

namespace tovk {

ProgramDocument::ProgramDocument()
{
    resetToNewProgram(todayProgramDate());
}

std::string ProgramDocument::fileNamePart() const
{
    std::string name = fileName_.string();
    const auto cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

void ProgramDocument::setInfo(ProgramInfo info)
{
    if (info == info_) return;
    // Recorded before the attachment changes, so the step belongs to the old info. Equal info has
    // already returned and adds no step.
    program_.recordUndoStep();
    info_ = std::move(info);
    program_.setUndoAttachment(info_);
    setModified(true);
}

bool ProgramDocument::undo()
{
    if (!program_.undo()) return false;
    takeInfoFromUndo();
    return true;
}

bool ProgramDocument::redo()
{
    if (!program_.redo()) return false;
    takeInfoFromUndo();
    return true;
}

void ProgramDocument::takeInfoFromUndo()
{
    // The pointer form of any_cast gives null for an attachment of another type or none; info_
    // then stays.
    if (const auto* info = std::any_cast<ProgramInfo>(&program_.undoAttachment())) info_ = *info;
}

void ProgramDocument::resetToNewProgram(std::string date)
{
    program_.resetToNewProgram();
    fileName_ = std::string(kNewProgramFileName);
    info_ = ProgramInfo{};
    info_.date = std::move(date);
    program_.setUndoAttachment(info_);
    setModified(false);
}

std::string formatProgramDate(int day, int month, int year)
{
    char text[48];
    std::snprintf(text, sizeof text, "%2d.%d.%d", day, month, year);
    return text;
}

std::string todayProgramDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return formatProgramDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

} // namespace tovk
