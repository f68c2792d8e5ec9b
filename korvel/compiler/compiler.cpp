/*
 * Compiles a source in one pass. Bytes are gathered into a command and an argument word; at a line
 * end the command's template is looked up and walked two characters at a time, hex pairs going
 * straight into the image and pseudo-operations being expanded first. The steps share the state's
 * address counter and error code, and the first line that leaves an error ends the run. Jumps
 * whose target comes later are filled in by HA and JE, in cells already passed.
 */
#include "korvel/compiler/compiler.h"

#include "korvel/compiler/cp437_text.h"
#include "korvel/compiler/hex_text.h"
#include "korvel/compiler/value_parser.h"

#include <algorithm>
#include <cstdint>

namespace korvel {

namespace {
constexpr std::size_t kWordLength = 20;
constexpr std::size_t kErrorMessageLength = 45;
constexpr const char* kNoStore = "**";

std::string pageCode(int page, const char* const (&codes)[4])
{
    return (page >= 0 && page < 4) ? codes[page] : "";
}

// Tokens above "FF" in character-code order are pseudo-operations.
bool isPseudoOp(std::string_view token)
{
    // F4 and the marker ** sort below FF, HH and XX above it. Lower-case hex such as a4 would sort
    // above too, so templates must spell hex in capitals.
    return std::string_view(token) > std::string_view("FF");
}

// The two-character tokens of a template; a single character at an odd end
// is a token of its own.
template <typename F>
void forEachToken(std::string_view templ, F&& f)
{
    for (std::size_t p = 0; p < templ.size(); p += 2) f(templ.substr(p, 2));
}
} // namespace

std::string jumpCode(int page)
{
    static const char* const codes[4] = {"84", "A4", "C4", "E4"};
    return pageCode(page, codes);
}

std::string jumpCodeHaJe(int page)
{
    static const char* const codes[4] = {"84", "A4", "C4", "F4"};
    return pageCode(page, codes);
}

std::string callCode(int page)
{
    static const char* const codes[4] = {"94", "B4", "D4", "F4"};
    return pageCode(page, codes);
}

std::string errorText(int code)
{
    switch (code) {
    case error::kUnknownCommand: return "Befehl unbekannt ";
    case error::kCommandMismatch: return "Befehl pa\xE1t nicht ";
    case error::kUnknownProcedure: return "Prozedur unbekannt ";
    case error::kTooManyLoops: return "zu viele Schleifen ";
    case error::kNoLoopOpen:
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // f of the next part is one.
        return "keine Schleife ge\x94"
               "ffnet ";
    case error::kUnknownPseudoOp: return "Befehl unbekannt ";
    case error::kBadValue: return "Unerlaubter Wert ";
    case error::kValueMissing: return "Wert fehlt ";
    case error::kLoopStillOpen:
        return "Schleife noch ge\x94"
               "ffnet ";
    case error::kNameExists: return "Name existiert bereits ";
    case error::kProgramTooLong: return "Programm zu lang ";
    case error::kTooManyProcedures: return "zu viele Prozeduren ";
    default: return "";
    }
}

void reportCompileError(CompilerState& state, TextSink& listing)
{
    if (state.errorCode <= 0) return;
    std::string message = "Fehler " + std::to_string(state.errorCode) + " in Zeile " +
                          std::to_string(state.lineNumber) + " :" + errorText(state.errorCode);
    if (message.size() > kErrorMessageLength) message.resize(kErrorMessageLength);
    state.errorMessage = message;
    listing.write(message);
}

std::string Compiler::hexText(int value)
{
    return korvel::hexText(value, state_.errorCode);
}

void Compiler::resetState()
{
    state_.blockDepth = 0;
    // Cells 0 and 1 are left for the jump that HA writes.
    state_.addressCounter = 2;
    state_.lineNumber = 1;
    state_.errorCode = error::kNone;
    state_.commandWord.clear();
    state_.argumentWord.clear();
    // Keeps a JE of this run from closing a JZ of the run before.
    state_.forwardJumpOpen.fill(false);
    wordState_ = 0;
}

void Compiler::compile(std::string_view source)
{
    resetTable();
    resetState();
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        consumeByte(c);
        // CR, LF or CR LF end a line (sources come from DOS and Linux); the
        // LF of a CR LF is a line end only as the source's last byte.
        const bool lineEnd = c == '\r' || (c == '\n' && (i == 0 || source[i - 1] != '\r'));
        if (lineEnd || i + 1 == source.size()) {
            endLine();
            if (state_.errorCode != error::kNone) break;
        }
    }
}

