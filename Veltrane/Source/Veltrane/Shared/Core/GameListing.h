#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// One running game of the master server's list. Host and port identify it;
// the four per-player vectors run in parallel, one entry per existing player.
struct GameListing {
    unsigned char climate = 0;
    bool reserved = false;
    bool gameOver = false;
    // Sent empty by the game server; the master server puts in the address it
    // saw the report come from.
    std::string host;
    bool passwordProtected = false;
    unsigned char playerSlotCount = 0;
    unsigned char openSlotCount = 0;
    unsigned char maxTurns = 0;
    std::string name;
    std::vector<unsigned int> accountIDs;
    unsigned char activePlayerCount = 0;
    std::vector<unsigned char> empires;
    std::vector<std::string> playerNames;
    std::vector<unsigned char> playerStates;
    unsigned short port = 0;
    bool ranked = false;
    unsigned char ruleSet = 0;
    unsigned int turn = 0;
};

// Same host text and same port.
bool operator==(const GameListing& first, const GameListing& second);
bool operator!=(const GameListing& first, const GameListing& second);
// Boost's hash-combine of host and port, always in 32-bit arithmetic so that
// every build gives the same value.
std::size_t hash_value(const GameListing& listing);

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const GameListing& listing);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, GameListing& listing);

// The game browser's order: games at the master server's own address first,
// then ranked games, then names byte by byte.
class GameListingOrder {
public:
    explicit GameListingOrder(const std::string& masterServerAddress);

    bool operator()(const GameListing& first, const GameListing& second) const;

private:
    std::string masterServerAddress;
};

}  // namespace veltrane::shared::core
