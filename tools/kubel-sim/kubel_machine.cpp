#include "kubel_machine.h"

#include <algorithm>
#include <cstdio>

namespace kubel::sim {

namespace protocol = kubel::protocol;

std::uint8_t KubelMachine::analogValue(int channel, std::int64_t atUs) const
{
    if (channel < 1 || channel > 4) return 0;
    if (!inputs_.sine) return inputs_.analog[channel - 1];
    // The same waves as the built-in simulation of the instrument program.
    return static_cast<std::uint8_t>(protocol::simulatedAnalogValue(channel, double(atUs) / 1e6));
}

std::int64_t KubelMachine::takeTime(std::int64_t arrivalUs) const
{
    if (!options_.baudPacing) return arrivalUs;
    return std::max(arrivalUs, lastTakenUs_) + kByteWireUs;
}

void KubelMachine::take(std::uint8_t byte, std::int64_t takenUs)
{
    lastTakenUs_ = takenUs;
    switch (state_) {
    case State::Idle: takeIdle(byte, takenUs); break;
    case State::AwaitChannel:
        state_ = State::Idle;
        if (byte >= 1 && byte <= 4) reply(analogValue(byte, takenUs), takenUs, 2);
        break; // anything else (a resync 0 among them) ends the command unanswered
    case State::AwaitPattern:
        state_ = State::Idle;
        if (byte != protocol::kResyncByte) {
            const auto pattern = static_cast<std::uint8_t>(protocol::outputsOfByte(byte));
            if (outputs_ != pattern) {
                outputs_ = pattern;
                events_.push_back({DeviceEvent::Kind::OutputsChanged, pattern, {}});
            }
        }
        break;
    case State::AwaitMarker:
        if (byte == protocol::kCellFollows) {
            state_ = State::AwaitCell;
        } else if (byte == protocol::kEndOfImage) {
            state_ = State::AwaitClose;
        } else {
            // Not a download byte (a new 05, or the instrument protocol):
            // the PC has given up on this transfer.
            closeTransfer(DeviceEvent::Kind::DownloadAborted);
            takeIdle(byte, takenUs);
        }
        break;
    case State::AwaitCell:
        if (image_.size() < kMaxImageBytes) image_.push_back(byte);
        state_ = State::AwaitMarker;
        reply(static_cast<std::uint8_t>(image_.size()), takenUs, 2); // request the next cell
        break;
    case State::AwaitClose:
        if (byte == protocol::kCloseTransfer) {
            closeTransfer(DeviceEvent::Kind::DownloadClosed);
        } else if (byte != protocol::kEndOfImage) {
            // The PC went on with something else: the transfer is over all the same.
            closeTransfer(DeviceEvent::Kind::DownloadClosed);
            takeIdle(byte, takenUs);
        }
        break;
    }
}

void KubelMachine::takeIdle(std::uint8_t byte, std::int64_t takenUs)
{
    switch (byte) {
    case protocol::kReadAnalog: state_ = State::AwaitChannel; break;
    case protocol::kSetOutputs: state_ = State::AwaitPattern; break;
    case protocol::kReadDigital: reply(protocol::digitalReply(inputs_.digital), takenUs, 1); break;
    case protocol::kReadStartButton: reply(inputs_.startPressed ? protocol::kStartButtonPressed : 1, takenUs, 1); break;
    case protocol::kOpenTransfer:
        image_.clear();
        state_ = State::AwaitMarker;
        reply(0, takenUs, 1); // the request for the first cell
        break;
    default: break; // resync zeros and unknown commands are ignored
    }
}

// A real Kubel's answer cannot arrive before the request has crossed the
// wire and the answer has crossed back. Over a pseudo-terminal the request
// arrives at once, so without pacing both wire times are added here; with
// pacing the take time already holds the request's.
void KubelMachine::reply(std::uint8_t byte, std::int64_t takenUs, int requestBytes)
{
    if (options_.silent) return;
    const std::int64_t wire = options_.baudPacing ? kByteWireUs : kByteWireUs * (requestBytes + 1);
    const std::int64_t at = std::max(takenUs + wire, lastSentUs_ + kByteWireUs);
    lastSentUs_ = at;
    replies_.push_back({byte, at});
}

void KubelMachine::closeTransfer(DeviceEvent::Kind kind)
{
    state_ = State::Idle;
    events_.push_back({kind, 0, std::move(image_)});
    image_.clear();
}

std::optional<KubelMachine::Reply> KubelMachine::nextReply() const
{
    if (replies_.empty()) return std::nullopt;
    return replies_.front(); // send times only grow, so the front is the earliest
}

void KubelMachine::popReply()
{
    if (!replies_.empty()) replies_.erase(replies_.begin());
}

std::vector<DeviceEvent> KubelMachine::takeEvents()
{
    std::vector<DeviceEvent> events;
    events.swap(events_);
    return events;
}

void KubelMachine::linkLost()
{
    if (transferOpen()) closeTransfer(DeviceEvent::Kind::DownloadAborted);
    state_ = State::Idle;
    replies_.clear();
}

std::string formatBinary4(std::uint8_t value)
{
    std::string bits;
    for (int bit = 3; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
    return bits;
}

std::string formatOutputs(std::uint8_t pattern)
{
    return "Ausgänge " + formatBinary4(pattern) + " " + std::to_string(pattern);
}

std::string formatImage(const DeviceEvent& event)
{
    const auto& image = event.image;
    std::string text = (event.kind == DeviceEvent::Kind::DownloadAborted ? "Download abgebrochen nach " : "Download ") +
                       std::to_string(image.size()) + " Bytes\n";
    char cell[24];
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (i % 16 == 0) {
            std::snprintf(cell, sizeof cell, "%04zX:", i);
            text += cell;
        }
        std::snprintf(cell, sizeof cell, " %02X", image[i]);
        text += cell;
        if (i % 16 == 15 || i + 1 == image.size()) text += '\n';
    }
    return text;
}

} // namespace kubel::sim
