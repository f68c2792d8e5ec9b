#pragma once

#include "tovk/device/device_link.h"

namespace tovk::testing {

class RecordingMessages;

// A host where nobody types: Ctrl is never held, no keys wait.
class QuietHost final : public LinkHost {
public:
    bool isCtrlDown() override { return false; }
    void discardPendingKeys() override {}
};

// A host whose Ctrl key the test holds, and which counts how often the link
// dropped waiting keys and how many boxes `messages` had shown by the last.
class ScriptedHost final : public LinkHost {
public:
    bool isCtrlDown() override { return ctrlDown; }
    void discardPendingKeys() override;

    bool ctrlDown = false;
    int discards = 0;
    RecordingMessages* messages = nullptr;
    int messagesAtDiscard = -1;
};

} // namespace tovk::testing
