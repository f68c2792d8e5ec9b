#pragma once

#include "tovk/program/clipboard.h"
#include "tovk/shell/message_box.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tovk::test {

class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> content;
    bool available = true;

    std::optional<std::string> text() override { return available ? content : std::nullopt; }
    bool setText(std::string_view text) override
    {
        if (!available)
            return false;
        content = std::string(text);
        return true;
    }
};

// Answers message boxes from a queue (Ok when empty) and records them.
class ScriptedMessages : public MessageBoxes {
public:
    struct Shown {
        std::string text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    std::deque<MessageAnswer> answers;
    std::vector<Shown> shown;

    MessageAnswer show(std::string_view caption, std::string_view text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        captions.emplace_back(caption);
        shown.push_back({std::string(text), icon, buttons});
        if (answers.empty())
            return MessageAnswer::Ok;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> captions;
};

} // namespace tovk::test
