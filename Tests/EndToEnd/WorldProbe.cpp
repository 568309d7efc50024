/*
 * Turns the frames the server sends into state of the shared World and sends the probe's own
 * orders back. Frames reach read either straight from receiveThrough or by way of heard, where
 * listen parks them in order of arrival until readUpdate takes them. A playing probe goes through
 * joinTeam, enterWorld and then playTurn for each turn, since the orders are built from the
 * player, operations and territories read before. No lock guards heard, so once keepListening has
 * started its thread, the test must leave the methods that receive or read frames alone.
 */
#include "WorldProbe.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "ScreenWaits.h"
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

WorldProbe::~WorldProbe() {
    // The thread uses this object, so it has to be joined before the members go; destroying a
    // joinable std::thread would also end the program. The World is a singleton that outlives the
    // probe, so it is emptied here for whatever test runs next in the process.
    stopListening = true;
    if (listener.joinable()) {
        listener.join();
    }
    getWorld().clear(false);
}

void WorldProbe::keepListening() {
    // Slices of 200 ms let the thread notice stopListening soon, so the destructor's join waits
    // about that long. Call this once at most: assigning to a thread that is still joinable ends
    // the program.
    listener = std::thread([this] {
        while (!stopListening) {
            listen(std::chrono::milliseconds(200));
        }
    });
}

bool WorldProbe::watch(const std::string& name) {
    const std::vector<Frame> answers = join(name, "", TERRITORIES);
    read(answers);
    // The last frame's type is checked too, because hasTerritories alone could be answered by a
    // world read earlier into the singleton.
    return !answers.empty() && answers.back().type == TERRITORIES && getWorld().hasTerritories();
}

bool WorldProbe::joinTeam(const std::string& name, int team, unsigned int empire) {
    read(join(name));
    shared::world::Player* self = getWorld().getLocalPlayer();
    if (self == nullptr) {
        return false;
    }
    // The serializer takes the record from the World, so the choice is written there before it is
    // sent.
    self->setTeam(static_cast<unsigned int>(team));
    self->setEmpire(empire);
    send(PLAYERS, getWorld().getSerializer().serializePlayers(static_cast<int>(self->getID())).getData());
    // A change another player made just before may be refreshed to all ahead
    // of this one: the answer is the refresh that shows the probe's choice.
    return eventually([&] {
        // The World already holds the choice from the lines above, so team and empire prove
        // nothing until a refresh has been read. Each short round without one makes eventually try
        // again.
        const std::vector<Frame> answers = receiveThrough(REFRESH, std::chrono::milliseconds(200));
        read(answers);
        const shared::world::Player* own = getWorld().getLocalPlayer();
        return !answers.empty() && answers.back().type == REFRESH && own != nullptr &&
               static_cast<int>(own->getTeam()) == team && own->getEmpire() == empire;
    });
}

bool WorldProbe::enterWorld() {
    // The countdown takes five seconds.
    read(receiveThrough(AUTHENTICATED, std::chrono::seconds(30)));
    // The result tells of the frames read above. Nothing waits here for the answer to this
    // request; the next readUpdate takes it.
    send(WORLD_STATE_REQUEST);
    return getWorld().hasTerritories();
}

bool WorldProbe::playTurn(const std::optional<Vector>& podsNear) {
    if (!readUpdate()) {
        return false;
    }
    orderPodsAndReady(podsNear);
    return true;
}

bool WorldProbe::readUpdate(std::chrono::milliseconds timeout) {
    std::vector<Frame> update;
    const auto ended = std::find_if(heard.begin(), heard.end(),
                                    [](const Frame& frame) { return frame.type == WORLD_UPDATE_END; });
    // Takes the oldest whole update, its end marker included, so that two updates heard in the
    // meantime serve two calls. With UNITS, WORLD_UPDATE_END, TURN in heard, the first two go and
    // TURN stays. Without a marker everything heard is taken as the beginning of an update, and
    // the rest is received below.
    const auto taken = ended == heard.end() ? ended : ended + 1;
    update.assign(heard.begin(), taken);
    heard.erase(heard.begin(), taken);
    if (update.empty() || update.back().type != WORLD_UPDATE_END) {
        const std::vector<Frame> rest = receiveThrough(WORLD_UPDATE_END, timeout);
        update.insert(update.end(), rest.begin(), rest.end());
    }
    // An update cut short by the timeout is still read into the World, though the result is then
    // false.
    read(update);
    return !update.empty() && update.back().type == WORLD_UPDATE_END;
}

