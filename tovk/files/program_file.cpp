#include "tovk/files/program_file.h"

#include "codepage/codepage.h"
#include "file/file.h"
#include "tovk/device/message_box.h"
#include "tovk/files/head_value.h"
#include "tovk/program/text_lines.h"

#include <algorithm>
#include <limits>
#include <system_error>

#ifndef KUBEL_TOVK_AUTHOR
// The build can define its own text beforehand; this one is the fallback.
#define KUBEL_TOVK_AUTHOR "Tovik"
#endif

namespace tovk {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kVersion = "1.10";

void appendLine(std::string& text, std::string_view line)
{
    text += line;
    text += kLineEnd;
}

// headLineValue turns line breaks into pilcrows and wraps a quoted value in a further pair of
// quotes, so one key stays one line and the reader gets the value back.
void appendKey(std::string& text, std::string_view key, std::string_view value)
{
    text += key;
    text += '=';
    text += headLineValue(value);
    text += kLineEnd;
}

} // namespace

namespace {

// "Delay" holds the 16-bit command time as a signed number.
std::uint16_t commandTimeOf(int written)
{
    if (written >= -32768 && written < 0) return static_cast<std::uint16_t>(written + 65536);
    if (written < 0) return 0;
    return static_cast<std::uint16_t>(std::min(written, 65535));
}

std::string cutTo(std::string value, std::size_t maxLength)
{
    if (value.size() > maxLength) value.resize(maxLength);
    return value;
}

} // namespace

std::string programFileText(const ProgramDocument& document, const std::filesystem::path& absolutePath)
{
    const auto& info = document.info();
    std::string text;
    appendLine(text, std::string("[").append(kProgramSection).append("]"));
    // The path is never read back, so it is written as it is (a Windows
    // path keeps its single backslashes); only a line break, possible in
    // a file name, must not split the head.
    std::string path = kubel::codepage::utf8ToWindows1252(absolutePath.string());
    for (char& c : path)
        if (c == '\r' || c == '\n') c = ' ';
    appendLine(text, "Datei=" + path);
    appendKey(text, "Name", info.name);
    appendKey(text, "Datum", info.date);
    appendKey(text, "Klasse", info.type);
    appendKey(text, "Info", info.description);
    appendKey(text, "Delay", std::to_string(static_cast<std::int16_t>(info.commandTime)));
    appendKey(text, "Version", kVersion);
    appendKey(text, "Autor", KUBEL_TOVK_AUTHOR);
    appendKey(text, "Line", std::to_string(kHeadLines));
    for (auto line : document.program().lines()) {
        // A line break inside a line would shift every line behind it.
        for (char& c : line)
            if (c == '\n') c = ' ';
        appendLine(text, line);
    }
    return text;
}

ProgramFileContent parseProgramFile(std::string_view bytes)
{
    // Windows-1252 text, taken byte for byte: bytes that would also read as
    // UTF-8 ("\xC3\xA4", Windows-1252 "Ã¤") are what the user wrote.
    const auto lines = linesOfText(bytes);
    const std::size_t headCount = std::min<std::size_t>(kHeadLines, lines.size());
    const std::vector<std::string_view> head(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(headCount));
    const auto headString = [&head](std::string_view key) {
        return findHeadValue(head, kProgramSection, key).value_or("");
    };
    const auto delay = findHeadValue(head, kProgramSection, "Delay");

    ProgramFileContent content;
    content.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(headCount), lines.end());
    content.info.name = cutTo(headString("Name"), kMaxInfoFieldLength);
    content.info.date = cutTo(headString("Datum"), kMaxInfoFieldLength);
    content.info.type = cutTo(headString("Klasse"), kMaxInfoFieldLength);
    content.info.description = cutTo(descriptionFromHead(headString("Info")), kMaxDescriptionLength);
    content.info.commandTime = commandTimeOf(delay ? headNumber(*delay) : kDefaultCommandTime);
    return content;
}

bool saveProgram(ProgramDocument& document, const std::filesystem::path& path, MessageBoxes& messages)
{
    std::error_code ec;
    const auto absolutePath = std::filesystem::absolute(path, ec);
    if (ec || path.empty()) return false;
    // A read-only file, a device or a FIFO is never replaced: no question,
    // only the failure.
    if (kubel::file::replaceableProblem(absolutePath) != kubel::file::FileWriteResult::Ok) return false;
    if (std::filesystem::exists(absolutePath, ec)) {
        const std::string text = "Datei " + kubel::codepage::windows1252UpperUtf8(absolutePath.filename().string()) +
                                 "\nexistiert bereits.\n\nÜberschreiben?";
        if (messages.show(kTovikCaption, text, MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Ok)
            return false;
    }
    if (!kubel::file::writeFileReplacing(absolutePath, programFileText(document, absolutePath))) return false;
    document.setFileName(absolutePath);
    document.setModified(false);
    return true;
}

bool openProgram(ProgramDocument& document, const std::filesystem::path& path)
{
    std::string bytes;
    if (kubel::file::readWholeFile(path.string(), bytes, std::size_t(kMaxProgramFileBytes)) !=
        kubel::file::FileReadResult::Ok)
        return false;
    // Parsing works on a separate value, and the document is first touched after reading has
    // succeeded.
    auto content = parseProgramFile(bytes);
    std::error_code ec;
    auto absolutePath = std::filesystem::absolute(path, ec);
    document.program().replaceAll(std::move(content.lines));
    document.setFileName(ec ? path : absolutePath);
    document.replaceInfo(std::move(content.info));
    // Comes last, so that none of the replacing calls above can leave a freshly opened document
    // marked as modified.
    document.setModified(false);
    return true;
}

} // namespace tovk
