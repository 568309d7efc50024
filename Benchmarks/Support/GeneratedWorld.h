#pragma once

#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldGenerator.h"

namespace veltrane::benchmarks {

// The generated 18 x 18 world of seed 4242 with civilization 2, and in it a
// computer player; every singleton goes with the object.
class GeneratedWorld {
public:
    GeneratedWorld() : world(nuvra::core::Singleton<shared::world::World>::getInstance()) {
        world.setSize(4);
        world.setCivilization(2);
        world.setSeed(4242);
        world.resolveSettings();
        world.createGrid();
        world.linkNeighbours();
        shared::world::WorldGenerator(world).generate();
        computer = world.createPlayer(0, "5", -1);
        computer->setType(1);
    }
    ~GeneratedWorld() { nuvra::core::SingletonManager::getInstance().destroyAll(); }
    GeneratedWorld(const GeneratedWorld&) = delete;
    GeneratedWorld& operator=(const GeneratedWorld&) = delete;

    shared::world::World& world;
    shared::world::Player* computer = nullptr;
};

}  // namespace veltrane::benchmarks
