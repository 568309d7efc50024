#pragma once

namespace veltrane::shared::world {

class World;

// Fights the battles of a turn.
class BattleResolver {
public:
    explicit BattleResolver(World& world);

private:
    World& world;
};

}  // namespace veltrane::shared::world
