#pragma once

#include "korvel/textui/key_event.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Turns the characters a terminal sends (Unicode code points, as curses'
// get_wch gives them with its own key decoding off) into PC key events.
//
// Escape sequences are decoded here, not by curses, so that every one of
// them ends as one key or as nothing:
// - the cursor and editing keys in their normal (ESC [ A) and application
//   (ESC O A) forms, with xterm's modifier parameters (ESC [ 1 ; 5 D is
//   Ctrl-Left) and rxvt's (ESC [ 7 ^ is Ctrl-Home, ESC O d Ctrl-Left);
//   Find and Select (ESC [ 1 ~, ESC [ 4 ~, VT220) are Home and End;
// - the keypad in application mode (ESC O p ... ESC O y, ESC O M) as its
//   digits, operators and Enter;
// - the exact sequences the terminfo entry names (addSequence);
// - any other complete CSI or SS3 sequence is a key without meaning and is
//   swallowed, as is ESC followed at once by another character: a Meta
//   (Alt) key, which means nothing to the program;
// - the text between the bracketed-paste markers ESC [ 200 ~ and
//   ESC [ 201 ~ arrives as character keys marked with a paste number
//   (line breaks as Enter, Tab as Tab, other control characters dropped).
// An ESC stays pending until the next character tells what it starts; when
// none comes within the escape delay the caller calls flush() and a lone
// Esc results.
class KeyDecoder {
public:
    KeyDecoder() = default;

    // A sequence that the terminal's terminfo entry names for a key;
    // sequences that do not begin with ESC are ignored.
    void addSequence(std::string_view sequence, KeyEvent key);

    // The terminfo capability names of the keys the program knows, with
    // their keys.
    static const std::map<std::string_view, KeyEvent>& terminfoKeys();

    void feed(char32_t ch);
    // True while an escape sequence has begun and is not complete.
    bool pending() const { return state_ != State::Ground; }
    // The escape delay has passed without the rest: a lone ESC is the Esc
    // key, an unfinished sequence is dropped.
    void flush();

    std::optional<KeyEvent> next();
    bool hasKey() const { return !keys_.empty(); }

private:
    enum class State { Ground, Esc, EscEsc, Csi, Ss3, LinuxFunction, MouseBytes };

    void ground(char32_t ch);
    void finishCsi(char32_t final);
    void finishSs3(char32_t final);
    void emit(KeyEvent key);
    void emitCharacter(char32_t ch);
    bool takeTerminfo();
    // Ends the pending sequence: what follows is read as keys again.
    void backToGround();
    // The bytes of a complete CSI or SS3 sequence between its introducer and
    // its final byte.
    std::string parameterBytes() const;

    std::map<std::string, KeyEvent> sequences_;
    std::deque<KeyEvent> keys_;
    State state_ = State::Ground;
    std::string sequence_; // the pending sequence from its ESC on
    bool meta_ = false;    // the sequence began with ESC ESC (Alt with a key)
    int mouseBytesLeft_ = 0;
    bool inPaste_ = false;
    bool pasteAfterCr_ = false;
    std::uint8_t pasteNumber_ = 0;
};

} // namespace korvel
