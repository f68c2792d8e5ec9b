#pragma once

#include <array>

namespace tovk {

class InterpreterHost;

inline constexpr int kMaxNesting = 100;

// The state of one program run. Depths count from 1 at the outermost open
// block; entry 0 of each array is unused, so the pass counter shown at
// depth 0 is always 0.
struct RunState {
    struct Decision {
        bool value = false;
        int indentation = 0;
    };

    int currentLine = 0;
    int lineCount = 0;
    int loopDepth = 0;
    std::array<int, kMaxNesting + 1> loopStack{};    // first body line of each open loop
    std::array<int, kMaxNesting + 1> passCounters{}; // pass counter of the loop at each depth
    int decisionDepth = 0;
    std::array<Decision, kMaxNesting + 1> decisions{};
    bool abort = false;
    bool programError = false; // a fault of the program was reported ("Sonst-Fehler...")
    InterpreterHost* host = nullptr;
};

} // namespace tovk
