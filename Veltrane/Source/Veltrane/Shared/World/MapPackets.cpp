/*
 * Carries the territory grid and one player's known territories into packets and back. The grid
 * reader collects and checks all records before it touches the world, so a refused packet leaves
 * the old grid in place. An accepted one reuses, creates or deletes territories by id, then
 * relinks the neighbours and rebuilds the path finder. The list of known territories holds bare
 * ids, so its reader needs the matching grid to be there already.
 */
#include "Veltrane/Shared/World/MapPackets.h"

#include <optional>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Packet;
using nuvra::core::Vector;

namespace {

// Sizes 0-4; 5 is "by player count", which resolves to one of them.
const unsigned int SizeCount = 5;
// A settlement's name number in a territory record that stands for no name.
const unsigned char NoCityName = 255;

}  // namespace

// One territory as it travels, kept apart from the world until the whole packet has passed the
// checks. The field widths and their order must match what serializeTerritories writes.
struct MapPackets::TerritoryRecord {
    unsigned short id = 0;
    signed char column = 0;
    signed char row = 0;
    unsigned char terrain = 0;
    unsigned char variation = 0;
    unsigned char settlement = 0;
    unsigned char cityNameIndex = 0;
};

MapPackets::MapPackets(World& world) : world(world) {}

Packet MapPackets::serializeTerritories() const {
    Packet packet;
    for (const Territory* territory : world.getTerritories()) {
        if (territory == nullptr) {
            continue;
        }
        const Vector& position = territory->getPosition();
        // The casts fix the width of each field in the packet. A name index of -1 becomes 255
        // here, which replaceTerritories turns back into -1.
        packet << static_cast<unsigned short>(territory->getID()) << static_cast<signed char>(position.getX())
               << static_cast<signed char>(position.getY())
               << static_cast<unsigned char>(territory->getTerrain())
               << static_cast<unsigned char>(territory->getVariation())
               << static_cast<unsigned char>(territory->getSettlement())
               << static_cast<unsigned char>(territory->getCityNameIndex());
    }
    return packet;
}

void MapPackets::deserializeTerritories(Packet& packet) {
    std::vector<TerritoryRecord> records;
    while (packet) {
        TerritoryRecord record;
        packet >> record.id >> record.column >> record.row >> record.terrain >> record.variation >>
            record.settlement >> record.cityNameIndex;
        // A record cut short is not stored, and the packet stays invalid, so the check after the
        // loop refuses all of it.
        if (!packet.isValid()) {
            break;
        }
        records.push_back(record);
    }
    // The neighbour links and the path search expect a territory in every
    // cell, each where its id says. The grid's own size holds: a program that
    // resolved "by player count" from fewer players than the world was made
    // with (some have left since) would otherwise refuse the world the others play.
    std::optional<unsigned int> size = findGridSize(records.size());
    if (!packet.isValid() || !size || !isCompleteGrid(records, World::getGridSide(*size))) {
        NUVRA_WARNING("Invalid territory ID.");
        return;
    }
    world.setResolvedSize(*size);
    replaceTerritories(records);
}

// Compares the count with the square of each size's side: if a size had side 10, exactly 100
// records would select it.
std::optional<unsigned int> MapPackets::findGridSize(std::size_t territoryCount) {
    for (unsigned int size = 0; size < SizeCount; ++size) {
        std::size_t side = World::getGridSide(size);
        if (territoryCount == side * side) {
            return size;
        }
    }
    return std::nullopt;
}

// Ids run row by row: with side 10, id 23 must lie in column 3, row 2. The caller passes a side
// whose square is the number of records, so ids that are all below that number and never repeat
// must cover every cell.
bool MapPackets::isCompleteGrid(const std::vector<TerritoryRecord>& records, unsigned int side) {
    int columns = static_cast<int>(side);
    std::vector<bool> listed(records.size(), false);
    for (const TerritoryRecord& record : records) {
        // The range test comes first because it guards the lookup in listed.
        if (record.id >= listed.size() || listed[record.id] || record.column != record.id % columns ||
            record.row != record.id / columns) {
            return false;
        }
        listed[record.id] = true;
    }
    return true;
}

// Territories whose ids exist in both grids keep their objects, so pointers to them stay valid.
// Expects records that have passed isCompleteGrid, as their ids are used as indices unchecked.
void MapPackets::replaceTerritories(const std::vector<TerritoryRecord>& records) {
    std::vector<Territory*>& territories = world.getTerritories();
    // A smaller grid than the one held leaves no empty entries behind.
    for (size_t id = records.size(); id < territories.size(); ++id) {
        // The players' sets hold plain pointers, so these must go before the territory is deleted
        // or they would dangle.
        for (Player* player : world.getPlayers()) {
            if (player != nullptr) {
                player->getVisibleTerritories().erase(territories[id]);
                player->getOccupiedTerritories().erase(territories[id]);
            }
        }
        delete territories[id];
    }
    // Growing fills the new entries with null, which tells the loop below to create a territory
    // there; shrinking drops the pointers deleted above.
    territories.resize(records.size(), nullptr);
    for (const TerritoryRecord& record : records) {
        Vector position(record.column, record.row, 0, 1);
        // A reference to the vector's entry, so that a newly created territory is stored in the
        // world directly.
        Territory*& territory = territories[record.id];
        if (territory == nullptr) {
            territory = new Territory(record.id, position, record.terrain, record.settlement);
        } else {
            territory->setPosition(position);
            territory->setTerrain(record.terrain);
            territory->setSettlement(record.settlement);
            // Linked anew below, for the grid now held.
            territory->getNeighbours().clear();
        }
        territory->setVariation(record.variation);
        // The byte's highest value is a settlement that the names ran out for.
        territory->setCityNameIndex(record.cityNameIndex == NoCityName ? -1 : record.cityNameIndex);
        world.placeTerritory(territory);
    }
    // Linking waits until every territory has its new position, and the path finder is rebuilt
    // last, once the links are in place.
    world.linkNeighbours();
    world.getPathFinder().rebuild();
}

Packet MapPackets::serializeVisibleTerritories(int playerID) const {
    Player* player = playerID < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(playerID));
    // NUVRA_ERROR throws, so the player is not null further down.
    if (player == nullptr) {
        NUVRA_ERROR("Invalid player ID.");
    }
    Packet packet;
    packet << static_cast<unsigned char>(playerID);
    // In turn 0 the packet holds the player's id alone; its reader then clears that player's
    // visible territories and adds none.
    if (world.getTurn() == 0) {
        return packet;
    }
    for (const Territory* territory : player->getKnownTerritories()) {
        packet << static_cast<short>(territory->getID());
    }
    return packet;
}

// What the sender wrote as known territories becomes the player's visible ones here.
void MapPackets::deserializeVisibleTerritories(Packet& packet) {
    unsigned char playerID = 0;
    packet >> playerID;
    if (!packet.isValid()) {
        return;
    }
    Player* player = world.getPlayer(playerID);
    if (player == nullptr) {
        NUVRA_WARNING("Invalid player ID.");
        return;
    }
    // The old set goes before the ids are read, so a packet that breaks off or names an unknown id
    // leaves the player with just the territories added up to that point.
    player->clearVisibleTerritories();
    while (packet) {
        short id = 0;
        packet >> id;
        if (!packet.isValid()) {
            return;
        }
        Territory* territory = world.getTerritory(id);
        if (territory == nullptr) {
            NUVRA_WARNING("Invalid territory ID.");
            return;
        }
        player->addVisibleTerritory(territory);
    }
}

}  // namespace veltrane::shared::world
