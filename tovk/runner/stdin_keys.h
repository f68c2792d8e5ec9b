#pragma once

#include <string>

namespace tovk {

// Key presses for "Tastendruck" from standard input. On a terminal the
// terminal is put into non-canonical mode without echo for the lifetime of
// this object (and restored even when the program is ended by a signal), so
// every key counts at once. Any other standard input (a pipe, a file)
// counts one line per key press.
class StdinKeys {
public:
    StdinKeys();
    ~StdinKeys();
    StdinKeys(const StdinKeys&) = delete;
    StdinKeys& operator=(const StdinKeys&) = delete;

    // True when a key was pressed (a line arrived) since the previous test.
    bool takeKeyPress();
    // Forgets keys typed so far on a terminal; lines of other input stay,
    // as they are the script of the run.
    void discard();

private:
    bool readAvailable(char& c);

    bool terminal_ = false;
    bool endOfInput_ = false;
    std::string partialLine_;
};

} // namespace tovk
