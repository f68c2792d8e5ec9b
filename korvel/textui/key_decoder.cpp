#include "korvel/textui/key_decoder.h"

#include "codepage/codepage.h"

#include <vector>

namespace korvel {

namespace {

constexpr char32_t kEscChar = 27;
// A sequence longer than this is no key: it is dropped, and what follows
// is read as keys again.
constexpr std::size_t kMaxSequence = 32;
constexpr int kNoParameter = -1;

// Scan codes of the letter keys, a to z.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

std::optional<KeyEvent> characterKey(char32_t ch)
{
    switch (ch) {
    case 0: return KeyEvent{0, 0x03}; // Ctrl-@, as the BIOS gives it
    case 8:
    case 127: return backspaceKey();
    case 9: return KeyEvent{9, scan::kTab};
    case 13: return enterKey();
    case 27: return escKey();
    default: break;
    }
    if (ch >= 1 && ch <= 26) return KeyEvent{static_cast<std::uint8_t>(ch), kLetterScan[ch - 1]};
    if (ch >= 'a' && ch <= 'z') return KeyEvent{static_cast<std::uint8_t>(ch), kLetterScan[ch - 'a']};
    if (ch >= 'A' && ch <= 'Z') return KeyEvent{static_cast<std::uint8_t>(ch), kLetterScan[ch - 'A']};
    if (ch < 128) return charKey(static_cast<std::uint8_t>(ch));
    auto byte = kubel::codepage::unicodeToCp437(ch);
    if (!byte) return std::nullopt;
    return charKey(*byte);
}

// The Ctrl form of a cursor or editing key; 0 when it has none.
std::uint8_t ctrlForm(std::uint8_t scanCode)
{
    switch (scanCode) {
    case scan::kLeft: return scan::kCtrlLeft;
    case scan::kRight: return scan::kCtrlRight;
    case scan::kUp: return scan::kCtrlUp;
    case scan::kDown: return scan::kCtrlDown;
    case scan::kHome: return scan::kCtrlHome;
    case scan::kEnd: return scan::kCtrlEnd;
    case scan::kPageUp: return scan::kCtrlPageUp;
    case scan::kPageDown: return scan::kCtrlPageDown;
    case scan::kInsert: return scan::kCtrlInsert;
    case scan::kDelete: return scan::kCtrlDelete;
    default: return 0;
    }
}

// The key of ESC [ n ~ (VT220 and its followers); 0 for none.
std::uint8_t tildeKey(int n)
{
    switch (n) {
    case 1: return scan::kHome; // Find on a VT220 keyboard
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 4: return scan::kEnd; // Select
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 7: return scan::kHome;
    case 8: return scan::kEnd;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<std::uint8_t>(scan::kF1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<std::uint8_t>(scan::kF1 + 5 + n - 17);
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: return 0;
    }
}

// The key of a final letter in ESC [ or ESC O: the cursor keys and the
// Home/End pair; 0 for none.
std::uint8_t letterKey(char32_t final)
{
    switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    default: return 0;
    }
}

// The parameters of a CSI or SS3 sequence ("1;5" gives 1 and 5); empty
// for a private or malformed one.
std::vector<int> parameters(std::string_view text, bool& privateForm)
{
    std::vector<int> values;
    privateForm = false;
    int value = kNoParameter;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value == kNoParameter ? 0 : value) * 10 + (c - '0');
            if (value > 9999) value = 9999;
        } else if (c == ';') {
            values.push_back(value);
            value = kNoParameter;
        } else {
            privateForm = true; // '?', '<', '=', '>' or an intermediate
        }
    }
    values.push_back(value);
    return values;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
struct Modifiers {
    bool ctrl = false;
    bool meta = false;
};
Modifiers modifiersOf(int parameter)
{
    if (parameter == kNoParameter || parameter < 2) return {};
    const int bits = parameter - 1;
    return {(bits & 4) != 0, (bits & 10) != 0};
}

std::optional<char> applicationKeypadChar(char32_t final)
{
    if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
    switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return std::nullopt;
    }
}

} // namespace

