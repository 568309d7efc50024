#pragma once

namespace veltrane::shared::world {

class BattleResolver;
class ProductionManager;
class World;

// One turn of the world, step by step in a fixed order: the operations, the
// move, the battles, occupation, bomber crashes, sight, production, shares,
// victory and defeat, then the computer players' orders for the next turn.
// Every random decision draws from the engine's one generator in this order,
// so a seed reproduces a game.
class TurnProcessor {
public:
    TurnProcessor(World& world, BattleResolver& battleResolver, ProductionManager& productionManager);

    void processTurn();

private:
    // Each unit goes along its route as far as its move range allows.
    void moveUnits();
    // Every player with an active unit in a territory occupies it.
    void updateOccupation();
    // Bombers without a settlement of their owner or an ally nearby crash.
    void crashBombers();
    // Every unit sees its territory; an active one also the neighbours that
    // are not mountains.
    void updateVisibility();
    // Players learn only of the battles they see, spectators of all.
    void removeHiddenBattleEvents();
    void updateShares();
    void accumulateTotalShares();

    World& world;
    BattleResolver& battleResolver;
    ProductionManager& productionManager;
};

}  // namespace veltrane::shared::world