// wordState_ is 0 before the command, 1 in it, 2 after its blank, 3 in the argument and 4 behind
// it, where the rest of the line is only listed. Thus "mov a,5 note" gives MOV and A,5. The steps
// to 1 and 3 come before the appends, or each word would lose its first character.
void Compiler::consumeByte(char c)
{
    if (static_cast<unsigned char>(c) > 20) listing_.write(std::string_view(&c, 1));
    const bool visible = isVisible(c);
    if (wordState_ == 0 && visible) wordState_ = 1;
    if (wordState_ == 1 && visible) appendLimited(state_.commandWord, c, kWordLength);
    if (wordState_ == 1 && c == ' ') wordState_ = 2;
    if (wordState_ == 2 && visible) wordState_ = 3;
    if (wordState_ == 3 && visible) appendLimited(state_.argumentWord, c, kWordLength);
    if (wordState_ == 3 && c == ' ') wordState_ = 4;
}

// The address is listed before compiling, as the line's start. The line number moves on only
// without an error, so that reportCompileError names the failing line.
void Compiler::endLine()
{
    wordState_ = 0;
    listAddress();
    if (state_.errorCode == error::kNone) compileLine();
    if (state_.errorCode == error::kNone) ++state_.lineNumber;
    if (pauseCheck_) pauseCheck_();
    listing_.lineBreak();
    state_.commandWord.clear();
    state_.argumentWord.clear();
}

void Compiler::listAddress()
{
    listing_.moveToColumn(40);
    std::string text = page() > 0 ? std::to_string(page()) : " ";
    // The address is listed even when it is beyond any byte value; the
    // offset always fits.
    int unused = 0;
    text += korvel::hexText(offset(), unused);
    text += "     ";
    listing_.write(text);
}

void Compiler::storeByte(std::string_view text)
{
    if (state_.addressCounter > CodeImage::kLastAddress) {
        state_.errorCode = error::kProgramTooLong;
        return;
    }
    image_.cells[state_.addressCounter] = std::string(text);
    listing_.write(text);
    ++state_.addressCounter;
}

// Before any line, even an empty one, an offset of F0 or more is filled with 00 up to the next
// page: from 1F3, thirteen cells lead to 200. The fill ends at 1024 at the latest, where the
// offset is 0 again.
void Compiler::compileLine()
{
    while (offset() > 0xEF) storeByte("00");
    const std::string& command = state_.commandWord;
    if (!command.empty() && command[0] != ';') {
        // 0 means not found. The template is walked as a copy, since PD may append to the table
        // during the walk.
        const std::size_t number = table_.findCommand(command);
        if (number == 0)
            state_.errorCode = error::kUnknownCommand;
        else
            walkTemplate(std::string(table_.entry(number).templ));
    }
    state_.commandWord.clear();
    state_.argumentWord.clear();
}

// Operations that store their own bytes, or none, return the marker ** so that nothing is added
// here. An error does not stop the walk; a later token's error replaces the code.
void Compiler::walkTemplate(std::string_view templ)
{
    forEachToken(templ, [&](std::string_view token) {
        std::string text(token);
        if (isPseudoOp(token)) text = expandPseudoOp(token);
        if (text != kNoStore) storeByte(text);
    });
}