void WorldProbe::orderPodsAndReady(const std::optional<Vector>& podsNear) {
    orderPods(podsNear);
    send(READY);
}

void WorldProbe::orderPods(const std::optional<Vector>& podsNear) {
    World& world = getWorld();
    std::vector<shared::world::Territory*> lands;
    for (shared::world::Territory* land : world.getTerritories()) {
        if (land->getTerrain() != 0) {
            lands.push_back(land);
        }
    }
    if (podsNear) {
        const auto distance = [&](const shared::world::Territory* land) {
            return (land->getWorldPosition() - *podsNear).length();
        };
        // Free land before settlements, whose defenders would meet the landing in a battle.
        const auto key = [&](const shared::world::Territory* land) {
            // False sorts before true, so free land 900 away comes before a settlement 100 away;
            // distance decides within each group. The stable sort leaves equal keys in the World's
            // order.
            return std::make_pair(land->getSettlement() != 0, distance(land));
        };
        std::stable_sort(lands.begin(), lands.end(),
                         [&](const auto* one, const auto* other) { return key(one) < key(other); });
    }
    placePods(lands, podsNear.has_value());
}

void WorldProbe::orderPodsOntoAndReady(const std::vector<shared::world::Territory*>& lands) {
    placePods(lands, true);
    send(READY);
}

void WorldProbe::placePods(const std::vector<shared::world::Territory*>& lands, bool eachOnItsOwn) {
    World& world = getWorld();
    std::unordered_set<shared::world::Operation*> placed;
    auto next = lands.begin();
    for (shared::world::Operation* pod : world.getOperations()) {
        if (pod == nullptr || pod->getOwner() != world.getLocalPlayer() || pod->getType() != DROP_POD ||
            pod->getTerritory() != nullptr) {
            continue;
        }
        // With eachOnItsOwn the search starts after the last land taken, so no entry is used
        // twice, but lands passed over are lost to later pods as well. Of lands A, B and C, if the
        // first pod cannot target A and takes B, the second starts at C. Otherwise each pod
        // searches from the beginning and several may share a land.
        auto land = eachOnItsOwn ? next : lands.begin();
        while (land != lands.end() && !pod->canTarget(*land)) {
            ++land;
        }
        // A pod without a target stays in reserve, and next does not move, so the following pod
        // still has the same lands to try.
        if (land == lands.end()) {
            continue;
        }
        pod->setTerritory(*land);
        placed.insert(pod);
        next = land + 1;
    }
    if (!placed.empty()) {
        send(OPERATION_TARGETS, world.getSerializer().serializeOperationTargets(placed).getData());
    }
}

void WorldProbe::listen(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        // Each receive gets just the time that remains, so a busy stream does not stretch the
        // duration. An empty result merely leads to the next look at the clock.
        if (std::optional<Frame> frame =
                receive(std::chrono::duration_cast<std::chrono::milliseconds>(end - now))) {
            heard.push_back(std::move(*frame));
        }
    }
}

bool WorldProbe::waitForTeammate(int team) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto hasTeammate = [&] {
        const shared::world::Player* self = getWorld().getLocalPlayer();
        for (const shared::world::Player* player : getWorld().getPlayers()) {
            if (player != nullptr && player != self && static_cast<int>(player->getTeam()) == team) {
                return true;
            }
        }
        return false;
    };
    // Each round lasts up to a second, so the wait can overrun the deadline by about one round.
    // The check is repeated afterwards, so that a player who came in the last round counts.
    while (!hasTeammate() && std::chrono::steady_clock::now() < deadline) {
        read(receiveThrough(PLAYERS, std::chrono::seconds(1)));
    }
    return hasTeammate();
}

// Applies the frames in the order given, which matters: getLocalPlayer depends on the ID from
// PLAYER_ID, and TERRITORIES resolves the settings before it reads the land, so SETTINGS must have
// been read by then. Other types, such as the end markers the callers look for, change nothing.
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

// Every probe in the process shares this one World, so two probes at once would overwrite each
// other's state.
World& WorldProbe::getWorld() const { return nuvra::core::Singleton<World>::getInstance(); }

Vector WorldProbe::getWorldCentre() const {
    Vector centre = getWorld().getWorldSize() / 2;
    // WorldProjection expects its ground point on the plane z = 0.
    centre.setZ(0);
    return centre;
}

WorldProjection WorldProbe::getProjection(const Vector& windowSize) const {
    return WorldProjection(windowSize, getWorldCentre());
}

}  // namespace veltrane::test
