#pragma once

namespace veltrane::shared::world {

class Operation;
class World;

// Carries out the operations placed on territories: explosions first, before
// anything moves, then drop pods and satellites after the move. Each placed
// operation is used up.
class OperationEffects {
public:
    explicit OperationEffects(World& world);

    // Every unit in the target dies, the owner's own included. Whoever lost a
    // unit there, his radar partners and the spectators learn the losses;
    // everybody else only learns of the explosion.
    void executeExplosions();
    // Four troopers and then two tanks of the owner land in the target.
    void landDropPods();
    // The owner sees the target this turn.
    void deploySatellites();

private:
    void explode(Operation& operation);
    void landDropPod(Operation& operation);
    void deploySatellite(Operation& operation);
    template <class Effect>
    void useOperations(unsigned int type, Effect effect);
    void useUp(Operation& operation);

    World& world;
};

}  // namespace veltrane::shared::world
