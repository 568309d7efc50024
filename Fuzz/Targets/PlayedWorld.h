#pragma once

#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/Singleton.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::fuzz {

constexpr unsigned int PlayedWorldSeed = 4711;

// The bit of the SerializerReaders selector that builds the played world first.
constexpr unsigned char PlayedWorldSelector = 0x10;

// The first computer player, who plays on player 0's team in the played world.
inline shared::world::Player* findTeamMate(shared::world::World& world) {
    for (shared::world::Player* player : world.getPlayers()) {
        if (player != nullptr && player->isComputer()) {
            return player;
        }
    }
    return nullptr;
}

// The lobby of the played world and its territories, generated from the
// fixed seed as a new world is on the server and on every client.
inline shared::world::World& createGeneratedWorld() {
    using shared::world::World;
    World& world = nuvra::core::Singleton<World>::getInstance();
    // The computer players' names are drawn too.
    nuvra::core::seedRandom(PlayedWorldSeed);
    const unsigned int slots[] = {World::OPEN,      World::COMPUTER, World::COMPUTER, World::COMPUTER,
                                  World::SPECTATOR, World::CLOSED,   World::CLOSED,   World::CLOSED};
    for (unsigned int slot = 0; slot < 8; ++slot) {
        world.setSlot(slot, slots[slot]);
    }
    world.createPlayer(0, "Tester", 0)->setTeam(1);
    world.createPlayer(1, "Watcher", 4);
    world.createComputerPlayers();
    findTeamMate(world)->setTeam(1);
    world.setSize(0);

    world.clear(true);
    world.createWorldFromSeed(PlayedWorldSeed);
    return world;
}

// The world the world-state seeds were written from: a human player, his
// team mate and two rivals among the computer players, and a spectator
// (player 1), a few turns into a game on the smallest world. Everything
// draws from the fixed seed, so every build gets the same world and the ids
// in the seeds hit its territories, units, operations and players.
inline shared::world::World& createPlayedWorld() {
    const unsigned int turns = 4;
    shared::world::World& world = createGeneratedWorld();
    world.createStartingOperations();
    world.runComputerPlayers();
    for (unsigned int turn = 0; turn < turns; ++turn) {
        world.processTurn();
    }
    return world;
}

// The played world as a client receives it: every unit and operation as the
// spectator sees them, what each player sees and agreed, the events of
// player 0. Playing it takes the computer players far longer than a fuzzer
// may spend on one input, so the SerializerReaders target plays it once and
// builds it again from this for every input, as a client does.
struct PlayedWorldView {
    unsigned int turn = 0;
    std::vector<nuvra::core::Packet> state;
    std::vector<nuvra::core::Packet> ceasedFire;
    std::vector<nuvra::core::Packet> sharedRadar;
    std::vector<nuvra::core::Packet> visibleTerritories;
};

inline PlayedWorldView viewPlayedWorld(shared::world::World& world) {
    const int spectator = 1;
    shared::world::Serializer& serializer = world.getSerializer();
    PlayedWorldView view;
    view.turn = world.getTurn();
    view.state = {serializer.serializePlayers(-1),
                  serializer.serializeTerritories(),
                  serializer.serializeOperations(spectator),
                  serializer.serializeUnits(spectator),
                  serializer.serializeEvents(0),
                  serializer.serializeStatistics()};
    for (unsigned int id = 0; id < world.getPlayers().size(); ++id) {
        if (world.getPlayer(id) != nullptr) {
            view.ceasedFire.push_back(serializer.serializeCeasedFire(static_cast<int>(id)));
            view.sharedRadar.push_back(serializer.serializeSharedRadar(static_cast<int>(id)));
            view.visibleTerritories.push_back(serializer.serializeVisibleTerritories(static_cast<int>(id)));
        }
    }
    return view;
}

inline shared::world::World& rebuildPlayedWorld(const PlayedWorldView& view) {
    shared::world::World& world = createGeneratedWorld();
    world.setTurn(view.turn);
    shared::world::Serializer& serializer = world.getSerializer();
    std::vector<nuvra::core::Packet> state = view.state;
    serializer.deserializePlayers(state[0], true);
    serializer.deserializeTerritories(state[1]);
    serializer.deserializeOperations(state[2]);
    serializer.deserializeUnits(state[3]);
    serializer.deserializeEvents(state[4]);
    serializer.deserializeStatistics(state[5]);
    for (std::size_t index = 0; index < view.visibleTerritories.size(); ++index) {
        nuvra::core::Packet visible = view.visibleTerritories[index];
        serializer.deserializeVisibleTerritories(visible);
        // The player's id is the first byte of his visible territories.
        int id = static_cast<unsigned char>(visible.getData()[0]);
        nuvra::core::Packet ceasedFire = view.ceasedFire[index];
        nuvra::core::Packet sharedRadar = view.sharedRadar[index];
        serializer.deserializeCeasedFire(id, ceasedFire);
        serializer.deserializeSharedRadar(id, sharedRadar);
    }
    return world;
}

}  // namespace veltrane::fuzz
