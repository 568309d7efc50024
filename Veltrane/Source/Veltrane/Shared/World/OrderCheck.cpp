#include "Veltrane/Shared/World/OrderCheck.h"

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/OrderPackets.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Packet;

namespace {

const short Withdrawn = -1;

// Both order packets: the turn, then records of an actor id and a territory
// id. Orders that arrive after their turn ended are normal at a turn's end
// and are dropped without a word, as the reader ignores them too; a record
// cut short has been reported by the packet.
template <class CheckRecord>
bool checkRecords(Packet& packet, unsigned int currentTurn, CheckRecord checkRecord) {
    if (!OrderPackets::readTurn(packet, currentTurn)) {
        return false;
    }
    while (packet) {
        unsigned short id = 0;
        short target = 0;
        packet >> id >> target;
        if (!packet.isValid() || !checkRecord(id, target)) {
            return false;
        }
    }
    return true;
}

}  // namespace

OrderCheck::OrderCheck(const World& world) : world(world) {}

bool OrderCheck::acceptsUnitTargets(Packet packet, unsigned int senderID) const {
    const Player* sender = world.getPlayer(senderID);
    return checkRecords(packet, world.getTurn(), [this, sender](unsigned short id, short target) {
        const Unit* unit = world.getUnit(id);
        if (unit == nullptr) {
            NUVRA_WARNING("Invalid unit ID.");
            return false;
        }
        if (sender == nullptr || unit->getOwner() != sender) {
            NUVRA_WARNING("Order for a unit of another player.");
            return false;
        }
        if (!unit->canEnter(world.getTerritory(target))) {
            NUVRA_WARNING("Order for a unit to a territory it cannot enter.");
            return false;
        }
        return true;
    });
}

bool OrderCheck::acceptsOperationTargets(Packet packet, unsigned int senderID) const {
    const Player* sender = world.getPlayer(senderID);
    return checkRecords(packet, world.getTurn(), [this, sender](unsigned short id, short target) {
        const Operation* operation = world.getOperation(id);
        if (operation == nullptr) {
            NUVRA_WARNING("Invalid operation ID.");
            return false;
        }
        if (sender == nullptr || operation->getOwner() != sender) {
            NUVRA_WARNING("Order for an operation of another player.");
            return false;
        }
        const Territory* territory = world.getTerritory(target);
        if (territory == nullptr && target != Withdrawn) {
            NUVRA_WARNING("Invalid territory ID.");
            return false;
        }
        if (!operation->canTarget(territory)) {
            NUVRA_WARNING("Order for an operation to a territory it cannot target.");
            return false;
        }
        return true;
    });
}

}  // namespace veltrane::shared::world
