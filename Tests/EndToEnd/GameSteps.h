#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LobbyClient.h"
#include "LobbyServer.h"

namespace veltrane::test {

// Sixteen bytes, as a Join carries its session key.
inline const std::string RAVENS_KEY = "Raven's own key!";
inline const std::string WARNING = ": Warning: ";
inline const std::string NOT_JOINED = WARNING + "Message from a connection that has not joined.\n";


// Joins with the session key, its lobby state read; those already there read the newcomer.
std::unique_ptr<LobbyClient> joinWithKey(LobbyServer& game, const std::string& name, const std::string& key,
                                         const std::string& sourceAddress = "");
// Everybody reports ready; the turn ends (or the game starts) for each of
// those who read, through the frame of the type.
void readyAll(const std::vector<LobbyClient*>& players, const std::vector<LobbyClient*>& readers,
              std::uint16_t lastType);

// One operation of a world state: its id and its territory (0xFFFF: none).
struct OperationPlace {
    int id = 0;
    int territory = 0;
    bool operator==(const OperationPlace& other) const {
        return id == other.id && territory == other.territory;
    }
};
// The player's operations in his own world state.
std::vector<OperationPlace> requestOwnOperationPlaces(LobbyClient& client, int owner);
// The ids of the player's operations in his own world state.
std::vector<int> requestOwnOperations(LobbyClient& client, int owner);
// An OperationTargets payload that takes the operation off the map.
std::string withdraw(int turn, int operation);

}  // namespace veltrane::test
