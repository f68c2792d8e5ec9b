#pragma once

#include "tovk/device/message_box.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk::testing {

struct ShownMessage {
    std::string caption;
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
};

// Message boxes without a person: remembers every box it showed and answers
// from `answers` in order, OK once they have run out.
class RecordingMessages final : public MessageBoxes {
public:
    MessageAnswer show(std::string_view caption, std::string_view text, MessageIcon icon,
                       MessageButtons buttons) override;

    // The texts of the boxes shown, in order.
    std::vector<std::string> texts() const;

    std::vector<ShownMessage> shown;
    std::deque<MessageAnswer> answers;
    std::function<void()> onShow; // runs while the box is "open"
};

} // namespace tovk::testing
