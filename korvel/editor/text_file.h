#pragma once

#include "file/file.h"
#include "korvel/editor/text_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

using kubel::file::FileReadResult;

// The lines of a text file's bytes: lines end with CR LF, LF or a lone CR
// (a file from DOS, from Linux or from an old Mac), a line longer
// than 255 characters goes on as a further line, and everything from the
// first Ctrl-Z (26) on is ignored. A file that ends with a line end gives a
// last, empty line; an empty file gives none.
std::vector<std::string> splitTextBytes(std::string_view bytes);

// The bytes WriteTextFile writes: the lines separated by CR LF, the last one
// without a line end.
std::string joinTextLines(const TextLine* first);
std::string joinTextLines(const std::vector<std::string>& lines);

// Builds a list from the lines on `heap`. Stops early, keeping the lines
// made so far, when the heap reaches the memory-full condition or has no
// room for a line; `complete` tells whether every line was taken.
TextLine* buildTextList(TextHeap& heap, const std::vector<std::string>& lines, bool* complete = nullptr);

enum class ReadResult {
    Ok,
    NotOpen,
    Refused,    // not read at all (see the file problem); nothing was made
    Incomplete, // memory ran short: the lines read so far are in the list
};

// ReadTextFile: reads a text file into a new list (none for an empty file).
// `problem`, when given, says why a file was refused: a read error, not a
// regular file, larger than the read limit.
ReadResult readTextFile(const std::string& path, TextHeap& heap, TextLine*& lines, FileReadResult* problem = nullptr);

// WriteTextFile: writes the lines to `path`. The bytes go to a temporary
// file beside it that then replaces the old file, so a full disk or a
// failed write leaves the old file as it was (kubel::file::replaceFile).
// The result says why a write failed.
[[nodiscard]] kubel::file::FileWriteResult writeTextFile(const std::string& path, const TextLine* first);

// True when both names lead to the same file (or are the same name).
bool isSameFile(const std::string& a, const std::string& b);

// True when `path` opens for reading; never blocks (a FIFO opens at once).
bool fileOpensForReading(const std::string& path);

} // namespace korvel
