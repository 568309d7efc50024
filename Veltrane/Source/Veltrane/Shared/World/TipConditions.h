#pragma once

namespace veltrane::shared::world {

class World;

// Tells the client's tips what the local player has just seen.
class TipConditions {
public:
    explicit TipConditions(World& world);

private:
    World& world;
};

}  // namespace veltrane::shared::world
