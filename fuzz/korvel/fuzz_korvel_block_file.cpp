// A block file (^K R) or source read from the input: lines of at most 255
// characters without line ends or Ctrl-Z; written back and read again they
// are the same lines; on a small heap (its size from the first byte) the
// list is a prefix of them, and every byte goes back to the heap.
#include "korvel/editor/text_file.h"
#include "korvel/editor/text_store.h"
#include "korvel/textui/heap_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> lines = korvel::splitTextBytes(bytes);
    for (const std::string& line : lines)
        if (line.size() > 255 || line.find_first_of("\r\n\x1a") != std::string::npos) __builtin_trap();
    const std::string written = korvel::joinTextLines(lines);
    const bool oneEmptyLine = lines.size() == 1 && lines.front().empty(); // written as no byte at all
    if (!oneEmptyLine && korvel::splitTextBytes(written) != lines) __builtin_trap();

    korvel::TextHeap heap(std::size_t(data[0]) * 64);
    bool complete = false;
    korvel::TextLine* list = korvel::buildTextList(heap, lines, &complete);
    std::size_t n = 0;
    for (const korvel::TextLine* line = list; line; line = line->next, ++n)
        if (n >= lines.size() || line->text.text() != lines[n]) __builtin_trap();
    if (complete != (n == lines.size())) __builtin_trap();
    korvel::freeText(list);
    if (heap.used() != 0) __builtin_trap();
    return 0;
}