const std::map<std::string_view, KeyEvent>& KeyDecoder::terminfoKeys()
{
    static const std::map<std::string_view, KeyEvent> keys = {
        {"kcuu1", extendedKey(scan::kUp)},         {"kcud1", extendedKey(scan::kDown)},
        {"kcub1", extendedKey(scan::kLeft)},       {"kcuf1", extendedKey(scan::kRight)},
        {"khome", extendedKey(scan::kHome)},       {"kend", extendedKey(scan::kEnd)},
        {"kfnd", extendedKey(scan::kHome)},        {"kslt", extendedKey(scan::kEnd)},
        {"ka1", extendedKey(scan::kHome)},         {"kc1", extendedKey(scan::kEnd)},
        {"kpp", extendedKey(scan::kPageUp)},       {"knp", extendedKey(scan::kPageDown)},
        {"ka3", extendedKey(scan::kPageUp)},       {"kc3", extendedKey(scan::kPageDown)},
        {"kich1", extendedKey(scan::kInsert)},     {"kdch1", extendedKey(scan::kDelete)},
        {"kcbt", KeyEvent{9, scan::kTab}},         {"kent", enterKey()},
        {"kLFT5", extendedKey(scan::kCtrlLeft)},   {"kRIT5", extendedKey(scan::kCtrlRight)},
        {"kUP5", extendedKey(scan::kCtrlUp)},      {"kDN5", extendedKey(scan::kCtrlDown)},
        {"kHOM5", extendedKey(scan::kCtrlHome)},   {"kEND5", extendedKey(scan::kCtrlEnd)},
        {"kPRV5", extendedKey(scan::kCtrlPageUp)}, {"kNXT5", extendedKey(scan::kCtrlPageDown)},
        {"kIC5", extendedKey(scan::kCtrlInsert)},  {"kDC5", extendedKey(scan::kCtrlDelete)},
        {"kf1", extendedKey(scan::kF1)},           {"kf2", extendedKey(scan::kF1 + 1)},
        {"kf3", extendedKey(scan::kF1 + 2)},       {"kf4", extendedKey(scan::kF1 + 3)},
        {"kf5", extendedKey(scan::kF1 + 4)},       {"kf6", extendedKey(scan::kF1 + 5)},
        {"kf7", extendedKey(scan::kF1 + 6)},       {"kf8", extendedKey(scan::kF1 + 7)},
        {"kf9", extendedKey(scan::kF1 + 8)},       {"kf10", extendedKey(scan::kF10)},
        {"kf11", extendedKey(scan::kF11)},         {"kf12", extendedKey(scan::kF12)},
    };
    return keys;
}

void KeyDecoder::addSequence(std::string_view sequence, KeyEvent key)
{
    if (sequence.size() >= 2 && sequence[0] == '\033') sequences_[std::string(sequence)] = key;
}

