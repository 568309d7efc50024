// Each world-state reader on a fresh world. The first byte picks the reader
// (low four bits, in the order of SerializerCalls.h) and whether the played
// world the seeds were written from is built again first (bit four), so that
// ids in the packet may hit real territories, units, operations and players;
// the rest is the packet.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/SingletonManager.h"
#include "PlayedWorld.h"
#include "QuietOutput.h"
#include "SerializerCalls.h"
#include "Veltrane/Shared/World/World.h"

using nuvra::core::Packet;
using veltrane::shared::world::World;

namespace {

veltrane::fuzz::PlayedWorldView playedWorld;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    playedWorld = veltrane::fuzz::viewPlayedWorld(veltrane::fuzz::createPlayedWorld());
    nuvra::core::SingletonManager::getInstance().destroyAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    World& world = (data[0] & veltrane::fuzz::PlayedWorldSelector) != 0
                       ? veltrane::fuzz::rebuildPlayedWorld(playedWorld)
                       : nuvra::core::Singleton<World>::getInstance();
    const veltrane::fuzz::SerializerCall& call = veltrane::fuzz::serializerCalls()[data[0] & 0x0F];
    Packet packet(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        call.read(world.getSerializer(), packet);
    } catch (const nuvra::core::Exception&) {
        if (!call.throwsOnInvalidField) {
            throw;
        }
    }
    nuvra::core::SingletonManager::getInstance().destroyAll();
    return 0;
}
