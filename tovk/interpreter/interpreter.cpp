/*
 * Runs a Tovik program one line at a time: the caller passes an index to step, which executes that
 * line and returns the index to pass next. Plain statements fall through to the following line,
 * while loops and decisions choose their successor from two stacks in run_, whose depths count
 * from 1. Readings and output writes go through link_, which also notes them on timeline_.
 * startRun has to come first, because step and showPendingLine do nothing without a host, and
 * endRun lets go of that host again.
 */
#include "tovk/interpreter/interpreter.h"

#include "tovk/device/device_link.h"
#include "tovk/device/message_box.h"
#include "tovk/device/program_settings.h"
#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"
#include "tovk/program/operand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tovk {

namespace {

using namespace keyword;

constexpr std::string_view kDecisionError = "Wenn-Dann-Sonst-Fehler...";
constexpr std::string_view kElseError = "Sonst-Fehler...";
constexpr std::string_view kTooManyLoops = "Wiederhole-Bis-Fehler...\n\nMehr als 100 Schleifen ineinander.";
constexpr std::string_view kTooManyDecisions = "Wenn-Dann-Sonst-Fehler...\n\nMehr als 100 Entscheidungen ineinander.";

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // startsWithKeyword alone would accept a longer word, so the equal lengths turn the prefix
    // test into a comparison of whole words.
    return a.size() == b.size() && startsWithKeyword(a, b, b.size(), LetterCase::Either);
}

// The output number of "Ausgang n = c" read as a decimal integer; nullopt
// when the word holds none.
std::optional<int> outputNumber(std::string_view word)
{
    // Reads an optional sign and then digits up to the first other character, so "12x" gives 12.
    // Capping at 1000 after each digit keeps a long row of digits from overflowing, and the capped
    // number still lies outside the outputs 0 to 3.
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    if (i >= word.size() || word[i] < '0' || word[i] > '9') return std::nullopt;
    int value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        value = std::min(value * 10 + (word[i] - '0'), 1000);
    return negative ? -value : value;
}

// A comparison of a condition: "=", "<" or ">"; any other operator is
// false. Every int is exact as a double, so values and seconds share it.
bool compare(char op, double left, double right)
{
    switch (op) {
    case '=': return left == right;
    case '<': return left < right;
    case '>': return left > right;
    default: return false;
    }
}

} // namespace

// Operand and write values, read from the device link and the interpreter's
// own state at the moment they are needed.
class Interpreter::Values final : public WriteValues {
public:
    explicit Values(Interpreter& interpreter) : i_(interpreter) {}
    int zahl() override { return i_.zahl_; }
    int analogInput(int channel) override { return i_.link_.readAnalogInput(channel); }
    int randomValue() override { return i_.random_.next(); }
    int digitalInputs() override { return i_.link_.readDigitalInputs(); }
    double stopwatchSeconds() override
    {
        // elapsedSeconds takes no clock, so a running stopwatch has to be brought up to the
        // present before it is read.
        i_.stopwatch_.update(i_.link_.clock());
        return i_.stopwatch_.elapsedSeconds();
    }

private:
    Interpreter& i_;
};

// Keeps a reference to the settings, so they must outlive the interpreter, and a changed setting
// takes effect the next time it is consulted. The timeline is attached in the body, once the
// members are constructed.
Interpreter::Interpreter(DeviceLink& link, const ProgramSettings& settings) : link_(link), settings_(settings)
{
    link_.noteOn(&timeline_);
}

void Interpreter::startRun(InterpreterHost& host, const std::vector<ProgramLine>& lines)
{
    lines_ = lines;
    run_ = RunState{};
    run_.lineCount = static_cast<int>(lines_.size());
    run_.host = &host;
    // Besides clearing the last values, this remembers the device generation the run starts with.
    // valuesCome compares against it, so a device that reconnects during the run counts as lost.
    link_.forgetReadings();
    timeline_.start(link_.clock(), lines_, link_.io().outputPattern & 15);
    host.discardKeyPresses();
}

void Interpreter::endRun()
{
    // A run that ends before its end line was stopped, between two lines.
    if (run_.host) timeline_.stopped();
    if (run_.host) run_.host->discardKeyPresses();
    run_.host = nullptr;
}