std::optional<KeyEvent> KeyDecoder::next()
{
    if (keys_.empty()) return std::nullopt;
    KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::emit(KeyEvent key)
{
    if (meta_) return; // Alt with a key: no meaning
    if (inPaste_) key.paste = pasteNumber_;
    keys_.push_back(key);
}

void KeyDecoder::emitCharacter(char32_t ch)
{
    if (inPaste_) {
        // A line break is CR, LF or CR LF; other control characters would
        // act as commands and are left out.
        const bool afterCr = pasteAfterCr_;
        pasteAfterCr_ = ch == 13;
        if (ch == 13 || (ch == 10 && !afterCr)) {
            emit(enterKey());
            return;
        }
        if (ch == 10) return;
        if (ch != 9 && (ch < 32 || ch == 127)) return;
    }
    if (auto key = characterKey(ch)) emit(*key);
}

void KeyDecoder::feed(char32_t ch)
{
    if (state_ != State::Ground) sequence_.push_back(ch < 128 ? static_cast<char>(ch) : '?');
    switch (state_) {
    case State::Ground: ground(ch); return;
    case State::Esc:
        if (ch == '[') {
            state_ = State::Csi;
        } else if (ch == 'O') {
            state_ = State::Ss3;
        } else if (ch == kEscChar) {
            state_ = State::EscEsc;
        } else {
            backToGround(); // Meta with a character: swallowed
        }
        return;
    case State::EscEsc:
        if (ch == '[' || ch == 'O') {
            meta_ = true;
            state_ = ch == '[' ? State::Csi : State::Ss3;
            return;
        }
        // Two Esc presses in a row; a third ESC may begin a sequence.
        backToGround();
        emit(escKey());
        feed(kEscChar);
        feed(ch);
        return;
    case State::Csi:
        if (sequence_ == "\033[[" || (meta_ && sequence_ == "\033\033[[")) {
            state_ = State::LinuxFunction;
            return;
        }
        if (ch >= 0x30 && ch <= 0x3F) break;              // parameter bytes
        if (ch >= 0x20 && ch <= 0x2F && ch != '$') break; // intermediate bytes; rxvt ends its Shift forms with '$'
        if (ch < 0x20 || ch > 0x7E) {
            // A control character breaks the sequence off; it counts itself.
            backToGround();
            ground(ch);
            return;
        }
        finishCsi(ch);
        return;
    case State::Ss3:
        if ((ch >= '0' && ch <= '9') || ch == ';') break;
        finishSs3(ch);
        return;
    case State::LinuxFunction:
        // The Linux console's F1 ... F5: ESC [ [ A ... ESC [ [ E.
        if (ch >= 'A' && ch <= 'E') emit(extendedKey(static_cast<std::uint8_t>(scan::kF1 + (ch - 'A'))));
        backToGround();
        return;
    case State::MouseBytes:
        if (--mouseBytesLeft_ <= 0) backToGround();
        return;
    }
    if (sequence_.size() > kMaxSequence) backToGround();
}

void KeyDecoder::ground(char32_t ch)
{
    if (ch == kEscChar) {
        state_ = State::Esc;
        sequence_.assign(1, '\033');
        meta_ = false;
        return;
    }
    emitCharacter(ch);
}

void KeyDecoder::backToGround()
{
    state_ = State::Ground;
    sequence_.clear();
    meta_ = false;
}

std::string KeyDecoder::parameterBytes() const
{
    const std::size_t introducer = meta_ ? 3 : 2; // ESC [ or ESC O, after a second ESC for Alt
    return sequence_.substr(introducer, sequence_.size() - introducer - 1);
}

bool KeyDecoder::takeTerminfo()
{
    auto it = sequences_.find(meta_ ? sequence_.substr(1) : sequence_);
    if (it == sequences_.end()) return false;
    emit(it->second);
    return true;
}

void KeyDecoder::finishCsi(char32_t final)
{
    const std::string body = parameterBytes();
    const std::string whole = sequence_;
    state_ = State::Ground;
    bool privateForm = false;
    const std::vector<int> params = parameters(body, privateForm);
    const int first = params[0];
    const Modifiers mods = modifiersOf(params.size() > 1 ? params[1] : kNoParameter);

    if (!privateForm && params.size() == 1 && (first == 200 || first == 201) && final == '~') {
        // Paste markers; a new paste gets the next number.
        inPaste_ = first == 200;
        pasteAfterCr_ = false;
        if (inPaste_ && ++pasteNumber_ == 0) pasteNumber_ = 1;
    } else if (takeTerminfo() || privateForm) {
        // A terminfo key, or a private sequence (a report, SGR mouse): done.
    } else if (final == 'M' && body.empty()) {
        // An X10 mouse report: three bytes follow.
        state_ = State::MouseBytes;
        mouseBytesLeft_ = 3;
        sequence_ = whole;
        return;
    } else {
        std::uint8_t key = 0;
        bool ctrl = mods.ctrl;
        bool meta = mods.meta;
        if (final == '~' || final == '^' || final == '$' || final == '@') {
            key = tildeKey(first);
            ctrl = ctrl || final == '^' || final == '@'; // rxvt: ^ Ctrl, $ Shift, @ both
        } else if (final >= 'a' && final <= 'd') {
            key = letterKey(final - 'a' + 'A'); // rxvt's Shift-arrows
        } else {
            key = letterKey(final);
            if (final == 'Z') emit(KeyEvent{9, scan::kTab}); // Shift-Tab
        }
        const bool functionKey = (key >= scan::kF1 && key <= scan::kF10) || key == scan::kF11 || key == scan::kF12;
        // A modified function key means nothing (rxvt's ESC [ 23 $).
        if (functionKey && (ctrl || final == '$' || (params.size() > 1 && params[1] != kNoParameter))) key = 0;
        if (key != 0 && !meta) {
            if (ctrl) key = ctrlForm(key);
            if (key != 0) emit(extendedKey(key));
        }
    }
    backToGround();
}

void KeyDecoder::finishSs3(char32_t final)
{
    const std::string body = parameterBytes();
    state_ = State::Ground;
    bool privateForm = false;
    const std::vector<int> params = parameters(body, privateForm);
    const Modifiers mods = modifiersOf(params.back());
    if (!takeTerminfo() && !mods.meta) {
        if (std::uint8_t key = letterKey(final)) {
            if (mods.ctrl) key = ctrlForm(key);
            emit(extendedKey(key));
        } else if (final >= 'a' && final <= 'd') {
            emit(extendedKey(ctrlForm(letterKey(final - 'a' + 'A')))); // rxvt's Ctrl-arrows
        } else if (final >= 'P' && final <= 'S') {
            if (!mods.ctrl) emit(extendedKey(static_cast<std::uint8_t>(scan::kF1 + (final - 'P'))));
        } else if (final == 'M') {
            emit(enterKey());
        } else if (auto c = applicationKeypadChar(final)) {
            emitCharacter(static_cast<char32_t>(*c));
        }
    }
    backToGround();
}

void KeyDecoder::flush()
{
    switch (state_) {
    case State::Esc: emit(escKey()); break;
    case State::EscEsc:
        emit(escKey());
        emit(escKey());
        break;
    default: break; // an unfinished sequence means nothing
    }
    backToGround();
}

} // namespace korvel
