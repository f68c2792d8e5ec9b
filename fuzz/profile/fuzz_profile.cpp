// Reads and writes arbitrary profile text. The input's first line names the
// section, key and value to use ("section<TAB>key<TAB>value"); the rest is the text.
#include "profile/profile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    std::string_view head = input.substr(0, newline);
    std::string_view body = newline == std::string_view::npos ? "" : input.substr(newline + 1);

    std::size_t tab1 = head.find('\t');
    std::string_view section = head.substr(0, tab1);
    std::string_view rest = tab1 == std::string_view::npos ? "" : head.substr(tab1 + 1);
    std::size_t tab2 = rest.find('\t');
    std::string_view key = rest.substr(0, tab2);
    std::string_view value = tab2 == std::string_view::npos ? "" : rest.substr(tab2 + 1);

    kubel::profile::ProfileText text{std::string(body)};
    (void)text.readString(section, key, "", 79);
    (void)text.readInt(section, key, 20);

    text.writeString(section, key, value);
    // A key with a plain name must read back after writing, with its value.
    auto plain = [](std::string_view s) {
        if (s.empty()) return false;
        for (unsigned char c : s)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        return true;
    };
    if (plain(section) && plain(key)) {
        if (!text.hasKey(section, key)) __builtin_trap();
        if (plain(value) && value.size() <= 255 && text.readString(section, key, "") != value) __builtin_trap();
    }
    return 0;
}
