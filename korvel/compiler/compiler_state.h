#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvel {

// Error codes of the compile run; 99 is the serial receive time-out, which
// shares the field.
namespace error {
constexpr int kNone = 0;
constexpr int kUnknownCommand = 1;
constexpr int kCommandMismatch = 2;
constexpr int kUnknownProcedure = 3;
constexpr int kTooManyLoops = 4;
constexpr int kNoLoopOpen = 5;
constexpr int kUnknownPseudoOp = 6;
constexpr int kBadValue = 7;
constexpr int kValueMissing = 8;
constexpr int kLoopStillOpen = 9;
constexpr int kNameExists = 10;
constexpr int kProgramTooLong = 11;
constexpr int kTooManyProcedures = 12;
constexpr int kLastCompileError = 12;
constexpr int kSerialTimeout = 99;
} // namespace error

// Message text of a compile error code (code page 437, ends with a blank);
// empty for a code outside the table.
std::string errorText(int code);

// The machine code of a compile run: 1025 cells, addresses 0 to 1024, each
// a two-character text as the template spelled it. Code fills the four
// pages of 256 cells (addresses 0 to 1023); the compiler never writes the
// cell beyond them.
struct CodeImage {
    static constexpr int kCells = 1025;
    // Code may fill addresses up to this one; storing beyond is error 11.
    static constexpr int kLastAddress = 1023;
    std::array<std::string, kCells> cells;

    // Cells hold "00" before anything is written, so that a download
    // before any HA sends a harmless jump.
    CodeImage() { cells.fill("00"); }
};

struct CompilerState {
    static constexpr int kStackDepth = 10;

    std::int16_t addressCounter = 0; // 0 until the first compile run
    int lineNumber = 1;
    int errorCode = error::kNone;
    std::uint8_t blockDepth = 0;
    std::array<std::int16_t, kStackDepth> loopStart{};
    std::array<std::int16_t, kStackDepth> forwardJump{};
    // Which forward jumps JZ recorded in this run and JE has not closed.
    std::array<bool, kStackDepth> forwardJumpOpen{};
    std::int16_t savedAddress = 0;
    std::string commandWord;
    std::string argumentWord;
    std::string errorMessage; // at most 45 characters
};

} // namespace korvel
