/*
 * Copies units and operations between a World and a packet, in both directions. Writing goes
 * through the actors and puts down those the receiving player may learn of, with a unit's target
 * masked where its orders are not his to see. Reading applies the records to the actors by id and
 * flags each id it met; a second pass then deletes the actors without a flag and fills the lists
 * that territories and players keep. That pass must come last, as it needs the owners and
 * territories which the records have just set.
 */
#include "Veltrane/Shared/World/ActorPackets.h"

#include <list>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Packet;

namespace {

const unsigned char HighestType = 2;
const unsigned char HighestUnitState = 5;
const unsigned char HighestOperationState = 1;
const unsigned short NoTerritory = 65535;

// The fields are read in the order and widths that serializeUnits casts to, so a change on one
// side needs the same change on the other. Territory ids are signed here, because a missing
// territory is written as -1.
struct UnitRecord {
    unsigned short id = 0;
    signed char type = 0;
    signed char state = 0;
    signed char owner = 0;
    short territory = 0;
    short lastTerritory = 0;
    short targetTerritory = 0;
};

// Mirrors the casts in serializeOperations. Its territory id is unsigned, unlike those in
// UnitRecord, and a missing territory travels as 65535.
struct OperationRecord {
    unsigned short id = 0;
    unsigned char type = 0;
    unsigned char state = 0;
    unsigned char owner = 0;
    unsigned short territory = 0;
};

short territoryID(const Territory* territory) {
    return territory == nullptr ? static_cast<short>(-1) : static_cast<short>(territory->getID());
}

// Sees the orders of his own units, of his radar partners' and, as a
// spectator, of everybody's.
bool seesOrdersOf(const Player* receiver, const Player* owner) {
    return owner == receiver || receiver->isRadarPartner(owner) || receiver->isSpectator();
}

// Ids serve as indexes, so gaps are filled with null: with 3 entries, id 5 makes the vector 6 long
// and leaves 3 and 4 empty. Growing may move the storage, so references to entries must be taken
// afterwards.
template <class Actor>
void growTo(std::vector<Actor*>& actors, unsigned int id) {
    if (actors.size() <= id) {
        actors.resize(id + 1, nullptr);
    }
}

}  // namespace

ActorPackets::ActorPackets(World& world) : world(world) {}

Player* ActorPackets::getReceiver(int playerID) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    Player* player = playerID < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(playerID));
    if (player == nullptr) {
        NUVRA_WARNING("Invalid player ID.");
    }
    return player;
}

Packet ActorPackets::serializeUnits(int playerID) const {
    Packet packet;
    const Player* receiver = getReceiver(playerID);
    if (receiver == nullptr) {
        return packet;
    }
    Player::TerritorySet known = receiver->getKnownTerritories();
    for (const Unit* unit : world.getUnits()) {
        if (unit == nullptr || known.count(unit->getTerritory()) == 0) {
            continue;
        }
        // For a player who may not see the orders, the target is given as the unit's present
        // territory, so a unit about to move looks like one that stays.
        const Territory* target =
            seesOrdersOf(receiver, unit->getOwner()) ? unit->getTargetTerritory() : unit->getTerritory();
        packet << static_cast<unsigned short>(unit->getID()) << static_cast<signed char>(unit->getType())
               << static_cast<signed char>(unit->getState())
               << static_cast<signed char>(world.getPlayerIndex(unit->getOwner()))
               << territoryID(unit->getTerritory()) << territoryID(unit->getLastTerritory())
               << territoryID(target);
    }
    return packet;
}

void ActorPackets::deserializeUnits(Packet& packet) {
    std::vector<Unit*>& units = world.getUnits();
    // One flag per entry of units, indexed by id. placeUnits looks up a flag for each unit it
    // finds, so this vector has to grow along with units.
    std::vector<bool> listed(units.size(), false);
    while (packet) {
        UnitRecord record;
        packet >> record.id >> record.type >> record.state >> record.owner >> record.territory >>
            record.lastTerritory >> record.targetTerritory;
        if (!packet.isValid()) {
            break;
        }
        // The cast to unsigned lets one comparison reject both ends of the range: a type of -1
        // becomes 255.
        if (static_cast<unsigned char>(record.type) > HighestType) {
            NUVRA_ERROR("Invalid type.");
        }
        if (static_cast<unsigned char>(record.state) > HighestUnitState) {
            NUVRA_ERROR("Invalid state.");
        }
        Player* owner = record.owner < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(record.owner));
        if (owner == nullptr) {
            NUVRA_ERROR("Invalid player ID.");
        }
        Territory* territory = world.getTerritory(record.territory);
        if (territory == nullptr) {
            NUVRA_ERROR("Invalid territory ID.");
        }
        Territory* lastTerritory = world.getTerritory(record.lastTerritory);
        if (lastTerritory == nullptr) {
            NUVRA_ERROR("Invalid last territory ID.");
        }
        Territory* targetTerritory = world.getTerritory(record.targetTerritory);
        if (targetTerritory == nullptr) {
            NUVRA_ERROR("Invalid target territory ID.");
        }
        growTo(units, record.id);
        if (listed.size() < units.size()) {
            listed.resize(units.size(), false);
        }
        Unit*& unit = units[record.id];
        if (unit == nullptr) {
            // A new unit starts without a territory; the setters below, which known units go
            // through as well, supply it.
            unit = new Unit(record.id, static_cast<unsigned int>(record.type), owner, nullptr);
        } else {
            unit->setType(static_cast<unsigned int>(record.type));
            unit->setOwner(owner);
        }
        unit->setState(static_cast<unsigned int>(record.state), false);
        unit->setTerritory(territory);
        unit->setLastTerritory(lastTerritory);
        unit->setTargetTerritory(targetTerritory);
        // Keeps the present position as the last one before placeUnits may assign another offset.
        unit->setLastOffset(unit->getOffset());
        listed[record.id] = true;
    }
    placeUnits(listed);
}

