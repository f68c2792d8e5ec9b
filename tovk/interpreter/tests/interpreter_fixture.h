/*
 * Test bed that runs a real interpreter and device link with substitutes at both edges: a serial
 * port answered by FakeKubel, and a host that records what the interpreter shows, writes and asks.
 * A test picks the device or the simulation and then calls run, which feeds the index returned by
 * one step into the next until the end, an abort or the step limit. Replies are built from
 * FakeKubel's current fields, so a test can change them at any time.
 */
#pragma once

#include "clock/clock.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/interpreter/interpreter.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tovk::test {

// A Kubel behind the fake port: answers the reading commands from its
// fields after the wire time, and records the output patterns it is sent.
class FakeKubel {
public:
    // Indexed by channel, 1 to 4 for A to D; entry 0 answers a channel byte outside that range.
    int analog[5] = {0, 100, 50, 30, 200};
    int inputs = 0b0100;
    bool startPressed = true;
    std::vector<int> outputPatterns;
    int analogReads[5] = {};

    void respond(std::uint8_t byte, kubel::serial::FakeSerialPort& port)
    {
        // Commands 7 and 11 are followed by one argument byte. It has to be taken before the
        // switch, or it would be read as a command.
        if (expectChannel_) {
            expectChannel_ = false;
            const int channel = byte >= 1 && byte <= 4 ? byte : 0;
            ++analogReads[channel];
            port.queueReply(static_cast<std::uint8_t>(analog[channel]), 2);
            return;
        }
        if (expectPattern_) {
            expectPattern_ = false;
            // The pattern travels in the upper four bits: 0x50 is recorded as 5.
            outputPatterns.push_back(byte >> 4);
            return;
        }
        switch (byte) {
        case 7: expectChannel_ = true; break;
        case 11: expectPattern_ = true; break;
        case 12: port.queueReply(static_cast<std::uint8_t>(inputs << 4), 2); break;
        // The button answers inverted: 0 means pressed.
        case 13: port.queueReply(startPressed ? 0 : 1, 2); break;
        default: break;
        }
    }

private:
    bool expectChannel_ = false;
    bool expectPattern_ = false;
};

class RecordingHost : public InterpreterHost {
public:
    // These three grow together, so one index gives the text, depth and pass counter of the same
    // call.
    std::vector<std::string> shownLines;
    std::vector<int> shownDepths;
    std::vector<int> shownPasses;
    std::vector<std::string> waitTexts;
    std::vector<std::string> results;
    int clears = 0;
    int beeps = 0;
    int keyPresses = 0; // recorded and not yet tested
    int discards = 0;
    std::function<bool()> abortWhen = [] { return false; };
    std::function<bool(std::string_view)> fits = [](std::string_view) { return true; };
    std::function<void()> onKeyTest = [] {};
    testing::RecordingMessages messages;

    void showLine(std::string_view text, int depth, int passes) override
    {
        shownLines.emplace_back(text);
        shownDepths.push_back(depth);
        shownPasses.push_back(passes);
    }
    void showWaitText(std::string_view text) override { waitTexts.emplace_back(text); }
    void clearResults() override
    {
        ++clears;
        results.clear();
    }
    void appendResult(std::string_view entry) override { results.emplace_back(entry); }
    bool resultFits(std::string_view text) override { return fits(text); }
    bool abortRequested() override { return abortWhen(); }
    bool takeKeyPress() override
    {
        // The hook runs before the record is read, so a press it sets counts for this very test.
        onKeyTest();
        const bool pressed = keyPresses > 0;
        keyPresses = 0;
        return pressed;
    }
    void discardKeyPresses() override
    {
        ++discards;
        keyPresses = 0;
    }
    void beep() override { ++beeps; }
    MessageBoxes& messageBoxes() override { return messages; }
};

struct RunOutcome {
    // Negative after an abort, the line count after a normal end, a smaller index when the step
    // limit cut the run short.
    int last = 0; // the last value Step returned
    int steps = 0;
    bool aborted() const { return last < 0; }
};

// An interpreter on a device link over the fake port, driven the way the
// run dialog drives it (without the command time, which is the dialog's).
class InterpreterTest : public ::testing::Test {
protected:
    kubel::ManualClock clock{1000};
    kubel::serial::FakeSerialPort port{clock};
    testing::QuietHost linkHost;
    testing::RecordingMessages linkMessages;
    DeviceLink link{clock, port, linkMessages, linkHost, "/nonexistent/TOVKUB.INI"};
    // The interpreter holds a reference to this object, so it must be declared first, and a change
    // made before run takes effect.
    ProgramSettings settings;
    Interpreter interpreter{link, settings};
    RecordingHost host;
    FakeKubel kubel;

    void useDevice()
    {
        // Set before the link opens, so that bytes sent while opening are answered too.
        port.setResponder([this](std::uint8_t b, kubel::serial::FakeSerialPort& p) { kubel.respond(b, p); });
        ASSERT_EQ(link.openDeviceLink("COM1"), 0);
    }
    void useSimulation() { link.enterSimulation(); }

    // "PROGRAMM", each statement behind one blank, "ENDE.".
    static std::vector<ProgramLine> program(const std::vector<std::string>& statements)
    {
        std::vector<ProgramLine> lines{"PROGRAMM"};
        // A line with its own blank or tab is kept, which lets tests nest deeper. The empty check
        // comes first, as s[0] is no character of an empty string.
        for (const auto& s : statements) lines.push_back(s.empty() || s[0] == '\t' || s[0] == ' ' ? s : " " + s);
        lines.push_back("ENDE.");
        return lines;
    }

    // The step limit keeps a program that loops forever from hanging the test.
    RunOutcome run(const std::vector<ProgramLine>& lines, int maxSteps = 100000)
    {
        RunOutcome outcome;
        interpreter.startRun(host, lines);
        int line = 0;
        while (outcome.steps < maxSteps) {
            outcome.last = interpreter.step(line);
            ++outcome.steps;
            if (outcome.last < 0 || outcome.last >= static_cast<int>(lines.size())) break;
            line = outcome.last;
        }
        interpreter.endRun();
        return outcome;
    }
};

} // namespace tovk::test
