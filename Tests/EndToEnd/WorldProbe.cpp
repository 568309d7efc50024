#include "WorldProbe.h"

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::test {

using nuvra::core::Vector;
using shared::world::World;

WorldProbe::WorldProbe(std::uint16_t port) : LobbyClient(port) {}

WorldProbe::~WorldProbe() { getWorld().clear(false); }

bool WorldProbe::watch(const std::string& name) {
    const std::vector<Frame> answers = join(name, "", TERRITORIES);
    read(answers);
    return !answers.empty() && answers.back().type == TERRITORIES && getWorld().hasTerritories();
}

void WorldProbe::read(const std::vector<Frame>& frames) {
    World& world = getWorld();
    for (const Frame& frame : frames) {
        nuvra::core::Packet packet(frame.payload);
        switch (frame.type) {
            case SEED:
                world.getSerializer().deserializeSeed(packet);
                break;
            case PLAYERS:
                world.getSerializer().deserializePlayers(packet, true);
                break;
            case TERRITORIES:
                world.resolveSettings();
                world.getSerializer().deserializeTerritories(packet);
                break;
            default:
                break;
        }
    }
}

World& WorldProbe::getWorld() const { return nuvra::core::Singleton<World>::getInstance(); }

Vector WorldProbe::getWorldCentre() const {
    Vector centre = getWorld().getWorldSize() / 2;
    centre.setZ(0);
    return centre;
}

WorldProjection WorldProbe::getProjection(const Vector& windowSize) const {
    return WorldProjection(windowSize, getWorldCentre());
}

}  // namespace veltrane::test
