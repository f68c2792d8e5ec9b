#include "tovk/files/head_value.h"

namespace tovk {

std::string encodeHeadValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool atEdge = i == 0 || i + 1 == value.size();
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case ' ': out += atEdge ? "\\s" : " "; break;
        case '"': out += i == 0 ? "\\\"" : "\""; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string decodeHeadValue(std::string_view written)
{
    std::string out;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c != '\\' || i + 1 == written.size()) {
            out += c;
            continue;
        }
        switch (const char next = written[i + 1]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case '"': out += '"'; break;
        default:
            out += c;
            out += next;
            break;
        }
        ++i;
    }
    return out;
}

} // namespace tovk
