/*
 * Carries the outcome of a turn, its events and the players' statistics, into packets and back. An
 * event record is a type, a player and a territory, followed for some types by a run of casualties
 * that ends with a marker. Events are picked for one receiver, while the statistics cover all
 * players but spectators. Reading events replaces the world's list, and reading statistics
 * overwrites the tallies of the players named.
 */
#include "Veltrane/Shared/World/OutcomePackets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Packet;

namespace {

const int PlayerVictorious = 0;
const int PlayerDefeated = 1;
const int ExplosionDetected = 3;
const int BomberCrashed = 13;
// Shares the signed byte with the player ids in a casualty run, so ids there must stay within 0 to
// 127.
const signed char EndOfCasualties = -1;
// Takes the place of the id when an event has no territory, so no real territory may have this id.
const unsigned short NoTerritory = 65535;
const unsigned int TypeCount = 3;

// Expects at least three counts. Each is cut to 16 bits, so 65536 would arrive as 0.
void writeCounts(Packet& packet, const std::vector<unsigned int>& counts) {
    for (unsigned int type = 0; type < TypeCount; ++type) {
        packet << static_cast<unsigned short>(counts[type]);
    }
}

// Reads through a 16-bit value to match writeCounts; reading straight into the wider counts would
// take too many bytes. Callers must test the packet afterwards, as a failed read is not reported
// here.
void readCounts(Packet& packet, std::vector<unsigned int>& counts) {
    counts.assign(TypeCount, 0);
    for (unsigned int& count : counts) {
        unsigned short value = 0;
        packet >> value;
        count = value;
    }
}

}  // namespace

OutcomePackets::OutcomePackets(World& world) : world(world) {}

// Writer and reader both ask this whether a casualty run follows the record. If they disagreed on
// a type, everything after that record would be read out of step.
bool OutcomePackets::hasCasualties(int type) {
    return WorldEvent::isBattle(type) || type == ExplosionDetected || type == BomberCrashed;
}

// Victory and defeat go to everybody, and a bomber crash also to spectators. Explosions need no
// exception, because OperationEffects adds a separate event for each player.
bool OutcomePackets::isMeantFor(const WorldEvent& event, const Player* receiver) {
    int type = event.getType();
    return event.getPlayer() == receiver || type == PlayerVictorious || type == PlayerDefeated ||
           (type == BomberCrashed && receiver->isSpectator());
}

Packet OutcomePackets::serializeEvents(int playerID) const {
    Packet packet;
    const Player* receiver = playerID < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(playerID));
    if (receiver == nullptr) {
        NUVRA_WARNING("Invalid player ID.");
        return packet;
    }
    for (WorldEvent& event : world.getEvents()) {
        if (!isMeantFor(event, receiver)) {
            continue;
        }
        const Territory* territory = event.getTerritory();
        packet << static_cast<unsigned char>(event.getType())
               << static_cast<unsigned char>(world.getPlayerIndex(event.getPlayer()))
               << (territory == nullptr ? NoTerritory : static_cast<unsigned short>(territory->getID()));
        if (hasCasualties(event.getType())) {
            writeCasualties(packet, event.getCasualties());
        }
    }
    return packet;
}

void OutcomePackets::writeCasualties(Packet& packet, const WorldEvent::Casualties& casualties) const {
    for (unsigned int id = 0; id < casualties.size(); ++id) {
        const Player* player = world.getPlayer(id);
        const std::vector<unsigned int>& counts = casualties[id];
        // Rows without losses are left out: if only player 2 lost units, with counts 1, 2, 0, the
        // run is 2, 1, 2, 0, -1.
        bool lostAny =
            std::any_of(counts.begin(), counts.end(), [](unsigned int count) { return count != 0; });
        if (player != nullptr && !player->isSpectator() && lostAny) {
            packet << static_cast<signed char>(id);
            writeCounts(packet, counts);
        }
    }
    // Written even when nobody lost anything, since the reader goes on until it meets the marker.
    packet << EndOfCasualties;
}

void OutcomePackets::deserializeEvents(Packet& packet) {
    std::list<WorldEvent>& events = world.getEvents();
    // The old events go first, so a packet that breaks off leaves only the events read completely
    // before that point.
    events.clear();
    while (packet) {
        unsigned char type = 0;
        unsigned char playerID = 0;
        unsigned short territoryID = 0;
        packet >> type >> playerID >> territoryID;
        if (!packet.isValid()) {
            return;
        }
        Player* player = world.getPlayer(playerID);
        if (player == nullptr) {
            NUVRA_WARNING("Invalid player ID.");
            return;
        }
        WorldEvent event(type, player, world.getTerritory(territoryID));
        // A broken run drops its event and ends the reading, because the start of the next record
        // can no longer be found.
        if (hasCasualties(type) && !readCasualties(packet, event.getCasualties())) {
            return;
        }
        events.push_back(event);
    }
}

bool OutcomePackets::readCasualties(Packet& packet, WorldEvent::Casualties& casualties) {
    // A run ends at its marker; a packet that ends first, or an entry that
    // names no row, would otherwise keep the reader going forever or write
    // outside the matrix.
    while (true) {
        signed char index = 0;
        packet >> index;
        if (!packet.isValid()) {
            return false;
        }
        if (index == EndOfCasualties) {
            return true;
        }
        if (index < 0 || static_cast<size_t>(index) >= casualties.size()) {
            NUVRA_WARNING("Invalid player ID.");
            return false;
        }
        std::vector<unsigned int> counts;
        readCounts(packet, counts);
        if (!packet.isValid()) {
            return false;
        }
        // A player listed twice keeps the later counts, and a row that no entry names stays as the
        // event was created with.
        casualties[index] = counts;
    }
}

Packet OutcomePackets::serializeStatistics() const {
    Packet packet;
    for (Player* player : world.getPlayers()) {
        if (player == nullptr || player->isSpectator()) {
            continue;
        }
        packet << static_cast<unsigned char>(player->getID());
        writeCounts(packet, player->getReceivedUnits());
        writeCounts(packet, player->getLostUnits());
        writeCounts(packet, player->getUsedOperations());
        // The share travels as a whole number: 37.6 is sent as 38 and read back as 38.0.
        packet << static_cast<unsigned int>(std::lround(player->getTotalShare()));
    }
    return packet;
}

void OutcomePackets::deserializeStatistics(Packet& packet) {
    while (packet) {
        unsigned char id = 0;
        std::vector<unsigned int> received;
        std::vector<unsigned int> lost;
        std::vector<unsigned int> used;
        unsigned int controlled = 0;
        packet >> id;
        readCounts(packet, received);
        readCounts(packet, lost);
        readCounts(packet, used);
        packet >> controlled;
        // Tested once after the last field, so a record cut short changes nothing for its player,
        // while players from earlier records keep their new values.
        if (!packet.isValid()) {
            return;
        }
        Player* player = world.getPlayer(id);
        if (player == nullptr) {
            NUVRA_WARNING("Invalid player ID.");
            return;
        }
        player->setReceivedUnits(received);
        player->setLostUnits(lost);
        player->setUsedOperations(used);
        player->setTotalShare(static_cast<float>(controlled));
    }
}

}  // namespace veltrane::shared::world
