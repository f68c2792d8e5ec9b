#pragma once

#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/instruction_table.h"
#include "korvel/compiler/text_sink.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Translates a Korvel source into the code image, one line at a time, and
// lists every line with its address and the bytes it stored.
class Compiler {
public:
    Compiler(InstructionTable& table, CompilerState& state, CodeImage& image, TextSink& listing)
        : table_(table), state_(state), image_(image), listing_(listing)
    {}

    // Called at every line end, after the line is compiled: the workbench
    // pauses the listing here when a key has been pressed.
    void setPauseCheck(std::function<void()> pauseCheck) { pauseCheck_ = std::move(pauseCheck); }

    // Resets the table and the state, then compiles `source` (the bytes of
    // the source file). Stops after the first line with an error.
    void compile(std::string_view source);

    // The table count is reset even when the source cannot be opened; the
    // rest of the state then stays as the previous run left it.
    void resetTable() { table_.resetToLoaded(); }

    void compileLine();
    // The text to store for a pseudo-operation token, or "**" for none.
    std::string expandPseudoOp(std::string_view token);

private:
    void resetState();
    void consumeByte(char c);
    void endLine();
    void listAddress();
    void storeByte(std::string_view text);
    void walkTemplate(std::string_view templ);

    int page() const { return state_.addressCounter >> 8; }
    int offset() const { return state_.addressCounter & 0xFF; }
    std::string hexText(int value);
    // The template of the procedure the argument names; none, with the
    // error set, when the table holds no such procedure.
    std::optional<std::string> procedureTemplate();

    std::string expandPR();
    std::string expandPD();
    std::string expandPA();
    std::string expandHX();
    std::string expandNN();
    std::string expandHS();
    std::string expandJS();
    std::string expandJZ();
    std::string expandJE();

    InstructionTable& table_;
    CompilerState& state_;
    CodeImage& image_;
    TextSink& listing_;
    std::function<void()> pauseCheck_;
    int wordState_ = 0;
};

// "Fehler <code> in Zeile <line> :<text>", cut to 45 characters, written at
// the listing's cursor and kept in the state's error message. Nothing when
// the error code is 0 or below.
void reportCompileError(CompilerState& state, TextSink& listing);

// Jump codes by page: JP and JS use the first set, HA and JE the second;
// the call codes are PD's. Empty for a page beyond the image.
std::string jumpCode(int page);
std::string jumpCodeHaJe(int page);
std::string callCode(int page);

} // namespace korvel
