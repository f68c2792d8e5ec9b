#pragma once

#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/text_sink.h"

namespace korvel {

// The code image as a table of 16 cells per row, cells 0 to address
// counter − 1, each row labelled with its address divided by 16.
void writeHexView(const CodeImage& image, int addressCounter, TextSink& out);

} // namespace korvel
