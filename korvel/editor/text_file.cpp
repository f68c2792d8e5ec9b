/*
 * Converts between a file's bytes and the linked list of lines the editor works on. Reading takes
 * the whole file into memory, splits it into strings and copies these to the heap line by line;
 * writing joins the list into one string and hands it to replaceFile.
 */
#include "korvel/editor/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace korvel {

namespace {
constexpr char kCtrlZ = 26;
constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr std::size_t kMaxLine = 255;
constexpr int kMemoryLow = 1000; // largest free block below this: memory full
} // namespace

std::vector<std::string> splitTextBytes(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    bool first = true;
    for (;;) {
        if (pos >= bytes.size() || bytes[pos] == kCtrlZ) break;
        // A line end is consumed only when the next line begins, so "abc" with CR LF gives "abc"
        // and an empty line. The first line skips this, or a leading line end would lose its empty
        // line.
        if (!first && bytes[pos] == kCr) {
            ++pos;
            if (pos < bytes.size() && bytes[pos] == kLf) ++pos;
        } else if (!first && bytes[pos] == kLf) {
            ++pos;
        }
        std::string line;
        while (pos < bytes.size() && bytes[pos] != kCr && bytes[pos] != kLf && bytes[pos] != kCtrlZ &&
               line.size() < kMaxLine)
            line.push_back(bytes[pos++]);
        lines.push_back(std::move(line));
        first = false;
    }
    return lines;
}

// No list and a single empty line both give no bytes, so the latter reads back as no lines.
std::string joinTextLines(const TextLine* first)
{
    std::string bytes;
    for (const TextLine* line = first; line; line = line->next) {
        bytes.append(line->text.text());
        if (line->next) bytes.append("\r\n");
    }
    return bytes;
}

std::string joinTextLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) bytes.append("\r\n");
        bytes.append(lines[i]);
    }
    return bytes;
}

TextLine* buildTextList(TextHeap& heap, const std::vector<std::string>& lines, bool* complete)
{
    TextLine* first = nullptr;
    TextLine* last = nullptr;
    std::size_t made = 0;
    for (const std::string& text : lines) {
        // Checked before each line, so the text stops growing while the heap still has some room.
        if (heap.largestFreeBlock() < kMemoryLow) break;
        auto heapText = heap.newHeapString(text);
        // On success last moves on to the new line, which keeps the order; on failure the lines
        // made so far stay linked.
        if (!heapText || !insertLineAfter(std::move(*heapText), last)) break;
        if (!first) first = last;
        ++made;
    }
    if (complete) *complete = made == lines.size();
    return first;
}

bool isSameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    std::error_code error;
    // An error, such as a missing file, counts as different.
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool fileOpensForReading(const std::string& path)
{
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

ReadResult readTextFile(const std::string& path, TextHeap& heap, TextLine*& lines, FileReadResult* problem)
{
    // Whatever list the caller's pointer held is not freed here, so it needs another owner by now.
    lines = nullptr;
    std::string bytes;
    const FileReadResult read = kubel::file::readWholeFile(path, bytes);
    if (problem) *problem = read;
    if (read == FileReadResult::NotOpen) return ReadResult::NotOpen;
    if (read != FileReadResult::Ok) return ReadResult::Refused;
    bool complete = true;
    lines = buildTextList(heap, splitTextBytes(bytes), &complete);
    return complete ? ReadResult::Ok : ReadResult::Incomplete;
}

kubel::file::FileWriteResult writeTextFile(const std::string& path, const TextLine* first)
{
    return kubel::file::replaceFile(path, joinTextLines(first));
}

} // namespace korvel
