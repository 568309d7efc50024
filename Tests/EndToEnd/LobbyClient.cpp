#include "LobbyClient.h"

namespace veltrane::test {

namespace {

// Reads one NUL-ended text at the position; false when none ends there.
bool readText(const std::string& payload, std::size_t& position, std::string& value) {
    std::size_t end = payload.find('\0', position);
    if (end == std::string::npos) {
        return false;
    }
    value = payload.substr(position, end - position);
    position = end + 1;
    return true;
}

}  // namespace

std::string chat(int target, const std::string& line) { return bytesOf({target}) + text(line); }

std::vector<PlayerRecord> readPlayers(const std::string& payload) {
    // Id and slot, the name, then seven bytes.
    constexpr std::size_t TAIL = 7;
    std::vector<PlayerRecord> records;
    std::size_t position = 0;
    auto byteAt = [&payload](std::size_t index) {
        return static_cast<int>(static_cast<unsigned char>(payload[index]));
    };
    while (position + 2 <= payload.size()) {
        PlayerRecord record;
        record.id = byteAt(position);
        record.slot = static_cast<signed char>(payload[position + 1]);
        position += 2;
        if (!readText(payload, position, record.name) || position + TAIL > payload.size()) {
            break;
        }
        record.team = static_cast<signed char>(payload[position]);
        record.empire = byteAt(position + 1);
        record.type = byteAt(position + 2);
        record.handicap = byteAt(position + 3);
        record.state = byteAt(position + 4);
        record.share = byteAt(position + 5);
        record.ready = byteAt(position + 6) != 0;
        position += TAIL;
        records.push_back(record);
    }
    return records;
}

std::vector<std::uint16_t> typesOf(const std::vector<Frame>& frames) {
    std::vector<std::uint16_t> types;
    for (const Frame& frame : frames) {
        types.push_back(frame.type);
    }
    return types;
}

std::string joinPayload(const std::string& name, const std::string& password, int empire, int handicap,
                        const std::string& sessionKey) {
    return text(password) + text(name) + bytesOf({empire, handicap}) + sessionKey;
}

LobbyClient::LobbyClient(std::uint16_t port, const std::string& sourceAddress)
    : FrameClient("127.0.0.1", port, sourceAddress) {}

std::vector<Frame> LobbyClient::join(const std::string& name, const std::string& password,
                                     std::uint16_t lastType) {
    send(JOIN, joinPayload(name, password));
    return receiveThrough(lastType);
}

std::vector<Frame> LobbyClient::receiveThrough(std::uint16_t type, std::chrono::milliseconds timeout) {
    return receiveUntil([type](const std::vector<Frame>& frames) { return frames.back().type == type; },
                        timeout);
}

std::vector<Frame> LobbyClient::receiveCount(std::size_t count, std::chrono::milliseconds timeout) {
    if (count == 0) {
        return {};
    }
    return receiveUntil([count](const std::vector<Frame>& frames) { return frames.size() == count; },
                        timeout);
}

std::vector<Frame> LobbyClient::receiveUntil(const std::function<bool(const std::vector<Frame>&)>& done,
                                             std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<Frame> frames;
    do {
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<Frame> frame = remaining.count() > 0 ? receive(remaining) : std::nullopt;
        if (!frame) {
            break;
        }
        frames.push_back(*frame);
    } while (!done(frames));
    return frames;
}

}  // namespace veltrane::test
