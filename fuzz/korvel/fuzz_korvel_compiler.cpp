// A table and a source from one input, split at the first zero byte (no zero:
// all of it is both). Compiles twice, as the workbench keeps its state from
// run to run, then lists the hex view and builds the binary.
#include "korvel/compiler/bin_image.h"
#include "korvel/compiler/compiler.h"
#include "korvel/compiler/hex_view.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string_view tableBytes = split == std::string_view::npos ? bytes : bytes.substr(0, split);
    const std::string_view source = split == std::string_view::npos ? bytes : bytes.substr(split + 1);

    korvel::InstructionTable table;
    table.load(tableBytes);
    korvel::CompilerState state;
    korvel::CodeImage image;
    korvel::NullTextSink listing;
    korvel::Compiler compiler(table, state, image, listing);
    for (int run = 0; run < 2; ++run) {
        compiler.compile(source);
        korvel::reportCompileError(state, listing);
        if (state.addressCounter < 2 || state.addressCounter > 1024) __builtin_trap();
        if (state.blockDepth >= korvel::CompilerState::kStackDepth) __builtin_trap();
        if (state.errorMessage.size() > 45) __builtin_trap();
        if (table.currentCount() > korvel::InstructionTable::kCapacity) __builtin_trap();
        if (state.errorCode < 0 || state.errorCode > korvel::error::kLastCompileError) __builtin_trap();
    }
    korvel::writeHexView(image, state.addressCounter, listing);
    if (korvel::binImageBytes(image, state.addressCounter).size() != std::size_t(state.addressCounter))
        __builtin_trap();
    return 0;
}
