#pragma once

#include <array>
#include <vector>

namespace veltrane::server::core {

// Which connection each joined human player speaks through. A connection
// number is an address, not an identity: a computer player's identifier, or
// that of a player held after losing his connection, can be the number that
// some other peer's connection has got. Only a connection recorded here acts
// for a player and hears what is meant for the players.
class PlayerConnections {
public:
    static constexpr int NONE = -1;

    PlayerConnections();

    // The player's Join (or his rejoin with the right key) was accepted on
    // that connection.
    void attach(unsigned int playerID, unsigned int connectionID);
    // The player was removed or lost his connection; returns the connection
    // he had, NONE when he had none.
    int detach(unsigned int playerID);
    void clear();

    // The player speaking through the connection, NONE for a peer that has not joined.
    int findPlayer(unsigned int connectionID) const;
    // The player's connection, NONE for a computer player, a held player or nobody.
    int findConnection(unsigned int playerID) const;
    // The connection of every joined player, in the order of their identifiers.
    std::vector<unsigned int> getConnections() const;

private:
    static constexpr unsigned int PLAYERS = 8;

    // By player identifier.
    std::array<int, PLAYERS> connections;
};

}  // namespace veltrane::server::core
