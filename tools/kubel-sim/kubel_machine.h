#pragma once

#include "protocol/kubel_protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kubel::sim {

// What the simulated Kubel measures; set from the command line and the
// console while it runs.
struct DeviceInputs {
    std::array<std::uint8_t, 4> analog{0, 0, 0, 0}; // A..D
    std::uint8_t digital = 0;                       // inputs 0..3 in bits 0..3
    bool startPressed = false;
    bool sine = false; // analog inputs follow the built-in simulation's waves
};

// Something the machine reports to its user: a new output pattern, or the
// end of a download with the image received.
struct DeviceEvent {
    enum class Kind { OutputsChanged, DownloadClosed, DownloadAborted };
    Kind kind;
    std::uint8_t outputs = 0;
    std::vector<std::uint8_t> image;
};

struct MachineOptions {
    bool baudPacing = false; // taking a byte costs its wire time too
    bool silent = false;     // a Kubel that never answers
};

// The Kubel's side of both byte protocols, with the timing of a 9600-baud
// line. Times are microseconds since the simulator started. Bytes are taken
// in the order received (at takeTime), replies come out at their send time.
class KubelMachine {
public:
    static constexpr std::int64_t kByteWireUs = kubel::protocol::kCharacterWireUs;
    static constexpr std::size_t kMaxImageBytes = 65536;

    using Options = MachineOptions;
    struct Reply {
        std::uint8_t byte;
        std::int64_t atUs;
    };

    explicit KubelMachine(Options options = {}) : options_(options) {}

    DeviceInputs& inputs() { return inputs_; }
    const DeviceInputs& inputs() const { return inputs_; }
    std::optional<std::uint8_t> outputs() const { return outputs_; }
    bool transferOpen() const
    {
        return state_ == State::AwaitMarker || state_ == State::AwaitCell || state_ == State::AwaitClose;
    }

    // The analog value of channel 1..4 at the given time.
    std::uint8_t analogValue(int channel, std::int64_t atUs) const;

    // When a byte that arrived at `arrivalUs` is taken.
    std::int64_t takeTime(std::int64_t arrivalUs) const;
    // Takes one byte at `takenUs` (from takeTime).
    void take(std::uint8_t byte, std::int64_t takenUs);

    // The next reply due (earliest first), and removing it once sent.
    std::optional<Reply> nextReply() const;
    void popReply();

    // Events since the last call.
    std::vector<DeviceEvent> takeEvents();

    // The line went away (no client on the pty): forget any half-received
    // command and pending reply; an open download ends as aborted.
    void linkLost();

private:
    enum class State { Idle, AwaitChannel, AwaitPattern, AwaitMarker, AwaitCell, AwaitClose };

    void takeIdle(std::uint8_t byte, std::int64_t takenUs);
    void reply(std::uint8_t byte, std::int64_t takenUs, int requestBytes);
    void closeTransfer(DeviceEvent::Kind kind);

    Options options_;
    DeviceInputs inputs_;
    std::optional<std::uint8_t> outputs_;
    State state_ = State::Idle;
    std::vector<std::uint8_t> image_;
    std::vector<Reply> replies_;
    std::vector<DeviceEvent> events_;
    std::int64_t lastTakenUs_ = INT64_MIN / 2;
    std::int64_t lastSentUs_ = INT64_MIN / 2;
};

// Texts for standard output.
std::string formatOutputs(std::uint8_t pattern);   // "Ausgänge 0101 5"
std::string formatBinary4(std::uint8_t value);     // "0101"
std::string formatImage(const DeviceEvent& event); // header line and hex lines

} // namespace kubel::sim
