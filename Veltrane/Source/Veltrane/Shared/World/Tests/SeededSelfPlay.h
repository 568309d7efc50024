#pragma once

#include <cstdint>
#include <string>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/Random.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

// Seeded games of eight computer players on the world singleton, and the
// world-state batch each player receives after every turn. Two builds that
// play a seed alike write the same bytes; the self-play test and the turn
// benchmark compare the digest of these bytes.
namespace veltrane::shared::world::test {

class SeededSelfPlay {
public:
    static constexpr unsigned int Players = 8;
    static constexpr unsigned int NoTurnLimit = 5;

    // Eight computer players, the size and density given, no turn limit, and
    // the world of the seed as the server makes it when the game starts.
    static void start(World& world, unsigned int size, unsigned int density, unsigned int seed) {
        world.clear(false);
        nuvra::core::seedRandom(seed);
        for (unsigned int slot = 0; slot < Players; ++slot) {
            world.setSlot(slot, World::COMPUTER);
        }
        world.createComputerPlayers();
        world.setSize(size);
        world.setLakeDensity(density);
        world.setMountainDensity(density);
        world.setMaxTurns(NoTurnLimit);
        world.clear(true);
        world.createWorldFromSeed(seed);
        world.createStartingOperations();
        world.runComputerPlayers();
    }

    // What every player is told of the world after a turn, player by player,
    // in the order of the server's batch.
    static std::string describeBatches(World& world) {
        const Serializer& serializer = world.getSerializer();
        nuvra::core::Packet batches;
        batches << static_cast<unsigned int>(world.getTurn()) << serializer.serializePlayers(-1);
        for (unsigned int id = 0; id < Players; ++id) {
            if (world.getPlayer(id) == nullptr) {
                continue;
            }
            int player = static_cast<int>(id);
            batches << serializer.serializeCeasedFire(player) << serializer.serializeSharedRadar(player)
                    << serializer.serializeAllies(player) << serializer.serializeOperations(player)
                    << serializer.serializeUnits(player) << serializer.serializeEvents(player)
                    << serializer.serializeVisibleTerritories(player);
        }
        batches << serializer.serializeStatistics();
        return batches.getData();
    }

    // 64-bit FNV-1a, continued from an earlier digest.
    static std::uint64_t digest(const std::string& bytes, std::uint64_t digest = 14695981039346656037ull) {
        for (unsigned char byte : bytes) {
            digest = (digest ^ byte) * 1099511628211ull;
        }
        return digest;
    }
};

}  // namespace veltrane::shared::world::test
