#pragma once

#include "tovk/files/program_document.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tovk {

class MessageBoxes;

// Tovik program files (.TVK), Windows-1252 text with CR LF line ends:
//
//   [Tovik]
//   Datei=<full path of the file>
//   Name=<name>
//   Datum=<date>
//   Klasse=<type>
//   Info=<description, each line break written as ¶ (0xB6)>
//   Delay=<command time, the 16-bit value as signed decimal>
//   Version=1.10
//   Autor=<fixed author text of the build>
//   Line=10
//   PROGRAMM
//   ...                  the program lines byte for byte
//   ENDE.
//
// The head is always these ten lines, and the reader always skips ten
// lines, whatever they hold; it looks the head values up by key in
// section "Tovik" among them (a file whose first line is no section
// header therefore opens with the info's defaults) and takes every later
// line as a program line. Every value is written and read byte for byte,
// blanks at its ends and backslashes included (no escape sequences), so
// "Datum= 5.1.2026" opens as " 5.1.2026"; only a line break, which would
// split the head, is written as the pilcrow ¶ (Windows-1252 byte 0xB6),
// which the description (Info) reads back as a line break (CR LF). See
// head_value.h. The bytes are never converted: a .TVK file is
// Windows-1252, also where its bytes happen to form UTF-8.

inline constexpr std::string_view kProgramSection = "Tovik";
inline constexpr int kHeadLines = 10;

// The bytes Save writes for `document` stored at `absolutePath`.
std::string programFileText(const ProgramDocument& document, const std::filesystem::path& absolutePath);

struct ProgramFileContent {
    ProgramLines lines;
    ProgramInfo info;
};

// Reads file bytes; never fails: any bytes give some lines.
ProgramFileContent parseProgramFile(std::string_view bytes);

// Save: asks before overwriting ("Datei %s\nexistiert bereits.\n\n
// Überschreiben?"), but fails at once on a file without write permission;
// writes a temporary file beside the target and renames it over the
// target, so a failed write leaves the old file as it was. On
// success the document takes the absolute path and its modified flag is
// cleared. False when refused or failed (no message for a failure).
[[nodiscard]] bool saveProgram(ProgramDocument& document, const std::filesystem::path& path, MessageBoxes& messages);

// Open: replaces the document's program and info by the file's. A file that
// cannot be read changes nothing (false, no message).
[[nodiscard]] bool openProgram(ProgramDocument& document, const std::filesystem::path& path);

// Files above this size are no Tovik programs and are not read.
inline constexpr std::uintmax_t kMaxProgramFileBytes = 64u * 1024u * 1024u;

} // namespace tovk
