#pragma once

#include "setup/core/messages.h"

namespace setup::ui {

// The installer's messages as message boxes: owned by the active window,
// caption "Setup", information icon, OK button.
class MessageBoxSink : public MessageSink {
public:
    void showMessage(std::string_view text) override;
};

} // namespace setup::ui