std::string Compiler::expandPseudoOp(std::string_view token)
{
    const std::string& arg = state_.argumentWord;
    if (token == "XX") {
        if (arg.empty()) {
            state_.errorCode = error::kValueMissing;
            return kNoStore;
        }
        return hexText(parseValue(arg, state_.errorCode));
    }
    if (token == "RR") {
        const std::int64_t v = parseInteger(arg).value_or(0);
        // The bound keeps the narrowing to int and the added 32 from overflowing. Argument 5 gives
        // 37, hex 25; an unreadable one counts as 0.
        const std::int64_t bound = std::int64_t(1) << 30;
        return hexText(int(std::clamp<std::int64_t>(v, -bound, bound)) + 32);
    }
    if (token == "HH") {
        state_.savedAddress = state_.addressCounter;
        return kNoStore;
    }
    if (token == "SS") return hexText(state_.savedAddress & 0xFF);
    if (token == "PR") return expandPR();
    if (token == "PD") return expandPD();
    if (token == "PA") return expandPA();
    if (token == "HX") return expandHX();
    if (token == "JP") return jumpCode(page());
    if (token == "NN") return expandNN();
    if (token == "HS") return expandHS();
    if (token == "JS") return expandJS();
    // Counted from the cell that takes this byte: at 10 hex it gives 13, two cells beyond the next
    // one's start.
    if (token == "J3") return hexText((state_.addressCounter + 3) & 0xFF);
    if (token == "JZ") return expandJZ();
    if (token == "JE") return expandJE();
    if (token == "SO") {
        if (state_.blockDepth > 0) state_.errorCode = error::kLoopStillOpen;
        return kNoStore;
    }
    // Puts a jump to the current address into the first two cells: at 123 hex they become A4 and
    // 23. The counter does not move, and a later HA replaces the jump.
    if (token == "HA") {
        image_.cells[0] = jumpCodeHaJe(page());
        image_.cells[1] = hexText(offset());
        return kNoStore;
    }
    // A template spelling an operation this compiler does not know.
    state_.errorCode = error::kUnknownPseudoOp;
    return kNoStore;
}

std::optional<std::string> Compiler::procedureTemplate()
{
    const std::size_t number = table_.findProcedure(state_.argumentWord);
    if (number == 0) {
        state_.errorCode = error::kUnknownProcedure;
        return std::nullopt;
    }
    return table_.entry(number).templ;
}

// Copies the named procedure's bytes in at the current address. PA is passed over because the
// argument here is the procedure's name, not a value for it.
std::string Compiler::expandPR()
{
    const auto templ = procedureTemplate();
    if (!templ) return kNoStore;
    forEachToken(*templ, [&](std::string_view token) {
        if (token == "PA") return;
        if (isPseudoOp(token)) state_.errorCode = error::kCommandMismatch;
        storeByte(token);
    });
    return kNoStore;
}

// Makes the name a command that calls the current address: at 123 hex its template is PAB423, an
// optional value followed by the call.
std::string Compiler::expandPD()
{
    const std::string& name = state_.argumentWord;
    if (table_.findCommand(name) != 0) state_.errorCode = error::kNameExists;
    const std::string templ = "PA" + callCode(page()) + hexText(offset());
    if (!table_.append(name, templ)) state_.errorCode = error::kTooManyProcedures;
    return kNoStore;
}

std::string Compiler::expandPA()
{
    const std::string& arg = state_.argumentWord;
    if (arg.empty()) return kNoStore;
    const char c = arg[0];
    // Only the first character decides, so an argument starting with A to F is taken as a value.
    // Any other stores nothing, and the call goes out without one.
    const bool startsValue = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'o' ||
                             c == 'O' || c == 'i' || c == 'I';
    if (!startsValue) return kNoStore;
    const int value = parseValue(arg, state_.errorCode);
    storeByte("23");
    storeByte(hexText(value));
    return kNoStore;
}

