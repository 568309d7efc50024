// Each world-state reader on a fresh world. The first byte picks the reader
// (low four bits) and whether the world is generated first (bit four), so
// that ids in the packet may hit real territories, units and players; the
// rest is the packet.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/SingletonManager.h"
#include "QuietOutput.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

using nuvra::core::Packet;
using veltrane::shared::world::Serializer;
using veltrane::shared::world::World;

namespace {

void read(Serializer& serializer, unsigned int reader, Packet& packet) {
    switch (reader) {
        case 0:
            serializer.deserializePlayers(packet, true);
            break;
        case 1:
            serializer.deserializePlayers(packet, false);
            break;
        case 2:
            serializer.deserializeSlots(packet);
            break;
        case 3:
            serializer.deserializeSettings(packet, true);
            break;
        case 4:
            serializer.deserializeSeed(packet);
            break;
        case 5:
            serializer.deserializeUnits(packet);
            break;
        case 6:
            serializer.deserializeOperations(packet);
            break;
        case 7:
            serializer.deserializeUnitTargets(packet);
            break;
        case 8:
            serializer.deserializeOperationTargets(packet);
            break;
        case 9:
            serializer.deserializeTerritories(packet);
            break;
        case 10:
            serializer.deserializeVisibleTerritories(packet);
            break;
        case 11:
            serializer.deserializeAllies(0, packet);
            break;
        case 12:
            serializer.deserializeCeasedFire(1, packet);
            break;
        case 13:
            serializer.deserializeSharedRadar(0, packet);
            break;
        case 14:
            serializer.deserializeEvents(packet);
            break;
        default:
            serializer.deserializeStatistics(packet);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    World& world = nuvra::core::Singleton<World>::getInstance();
    if ((data[0] & 0x10) != 0) {
        world.setSize(0);
        world.createNewWorld(false);
    }
    Packet packet(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        read(world.getSerializer(), data[0] & 0x0F, packet);
    } catch (const nuvra::core::Exception&) {
        // The unit reader reports an invalid field by throwing; the others must not.
        if ((data[0] & 0x0F) != 5) {
            throw;
        }
    }
    nuvra::core::SingletonManager::getInstance().destroyAll();
    return 0;
}
