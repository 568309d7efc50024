#pragma once

namespace veltrane::shared::world {

class World;

// Grants operations and produces units once per turn.
class ProductionManager {
public:
    explicit ProductionManager(World& world);

private:
    World& world;
};

}  // namespace veltrane::shared::world