// Stores the argument's digits in pairs, passing over commas before a pair: 12,34F stores 12 and
// 34 and drops the F. With words cut at 20 characters, a line holds at most ten bytes.
std::string Compiler::expandHX()
{
    const std::string& arg = state_.argumentWord;
    std::size_t p = 0;
    while (p + 1 < arg.size()) {
        while (p < arg.size() && arg[p] == ',') ++p;
        if (p + 1 >= arg.size()) break; // a single character left over
        const std::string_view pair = std::string_view(arg).substr(p, 2);
        p += 2;
        storeByte(hexText(parseHexText(pair, state_.errorCode)));
    }
    return kNoStore;
}

// Gives the low byte of the address behind the named procedure's bytes when they follow this cell.
// At 10 hex with template PA9423 the count is 2 and the result 13; the leading PA is not counted,
// as PR stores nothing for it.
std::string Compiler::expandNN()
{
    const auto templ = procedureTemplate();
    if (!templ) return kNoStore;
    int count = 0;
    bool first = true;
    bool firstIsPA = false;
    forEachToken(*templ, [&](std::string_view token) {
        if (first) firstIsPA = token == "PA";
        first = false;
        if (isPseudoOp(token) && token != "PA") state_.errorCode = error::kCommandMismatch;
        ++count;
    });
    if (firstIsPA) --count;
    return hexText((state_.addressCounter + count + 1) & 0xFF);
}

std::string Compiler::expandHS()
{
    int depth = state_.blockDepth + 1;
    if (depth > 8) state_.errorCode = error::kTooManyLoops;
    // Several HS in one line could climb past the stacks; they stop at the top.
    if (depth >= CompilerState::kStackDepth) depth = CompilerState::kStackDepth - 1;
    state_.blockDepth = std::uint8_t(depth);
    state_.loopStart[depth] = state_.addressCounter;
    // A JZ left open by an earlier loop at this depth must not be closed by this one's JE.
    state_.forwardJumpOpen[depth] = false;
    return kNoStore;
}

std::string Compiler::expandJS()
{
    // Without an open loop the jump still goes out, to the start kept at
    // depth 0 (never set by HS, so 0): the line lists what it stored.
    if (state_.blockDepth < 1) state_.errorCode = error::kNoLoopOpen;
    const int start = state_.loopStart[state_.blockDepth];
    storeByte(jumpCode(start >> 8));
    storeByte(hexText(start & 0xFF));
    return kNoStore;
}

// Remembers the cell just stored, so the template must put two cells for the jump before JZ. With
// the counter at 12 hex, JE later writes the offset to 11 and the jump code to 10.
std::string Compiler::expandJZ()
{
    state_.forwardJump[state_.blockDepth] = std::int16_t(state_.addressCounter - 1);
    state_.forwardJumpOpen[state_.blockDepth] = true;
    return kNoStore;
}

std::string Compiler::expandJE()
{
    const int depth = state_.blockDepth;
    if (!state_.forwardJumpOpen[depth]) {
        // Nothing to close: an end of a decision without its beginning.
        state_.errorCode = error::kNoLoopOpen;
        return kNoStore;
    }
    const int target = state_.forwardJump[depth];
    const std::string offsetText = hexText(offset());
    // Written directly, as the cell lies behind the counter and storeByte would append instead.
    image_.cells[target] = offsetText;
    listing_.write("  00:" + offsetText);
    if (target >= 1) image_.cells[target - 1] = jumpCodeHaJe(page());
    state_.forwardJumpOpen[depth] = false;
    // JE, not JS, leaves the loop level, and SO checks that depth. The test keeps the unsigned
    // depth from wrapping below 0 for a decision outside any loop.
    if (state_.blockDepth > 0) --state_.blockDepth;
    return kNoStore;
}

} // namespace korvel
