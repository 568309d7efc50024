#pragma once

#include <vector>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::benchmarks {

// Units of the player spread over the territories the world scene's last
// frame saw, troopers, tanks and bombers in turn: each moved in this turn
// from its western neighbour and ordered on to its eastern one, so that its
// model walks the turn's move and then marches in place, kicking up its
// effects all the while.
inline void placeWalkingUnitsInView(shared::world::World& world, shared::world::Player* owner,
                                    unsigned int count) {
    using nuvra::core::Vector;
    constexpr unsigned int MOVED = 2;
    const client::scene::CullCalculator& culling =
        nuvra::core::Singleton<client::scene::CullCalculator>::getInstance();
    std::vector<shared::world::Territory*> seen;
    for (shared::world::Territory* territory : world.getTerritories()) {
        if (!territory->isEdge() && culling.isVisible(territory->getID())) {
            seen.push_back(territory);
        }
    }
    for (unsigned int index = 0; index < count && !seen.empty(); ++index) {
        shared::world::Territory* territory = seen[index % seen.size()];
        const Vector cell = territory->getPosition();
        shared::world::Unit* unit = world.createUnit(index % 3, owner, territory);
        territory->addUnit(unit, false, nullptr);
        // Spread over the territory's interior.
        const float step = static_cast<float>(index / seen.size() % 7);
        unit->setOffset(Vector(step * 0.1f - 0.3f, (static_cast<float>(index % 5) - 2) * 0.15f, 0));
        unit->setLastTerritory(world.getTerritoryAt(cell - Vector(1, 0, 0)));
        unit->setLastOffset(unit->getOffset());
        unit->setTargetTerritory(world.getTerritoryAt(cell + Vector(1, 0, 0)));
        unit->setState(MOVED, false);
    }
}

}  // namespace veltrane::benchmarks
