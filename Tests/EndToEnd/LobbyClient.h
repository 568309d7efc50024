#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Support/FrameClient.h"

namespace veltrane::test {

// Message types of the game protocol that the end-to-end tests read or send.
enum GameMessage : std::uint16_t {
    PLAYER_ID = 7,
    TURN_STARTED = 8,
    ALLIES = 9,
    INFO_TEXT = 10,
    CEASED_FIRE = 14,
    CHAT = 15,
    EVENTS = 16,
    JOIN = 18,
    DISCONNECT = 19,
    WORLD_STATE_REQUEST = 21,
    OPERATIONS = 22,
    OPERATION_TARGETS = 23,
    PLAYERS = 24,
    READY = 25,
    REFRESH = 26,
    READY_CHANGED = 27,
    SETTINGS = 28,
    RULE_SET = 29,
    SERVER_NAME = 32,
    SERVER_PASSWORD = 33,
    SHARED_RADAR = 35,
    GAME_OVER = 36,
    SLOTS = 37,
    GAME_STARTING = 38,
    STATISTICS = 40,
    BACK_TO_LOBBY = 41,
    SURRENDER = 42,
    TERRITORIES = 43,
    TURN_TIMER = 44,
    TURN = 45,
    UNITS = 46,
    UNIT_TARGETS = 47,
    VISIBLE_TERRITORIES = 48,
    PLAYER_ACCOUNTS = 51,
    SEED = 62,
    AUTHENTICATING = 63,
    AUTHENTICATED = 64,
    WORLD_UPDATE_BEGIN = 65,
    WORLD_UPDATE_END = 66,
};

// One record of a Players payload as the server writes it.
struct PlayerRecord {
    int id = 0;
    int slot = 0;
    std::string name;
    int team = 0;
    int empire = 0;
    int type = 0;
    int handicap = 0;
    int state = 0;
    int share = 0;
    bool ready = false;
};

std::vector<PlayerRecord> readPlayers(const std::string& payload);
std::vector<std::uint16_t> typesOf(const std::vector<Frame>& frames);
// A Join: password, name, empire, handicap and the 16 bytes of the session key.
std::string joinPayload(const std::string& name, const std::string& password = "", int empire = 6,
                        int handicap = 0, const std::string& sessionKey = std::string(16, '\0'));

// A Chat: the target (0xFF: everybody) and the line.
std::string chat(int target, const std::string& line);

// A frame client in the role of a player's client in the server's lobby.
class LobbyClient : public FrameClient {
public:
    explicit LobbyClient(std::uint16_t port, const std::string& sourceAddress = "");

    // Sends Join and returns the answers up to the first frame of the last
    // type of a lobby state (included); fewer when the stream ends or the
    // time-out passes first.
    std::vector<Frame> join(const std::string& name, const std::string& password = "",
                            std::uint16_t lastType = AUTHENTICATED);
    // The frames up to the first of the type (included), as for join.
    std::vector<Frame> receiveThrough(std::uint16_t type,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Exactly so many frames, or fewer when the time-out passes first.
    std::vector<Frame> receiveCount(std::size_t count,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    // Frames until done says so about those received, the stream ends or the time-out passes.
    std::vector<Frame> receiveUntil(const std::function<bool(const std::vector<Frame>&)>& done,
                                    std::chrono::milliseconds timeout);
};

}  // namespace veltrane::test
