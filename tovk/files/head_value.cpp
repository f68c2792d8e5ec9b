#include "tovk/files/head_value.h"

namespace tovk {

std::string headLineValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            continue; // CR LF is one line break: the LF writes it
        out += c == '\r' || c == '\n' ? kHeadLineBreak : c;
    }
    // A reader drops one pair of enclosing quotes; a value that has them
    // itself keeps them inside one more pair.
    const auto first = out.find_first_not_of(" \t");
    const auto last = out.find_last_not_of(" \t");
    if (first != std::string::npos && last > first && out[first] == '"' && out[last] == '"') out = '"' + out + '"';
    return out;
}

std::string descriptionFromHead(std::string_view written)
{
    std::string out;
    out.reserve(written.size());
    for (const char c : written) {
        if (c == kHeadLineBreak)
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

} // namespace tovk
