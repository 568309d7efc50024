/*
 * Writes and reads the orders of a turn as a turn number followed by pairs of actor id and
 * territory id. Both writers sort their actors by id first. Both readers share one loop that
 * checks the turn and applies each record as soon as it is read, so records ahead of a bad one
 * stay applied. The returned ids tell the caller which orders took effect.
 */
#include "Veltrane/Shared/World/OrderPackets.h"

#include <map>

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Packet;

namespace {

const short Withdrawn = -1;

// The known actors of the set by id, so that the records come out in the
// same order on every run.
template <class Actor, class IndexOf>
std::map<int, Actor*> byID(const std::unordered_set<Actor*>& actors, IndexOf indexOf) {
    std::map<int, Actor*> sorted;
    for (Actor* actor : actors) {
        int id = indexOf(actor);
        // An actor without an index in the world has no id that a reader could look up, so it gets
        // no record.
        if (id != -1) {
            sorted[id] = actor;
        }
    }
    return sorted;
}

// Hands each (id, target) record of a packet of the current turn to apply,
// until the packet ends or apply refuses one; the ids of those it took.
template <class Apply>
std::list<unsigned int> readTargets(Packet& packet, unsigned int currentTurn, Apply apply) {
    std::list<unsigned int> ids;
    // A packet of another turn gives the same empty list as one without records.
    if (!OrderPackets::readTurn(packet, currentTurn)) {
        return ids;
    }
    while (packet) {
        unsigned short id = 0;
        short target = 0;
        packet >> id >> target;
        // The validity test comes first, so that apply never sees a record cut short.
        if (!packet.isValid() || !apply(id, target)) {
            break;
        }
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

OrderPackets::OrderPackets(World& world) : world(world) {}

Packet OrderPackets::startPacket() const {
    Packet packet;
    packet << static_cast<unsigned short>(world.getTurn());
    return packet;
}

// The turn travels in 16 bits, so the current turn is cut the same way before comparing: turn
// 65537 is sent as 1 and still matches. Validity counts too, since a failed read could leave the
// initial 0 and pass for turn 0.
bool OrderPackets::readTurn(Packet& packet, unsigned int currentTurn) {
    unsigned short turn = 0;
    packet >> turn;
    return packet.isValid() && turn == static_cast<unsigned short>(currentTurn);
}

Packet OrderPackets::serializeUnitTargets(const std::unordered_set<Unit*>& units) const {
    Packet packet = startPacket();
    auto sorted = byID(units, [this](const Unit* unit) { return world.getUnitIndex(unit); });
    for (const auto& [id, unit] : sorted) {
        const Territory* territory = unit->getTargetTerritory();
        int target = territory == nullptr ? -1 : world.getTerritoryIndexAt(territory->getPosition());
        packet << static_cast<unsigned short>(id) << static_cast<short>(target);
    }
    return packet;
}

// Looks up the unit and the territory but not who gave the order; OrderCheck decides that on the
// server.
std::list<unsigned int> OrderPackets::deserializeUnitTargets(Packet& packet) {
    return readTargets(packet, world.getTurn(), [this](unsigned short id, short target) {
        Unit* unit = world.getUnit(id);
        if (unit == nullptr) {
            NUVRA_WARNING("Invalid unit ID.");
            return false;
        }
        Territory* territory = world.getTerritory(target);
        // Unlike an operation, a unit cannot be ordered to no territory, so a failed lookup ends
        // the reading here.
        if (territory == nullptr) {
            NUVRA_WARNING("Invalid territory ID.");
            return false;
        }
        unit->setTargetTerritory(territory);
        // The offset is drawn where the packet is read and is not part of the order.
        unit->setTargetOffset(Territory::getRandomOffset());
        return true;
    });
}

Packet OrderPackets::serializeOperationTargets(const std::unordered_set<Operation*>& operations) const {
    Packet packet = startPacket();
    auto sorted =
        byID(operations, [this](const Operation* operation) { return world.getOperationIndex(operation); });
    for (const auto& [id, operation] : sorted) {
        packet << static_cast<unsigned short>(id)
               << static_cast<short>(world.getTerritoryIndex(operation->getTerritory()));
    }
    return packet;
}

std::list<unsigned int> OrderPackets::deserializeOperationTargets(Packet& packet) {
    return readTargets(packet, world.getTurn(), [this](unsigned short id, short target) {
        Operation* operation = world.getOperation(id);
        if (operation == nullptr) {
            NUVRA_WARNING("Invalid operation ID.");
            return false;
        }
        Territory* territory = world.getTerritory(target);
        // Only -1 stands for going back to reserve; any other id without a territory is an error.
        if (territory == nullptr && target != Withdrawn) {
            NUVRA_WARNING("Invalid territory ID.");
            return false;
        }
        // The link has two sides, the operation's pointer and the territory's own list. Leaving
        // the old territory first keeps the operation from being listed in two places, and an
        // order onto the same territory simply takes it out and puts it back.
        if (Territory* current = operation->getTerritory()) {
            current->removeOperation(operation);
        }
        operation->setTerritory(territory);
        if (territory != nullptr) {
            territory->addOperation(operation, false, nullptr);
        }
        return true;
    });
}

}  // namespace veltrane::shared::world
