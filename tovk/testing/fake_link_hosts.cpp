/*
 * Lets a test check order: a discard after the first recorded box leaves messagesAtDiscard at 1.
 */
#include "tovk/testing/fake_link_hosts.h"

#include "tovk/testing/recording_messages.h"

namespace tovk::testing {

void ScriptedHost::discardPendingKeys()
{
    ++discards;
    if (messages) {
        messagesAtDiscard = static_cast<int>(messages->shown.size());
    }
}

} // namespace tovk::testing
