#include "WorldProbe.h"

#include <chrono>
#include <unordered_set>

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::test {

using nuvra::core::Vector;
using shared::world::World;

namespace {

constexpr unsigned int DROP_POD = 2;

}  // namespace

WorldProbe::WorldProbe(std::uint16_t port) : LobbyClient(port) {}

WorldProbe::~WorldProbe() { getWorld().clear(false); }

bool WorldProbe::watch(const std::string& name) {
    const std::vector<Frame> answers = join(name, "", TERRITORIES);
    read(answers);
    return !answers.empty() && answers.back().type == TERRITORIES && getWorld().hasTerritories();
}

bool WorldProbe::joinTeam(const std::string& name, int team) {
    read(join(name));
    shared::world::Player* self = getWorld().getLocalPlayer();
    if (self == nullptr) {
        return false;
    }
    self->setTeam(static_cast<unsigned int>(team));
    send(PLAYERS, getWorld().getSerializer().serializePlayers(static_cast<int>(self->getID())).getData());
    const std::vector<Frame> answers = receiveThrough(REFRESH);
    read(answers);
    return !answers.empty() && answers.back().type == REFRESH &&
           static_cast<int>(getWorld().getLocalPlayer()->getTeam()) == team;
}

bool WorldProbe::enterWorld() {
    // The countdown takes five seconds.
    read(receiveThrough(AUTHENTICATED, std::chrono::seconds(30)));
    send(WORLD_STATE_REQUEST);
    return getWorld().hasTerritories();
}

bool WorldProbe::playTurn() {
    const std::vector<Frame> update = receiveThrough(WORLD_UPDATE_END, std::chrono::seconds(30));
    read(update);
    if (update.empty() || update.back().type != WORLD_UPDATE_END) {
        return false;
    }
    answerTurn();
    return true;
}

void WorldProbe::answerTurn() {
    World& world = getWorld();
    std::unordered_set<shared::world::Operation*> placed;
    for (shared::world::Operation* pod : world.getOperations()) {
        if (pod == nullptr || pod->getOwner() != world.getLocalPlayer() || pod->getType() != DROP_POD ||
            pod->getTerritory() != nullptr) {
            continue;
        }
        for (shared::world::Territory* land : world.getTerritories()) {
            if (land->getTerrain() != 0 && pod->canTarget(land)) {
                pod->setTerritory(land);
                placed.insert(pod);
                break;
            }
        }
    }
    if (!placed.empty()) {
        send(OPERATION_TARGETS, world.getSerializer().serializeOperationTargets(placed).getData());
    }
    send(READY);
}

void WorldProbe::read(const std::vector<Frame>& frames) {
    World& world = getWorld();
    for (const Frame& frame : frames) {
        nuvra::core::Packet packet(frame.payload);
        switch (frame.type) {
            case PLAYER_ID: {
                unsigned char id = 0;
                packet >> id;
                world.setLocalPlayerID(id);
                break;
            }
            case TURN: {
                unsigned int turn = 0;
                packet >> turn;
                world.setTurn(turn);
                break;
            }
            case OPERATIONS:
                world.getSerializer().deserializeOperations(packet);
                break;
            case UNITS:
                world.getSerializer().deserializeUnits(packet);
                break;
            case VISIBLE_TERRITORIES:
                world.getSerializer().deserializeVisibleTerritories(packet);
                break;
            case SETTINGS:
                world.getSerializer().deserializeSettings(packet, false);
                break;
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
