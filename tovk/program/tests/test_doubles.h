/*
 * An in-memory clipboard for tests: content starts out absent, and clearing available makes reads
 * return nothing and writes fail without touching the stored text.
 */
#pragma once

#include "tovk/program/clipboard.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovk::test {

class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> content;
    bool available = true;

    std::optional<std::string> text() override { return available ? content : std::nullopt; }
    bool setText(std::string_view text) override
    {
        if (!available) return false;
        content = std::string(text);
        return true;
    }
};

} // namespace tovk::test