int Interpreter::step(int index)
{
    if (!run_.host) return -1;
    // An index outside the program, negative ones included, is treated as the program's end and
    // not as an abort.
    if (index < 0 || index >= run_.lineCount) {
        timeline_.programEnded();
        return run_.lineCount;
    }
    timeline_.lineBegins(index);
    showPendingLine(index);
    int next = index + 1;
    // An abort requested before the line begins leaves it unexecuted. One noticed during a wait
    // sets the same flag, and the test further down turns either into -1.
    if (!pollAbort()) next = execute(index);
    // The link is tested after the line, since it is the line's own exchange that finds the port
    // gone. A run that is already aborted skips this, so the user who stopped it gets no message
    // about the link as well.
    if (!run_.abort && !link_.valuesCome()) stopForLostLink();
    timeline_.lineEnds();
    if (run_.abort) {
        timeline_.stopped(); // unless the lost link has ended it already
        run_.host->discardKeyPresses();
        return -1;
    }
    if (next >= run_.lineCount) timeline_.programEnded();
    run_.currentLine = next;
    if (trace_) trace_(index, lines_[index]);
    return next;
}

void Interpreter::showPendingLine(int index)
{
    if (!run_.host || index < 0 || index >= run_.lineCount) return;
    run_.host->showLine(numberedLineText(index, lines_[index]), run_.loopDepth, run_.passCounters[run_.loopDepth]);
}

void Interpreter::switchOutputsOff()
{
    link_.io().outputPattern = 0;
    link_.writeDigitalOutputs(0);
}

void Interpreter::switchOutputsOffAfterRun(bool reachedEnd)
{
    if (settings_.outputsOffOnStop && (!reachedEnd || settings_.outputsOffAtEnd)) switchOutputsOff();
}

bool Interpreter::pollAbort()
{
    if (run_.host->abortRequested()) run_.abort = true;
    return run_.abort;
}

// Readings of a port that has gone away are no measurements: the program
// must not go on deciding on them.
void Interpreter::stopForLostLink()
{
    timeline_.linkLost();
    run_.host->messageBoxes().show(kTovikCaption, kLinkLostMessage, MessageIcon::Stop, MessageButtons::Ok);
    run_.abort = true;
}

void Interpreter::message(std::string_view text)
{
    // Marks the run as faulty and shows the text, but does not end the run. The caller decides
    // that by returning the line count, or goes on with the next line as endOfDecision does.
    run_.programError = true;
    timeline_.message(text);
    run_.host->messageBoxes().show(kTovikCaption, text, MessageIcon::Information, MessageButtons::Ok);
}

int Interpreter::execute(int index)
{
    const auto s = recognizeStatement(lines_[index]);
    switch (s.kind) {
    case StatementKind::Output: output(s); break;
    case StatementKind::Outputs: outputs(s); break;
    case StatementKind::Zahl: zahlStatement(s); break;
    case StatementKind::Wait: wait(s.seconds); break;
    case StatementKind::ClockStart: stopwatch_.start(link_.clock()); break;
    case StatementKind::ClockStop: stopwatch_.stop(link_.clock()); break;
    case StatementKind::NewSheet: run_.host->clearResults(); break;
    case StatementKind::Beep: run_.host->beep(); break;
    case StatementKind::Write: write(s.argument); break;
    case StatementKind::Repeat: return repeat(index);
    case StatementKind::Until: return until(index, s.argument);
    case StatementKind::If: return decision(index, s.argument);
    case StatementKind::Else: return otherwise(index);
    case StatementKind::End: return endOfDecision(index);
    case StatementKind::Comment:
    case StatementKind::Nothing: break;
    }
    return index + 1;
}

void Interpreter::output(const Statement& s)
{
    // The random word draws 0 to 3 from the same generator that supplies random operands, so each
    // use shifts the numbers that later statements get.
    const auto number = equalsIgnoringCase(s.outputWord, kZufallswert) ? std::optional<int>(random_.next() % 4)
                                                                       : outputNumber(s.outputWord);
    // A reference into the link's state, so the change is kept for the next statement. With
    // pattern 5 (0101), switching output 1 on gives 7, and toggling output 0 from there gives 6. A
    // number outside 0 to 3 changes nothing, yet the pattern is still sent.
    auto& pattern = link_.io().outputPattern;
    if (number && *number >= 0 && *number <= 3) {
        const auto mask = static_cast<std::uint16_t>(1u << *number);
        if (s.letter == 'I')
            pattern |= mask;
        else if (s.letter == 'O')
            pattern &= static_cast<std::uint16_t>(~mask);
        else if (s.letter == 'T')
            pattern ^= mask;
    }
    link_.writeDigitalOutputs(pattern);
}

