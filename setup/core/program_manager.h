#pragma once

#include <string_view>

namespace setup {

// The conversation with the desktop's program manager: initiate (application
// and topic "PROGMAN"), one execute of a command string, terminate.
class ProgramManager {
public:
    virtual ~ProgramManager() = default;
    // False when no program manager answers.
    virtual bool initiate() = 0;
    // False when the commands could not be carried out.
    virtual bool execute(std::string_view commands) = 0;
    virtual void terminate() = 0;
};

} // namespace setup
