/*
 * Each call to show keeps its own copy of the box, runs the hook, then takes the next queued
 * answer.
 */
#include "tovk/testing/recording_messages.h"

namespace tovk::testing {

MessageAnswer RecordingMessages::show(std::string_view caption, std::string_view text, MessageIcon icon,
                                      MessageButtons buttons)
{
    shown.push_back({std::string(caption), std::string(text), icon, buttons});
    if (onShow) {
        onShow();
    }
    // Looked at only after the hook has run, so onShow can still queue the answer for this very
    // box.
    if (answers.empty()) {
        return MessageAnswer::Ok;
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> RecordingMessages::texts() const
{
    std::vector<std::string> all;
    all.reserve(shown.size());
    for (const ShownMessage& message : shown) {
        all.push_back(message.text);
    }
    return all;
}

} // namespace tovk::testing