void Interpreter::outputs(const Statement& s)
{
    Values values(*this);
    const auto value = evaluateOperand(s.operand, link_.io().outputPattern, values);
    if (!value) return;
    // Recorded here as well, so that in the simulation (where the link
    // writes nothing) the outputs shown follow the program as they do for
    // "Ausgang".
    const int pattern = *value % 256; // numbers are whole until they reach the outputs
    // The remembered pattern keeps the four outputs, while the link gets the whole value: 300 is
    // sent as 44 and remembered as 12.
    link_.io().outputPattern = static_cast<std::uint16_t>(pattern & 15);
    link_.writeDigitalOutputs(pattern);
}

void Interpreter::zahlStatement(const Statement& s)
{
    Values values(*this);
    const auto v = evaluateOperand(s.operand, zahl_, values);
    if (!v) return;
    int result = zahl_;
    switch (s.op) {
    case '=': result = *v; break;
    case '+': result = zahl_ + *v; break;
    case '-': result = zahl_ - *v; break;
    case '*': result = zahl_ * *v; break;
    case '/':
        if (*v == 0) return;
        result = zahl_ / *v;
        break;
    default: return;
    }
    // Zahl wraps around within 0 to 255: 200 + 100 gives 44. C++ leaves a negative remainder
    // negative, hence the added 256: 3 - 5 is -2 and becomes 254.
    zahl_ = static_cast<std::uint8_t>(((result % 256) + 256) % 256);
}

void Interpreter::wait(double seconds)
{
    auto& clock = link_.clock();
    const double ms = std::clamp(seconds * 1000.0, 0.0, static_cast<double>(kLongestWaitMs));
    const auto w = static_cast<std::int64_t>(ms);
    // The next remaining time to show, in steps of 250 ms. Each text appears once less than that
    // time is left: a wait of 600 ms starts with r = 500 and shows "0.50" after 101 ms, then
    // "0.25" after 351 ms.
    std::int64_t r = (w / 250) * 250;
    const auto start = clock.milliseconds();
    timeline_.waitBegins(static_cast<std::uint32_t>(w));
    for (;;) {
        const std::int64_t elapsed = clock.elapsedSince(start);
        // r > 0: a wait that wakes late past its end has no "0.00" left to show.
        if (r > 0 && w - elapsed < r) {
            char text[64];
            std::snprintf(text, sizeof text, "Warte noch %5.2f Sekunden", r / 1000.0);
            run_.host->showWaitText(text);
            r -= 250;
        }
        if (pollAbort() || elapsed >= w) {
            timeline_.waitEnds();
            return;
        }
        // Sleep until the next text is due or the wait is over, in short
        // slices so that the abort condition is polled meanwhile.
        const std::int64_t nextEvent = std::min(w, w - r + 1);
        // At least 1 ms, because after a late wake-up the next text may already be overdue and the
        // difference negative. The loop then catches up by one text per pass.
        const auto slice = std::clamp<std::int64_t>(nextEvent - elapsed, 1, kPollSliceMs);
        clock.sleepMilliseconds(static_cast<std::uint32_t>(slice));
    }
}

void Interpreter::write(std::string_view text)
{
    Values values(*this);
    const WriteFormats formats{settings_.writeZahlInBits, settings_.writeInputsInBits, settings_.writeAnalogInBits};
    const auto result = evaluateWriteText(text, formats, values);
    // The timeline gets the result in one piece; the host gets it split into entries that fit its
    // window.
    timeline_.write(result);
    auto* host = run_.host;
    for (const auto& entry : wrapResult(result, [host](std::string_view part) { return host->resultFits(part); }))
        host->appendResult(entry);
}

int Interpreter::repeat(int index)
{
    if (run_.loopDepth >= kMaxNesting) {
        message(kTooManyLoops);
        return run_.lineCount;
    }
    ++run_.loopDepth;
    // The loop returns to the line behind "Wiederhole". Returning to that line itself would open
    // another loop on each pass.
    run_.loopStack[run_.loopDepth] = index + 1;
    run_.passCounters[run_.loopDepth] = 1;
    timeline_.pass(1);
    return index + 1;
}

int Interpreter::until(int index, std::string_view text)
{
    // Leaves before the condition is evaluated, so a stray "Bis" takes no reading and uses up no
    // key press.
    if (run_.loopDepth == 0) return index + 1;
    if (condition(text)) {
        --run_.loopDepth;
        return index + 1;
    }
    // A loop left running for days stops counting rather than overflow.
    auto& passes = run_.passCounters[run_.loopDepth];
    if (passes < std::numeric_limits<int>::max()) ++passes;
    timeline_.pass(passes);
    return run_.loopStack[run_.loopDepth];
}