// Rebuilds the unit lists from the units themselves. The lists are emptied before anything is
// deleted, so that no territory is left with a pointer to a deleted unit. Each flagged unit must
// already have its owner and territory.
void ActorPackets::placeUnits(const std::vector<bool>& listed) {
    for (Territory* territory : world.getTerritories()) {
        territory->clearUnits();
    }
    for (Player* player : world.getPlayers()) {
        if (player != nullptr) {
            player->clearOccupiedTerritories();
        }
    }
    std::vector<Unit*>& units = world.getUnits();
    // Units that moved or are new take their place after the others stand.
    std::list<Unit*> queued;
    for (unsigned int id = 0; id < units.size(); ++id) {
        Unit*& unit = units[id];
        if (unit == nullptr) {
            continue;
        }
        if (!listed[id]) {
            delete unit;
            unit = nullptr;
            continue;
        }
        Territory* territory = unit->getTerritory();
        // Units in state 4 or above keep their offset and are entered at once. The others wait,
        // since a free offset can only be found once the standing units are in the territory's
        // list.
        if (unit->getState() >= 4) {
            territory->addUnit(unit, false, nullptr);
        } else {
            queued.push_back(unit);
        }
        unit->getOwner()->addOccupiedTerritory(territory);
        territory->updateOwner();
    }
    for (Unit* unit : queued) {
        Territory* territory = unit->getTerritory();
        // States 2 and 3 take over the target offset, while 0 and 1 get a free one. Each unit is
        // added before the next is handled, so later ones find it in place.
        bool moved = unit->getState() >= 2;
        unit->setOffset(moved ? unit->getTargetOffset() : territory->findFreeOffset());
        territory->addUnit(unit, true, nullptr);
    }
    // Ownership is settled again now that the queued units have joined. This pass also reaches
    // territories where no listed unit stands, which the first loop never touches.
    for (Territory* territory : world.getTerritories()) {
        territory->updateOwner();
    }
}

Packet ActorPackets::serializeOperations(int playerID) const {
    Packet packet;
    const Player* receiver = getReceiver(playerID);
    if (receiver == nullptr) {
        return packet;
    }
    // Once the game is over, each receiver gets the operations of all players.
    bool gameOver = world.isGameOver();
    for (const Operation* operation : world.getOperations()) {
        if (operation == nullptr || (!gameOver && !seesOrdersOf(receiver, operation->getOwner()))) {
            continue;
        }
        const Territory* territory = operation->getTerritory();
        packet << static_cast<unsigned short>(operation->getID())
               << static_cast<unsigned char>(operation->getType())
               << static_cast<unsigned char>(operation->getState())
               << static_cast<unsigned char>(world.getPlayerIndex(operation->getOwner()))
               << (territory == nullptr ? NoTerritory : static_cast<unsigned short>(territory->getID()));
    }
    return packet;
}

void ActorPackets::deserializeOperations(Packet& packet) {
    for (Territory* territory : world.getTerritories()) {
        territory->clearOperations();
    }
    for (Player* player : world.getPlayers()) {
        if (player != nullptr) {
            player->clearOperations();
        }
    }
    std::vector<Operation*>& operations = world.getOperations();
    std::vector<bool> listed(operations.size(), false);
    while (packet) {
        OperationRecord record;
        packet >> record.id >> record.type >> record.state >> record.owner >> record.territory;
        if (!packet.isValid()) {
            break;
        }
        if (record.type > HighestType) {
            NUVRA_WARNING("Invalid type.");
            return;
        }
        if (record.state > HighestOperationState) {
            NUVRA_WARNING("Invalid state.");
            return;
        }
        Player* owner = world.getPlayer(record.owner);
        if (owner == nullptr) {
            NUVRA_WARNING("Invalid player ID.");
            return;
        }
        // Null is accepted here, unlike for units: an operation that has not been placed has no
        // territory, and placeOperations then enters it with its owner alone.
        Territory* territory = world.getTerritory(record.territory);
        growTo(operations, record.id);
        if (listed.size() < operations.size()) {
            listed.resize(operations.size(), false);
        }
        Operation*& operation = operations[record.id];
        if (operation == nullptr) {
            operation = new Operation(record.id, record.type, owner, territory);
            // Only a new operation draws a random offset; for a known one this step is left out,
            // so a repeated packet does not shift it.
            operation->setOffset(Territory::getRandomOffset());
        } else {
            operation->setType(record.type);
            operation->setOwner(owner);
            operation->setTerritory(territory);
        }
        listed[record.id] = true;
    }
    placeOperations(listed);
}

// Enters the flagged operations with their owners and territories and deletes the others. It
// relies on deserializeOperations having emptied those lists first; otherwise operations would be
// entered twice and deleted ones would still be pointed to.
void ActorPackets::placeOperations(const std::vector<bool>& listed) {
    std::vector<Operation*>& operations = world.getOperations();
    for (unsigned int id = 0; id < operations.size(); ++id) {
        Operation*& operation = operations[id];
        if (operation == nullptr) {
            continue;
        }
        if (!listed[id]) {
            delete operation;
            operation = nullptr;
            continue;
        }
        operation->getOwner()->addOperation(operation);
        if (Territory* territory = operation->getTerritory()) {
            territory->addOperation(operation, true, nullptr);
        }
    }
}

}  // namespace veltrane::shared::world
