#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LobbyClient.h"
#include "Nuvra/Core/Vector.h"
#include "WorldProjection.h"

namespace veltrane::shared::world {
class World;
}

namespace veltrane::test {

// A second program at the game of the client under test: it reads the
// game's frames into the test's own World with the game's Serializer, as the
// client does, and tells where the client's window shows a point of that
// world. From 127.0.0.1 it counts as a local administrator, whose departure
// ends a single player's server: it stays until the test's end.
class WorldProbe : public LobbyClient {
public:
    explicit WorldProbe(std::uint16_t port);
    ~WorldProbe();

    // Joins the running game as a spectator, who sees its territories and
    // players but no units; true once the world is read.
    bool watch(const std::string& name);
    // Joins the lobby as a human of that team: beside a local player of the
    // same team it shares his radar, so that its units are his to see. True
    // once the server has the team.
    bool joinTeam(const std::string& name, int team);
    // Once the game has started: reads the new world and, as the world screen
    // does when it enters it, asks for the world's state. True once the world is read.
    bool enterWorld();
    // Reads the next world update, then answers the turn. False when no update came.
    bool playTurn();
    // Places each of its drop pods still in reserve on the first land it may
    // take and answers the turn with Ready.
    void answerTurn();
    // The world's frames among these go into the World; the others are left alone.
    void read(const std::vector<Frame>& frames);

    shared::world::World& getWorld() const;
    // Where the ground under the window's centre lies once the world screen
    // has put it over the middle of the world.
    nuvra::core::Vector getWorldCentre() const;
    // The camera of a window of that size over the world's centre.
    WorldProjection getProjection(const nuvra::core::Vector& windowSize) const;
};

}  // namespace veltrane::test
