/*
 * Keeps one connection number for each of eight player identifiers in a fixed array, with NONE
 * where there is none. attach and detach change a single entry; a lookup by player indexes the
 * array, a lookup by connection scans it.
 */
#include "Veltrane/Server/Core/PlayerConnections.h"

namespace veltrane::server::core {

PlayerConnections::PlayerConnections() { clear(); }

void PlayerConnections::attach(unsigned int playerID, unsigned int connectionID) {
    if (playerID < PLAYERS) {
        connections[playerID] = static_cast<int>(connectionID);
    }
}

// The number is read before the entry is cleared, so the caller still gets it; an identifier of 8
// or more gives NONE.
int PlayerConnections::detach(unsigned int playerID) {
    int connection = findConnection(playerID);
    if (connection != NONE) {
        connections[playerID] = NONE;
    }
    return connection;
}

void PlayerConnections::clear() { connections.fill(NONE); }

int PlayerConnections::findPlayer(unsigned int connectionID) const {
    for (unsigned int playerID = 0; playerID < PLAYERS; ++playerID) {
        // NONE is ruled out before the cast, which would turn -1 into 4294967295 and match a
        // connection of that number.
        if (connections[playerID] != NONE &&
            static_cast<unsigned int>(connections[playerID]) == connectionID) {
            return static_cast<int>(playerID);
        }
    }
    return NONE;
}

int PlayerConnections::findConnection(unsigned int playerID) const {
    return playerID < PLAYERS ? connections[playerID] : NONE;
}

std::vector<unsigned int> PlayerConnections::getConnections() const {
    std::vector<unsigned int> joined;
    for (int connection : connections) {
        if (connection != NONE) {
            joined.push_back(static_cast<unsigned int>(connection));
        }
    }
    return joined;
}

}  // namespace veltrane::server::core
