#pragma once

namespace veltrane::shared::world {

class World;

// Shapes the terrain and settlements of a freshly laid-out grid.
class WorldGenerator {
public:
    explicit WorldGenerator(World& world);

private:
    World& world;
};

}  // namespace veltrane::shared::world