int Interpreter::decision(int index, std::string_view text)
{
    const bool value = condition(text);
    if (run_.decisionDepth >= kMaxNesting) {
        message(kTooManyDecisions);
        return run_.lineCount;
    }
    const int indentation = decisionIndentation(lines_[index]);
    // Pushed before the search, because the line jumped to needs the entry: "Sonst" looks at it to
    // see whether its branch runs, and "Ende" removes it.
    run_.decisions[++run_.decisionDepth] = {value, indentation};
    if (value) return index + 1;
    const int next = findBelow(index, kEnde, 3, indentation, kSonst, 3);
    if (next < 0) {
        message(kDecisionError);
        return run_.lineCount;
    }
    return next;
}

// Reached in two ways. After a false condition of the same indentation, decision has jumped here
// and the branch below runs. Otherwise the branch above has just finished, so the run skips to the
// "Ende" of the open decision, which closes it.
int Interpreter::otherwise(int index)
{
    const int own = decisionIndentation(lines_[index]);
    int indentation = own;
    if (run_.decisionDepth > 0) {
        const auto& top = run_.decisions[run_.decisionDepth];
        if (!top.value && top.indentation == own) return index + 1;
        indentation = top.indentation;
    }
    const int next = findBelow(index, kEnde, 4, indentation);
    if (next < 0) {
        message(kElseError);
        return run_.lineCount;
    }
    return next;
}

int Interpreter::endOfDecision(int index)
{
    if (run_.decisionDepth == 0)
        message(kDecisionError);
    else
        --run_.decisionDepth;
    return index + 1;
}

int Interpreter::findBelow(int index, std::string_view word, std::size_t significant, int indentation,
                           std::string_view orWord, std::size_t orSignificant) const
{
    for (int i = index + 1; i < run_.lineCount; ++i) {
        const auto text = behindIndentation(lines_[i]);
        const bool starts = startsWithKeyword(text, word, significant, LetterCase::Exact) ||
                            (!orWord.empty() && startsWithKeyword(text, orWord, orSignificant, LetterCase::Exact));
        // Equal indentation ties a line to its decision. A nested decision indented more deeply
        // has its own "Sonst" and "Ende", and these are passed over.
        if (starts && decisionIndentation(lines_[i]) == indentation) return i;
    }
    return -1;
}

bool Interpreter::condition(std::string_view text)
{
    const auto c = recognizeCondition(text);
    Values values(*this);
    switch (c.kind) {
    case ConditionKind::Unknown: return false;
    case ConditionKind::KeyPress: return run_.host->takeKeyPress();
    case ConditionKind::Input: {
        const int inputs = link_.readDigitalInputs();
        const int bit = c.input - '0';
        // The range is tested before the shift, so a character that is no valid input number
        // counts as an input that is off. With inputs 5 (101), input 2 is on and input 1 is off.
        const bool set = bit >= 0 && bit < 16 && ((inputs >> bit) & 1) != 0;
        return c.letter == 'I' ? set : !set;
    }
    case ConditionKind::Zahl: {
        const auto v = evaluateOperand(c.operand, zahl_, values);
        return v && compare(c.op, zahl_, *v);
    }
    case ConditionKind::Analog: {
        // The channel is read here as the current value for the operand and once more for the
        // comparison, so the timeline notes both readings and the later one decides. The digital
        // inputs below are read once and used for both.
        const auto v = evaluateOperand(c.operand, link_.readAnalogInput(c.channel), values);
        if (!v) return false;
        return compare(c.op, link_.readAnalogInput(c.channel), *v);
    }
    case ConditionKind::Inputs: {
        const int d = link_.readDigitalInputs();
        const auto v = evaluateOperand(c.operand, d, values);
        return v && compare(c.op, d, *v);
    }
    case ConditionKind::StartButton: return (c.letter == 'I') == (link_.readStartButton() == 1);
    case ConditionKind::Time: {
        stopwatch_.update(link_.clock());
        return compare(c.op, stopwatch_.elapsedSeconds(), c.seconds);
    }
    // The counter starts at 1 and rises after each failed "Bis", so a count of 3 ends the loop
    // after its third pass. Operators other than "=" make the condition false.
    case ConditionKind::Passes: return c.op == '=' && run_.passCounters[run_.loopDepth] >= c.count;
    }
    return false;
}

} // namespace tovk
