#pragma once

namespace veltrane::shared::world {

class World;

// Gives the orders of the computer players.
class ComputerPlayer {
public:
    explicit ComputerPlayer(World& world);

private:
    World& world;
};

}  // namespace veltrane::shared::world
