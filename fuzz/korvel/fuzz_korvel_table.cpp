// korvel.tab from the input: reading, both lookups, appending up to the limit.
#include "korvel/compiler/instruction_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    korvel::InstructionTable table;
    table.load(bytes);
    if (table.loadedCount() > korvel::InstructionTable::kCapacity) __builtin_trap();
    for (std::size_t i = 1; i <= table.currentCount(); ++i) {
        const auto& entry = table.entry(i);
        if (entry.name.size() > 20 || entry.templ.size() > 20) __builtin_trap();
        // When several rows share a name, the command lookup must not land behind any of them and
        // the procedure lookup must not land before any. For a name in rows 2 and 5 that means at
        // most 2 and at least 5.
        if (table.findCommand(entry.name) > i || table.findProcedure(entry.name) < i) __builtin_trap();
    }
    // Runs until append() refuses, so the table has to be full by then. Empty input appends empty
    // names.
    while (table.append(bytes.substr(0, 25), bytes.substr(0, 25))) {}
    if (table.currentCount() != korvel::InstructionTable::kCapacity) __builtin_trap();
    table.resetToLoaded();
    return 0;
}
