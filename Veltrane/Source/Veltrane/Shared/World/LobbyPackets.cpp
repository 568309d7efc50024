/*
 * Writes the lobby state of a world into packets and applies such packets to it: player records,
 * slot types, rule settings and the seed. Fields carry no tags, so each reader must take them in
 * the order and width in which its writer put them. Readers decode into local values first and
 * touch the world only once the packet proves valid, record by record for players and slots and as
 * a whole for rules and seed. Records applied before a bad one therefore stay applied.
 */
#include "Veltrane/Shared/World/LobbyPackets.h"

#include <cmath>
#include <string>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Packet;

namespace {

// Bound for slot numbers that arrive in a packet, checked before they reach the world.
const unsigned int SlotCount = 8;

// One player as the packet carries him. Slot and team are signed so that -1 survives the trip: an
// unsigned 4294967295 goes out as the byte for -1, and the cast back to unsigned int restores
// 4294967295, where an unsigned byte would give 255.
struct PlayerRecord {
    unsigned char id = 0;
    signed char slot = -1;
    std::string name;
    signed char team = 0;
    unsigned char empire = 0;
    unsigned char type = 0;
    unsigned char handicap = 0;
    unsigned char state = 0;
    unsigned char share = 0;
    bool ready = false;
};

// Reads all that follows the id, in the order serializePlayers writes it. The id is left to the
// caller, who must check it before using it as an index.
void readRest(Packet& packet, PlayerRecord& record) {
    packet >> record.slot >> record.name >> record.team >> record.empire >> record.type >> record.handicap >>
        record.state >> record.share >> record.ready;
}

}  // namespace

// Each number is cut to one byte, so a rule must stay below 256 to arrive unchanged; 300 would
// arrive as 44.
RuleSettings RuleSettings::of(const World& world) {
    RuleSettings rules;
    rules.civilization = static_cast<unsigned char>(world.getCivilization());
    rules.climate = static_cast<unsigned char>(world.getClimate(false));
    rules.dynamicAlliances = world.getDynamicAlliances();
    rules.invasionForce = static_cast<unsigned char>(world.getInvasionForce());
    rules.lakeDensity = static_cast<unsigned char>(world.getLakeDensity(false));
    rules.maxTurns = static_cast<unsigned char>(world.getMaxTurns());
    rules.mountainDensity = static_cast<unsigned char>(world.getMountainDensity(false));
    rules.publicSpectatorChat = world.getPublicSpectatorChat();
    rules.size = static_cast<unsigned char>(world.getSize(false));
    rules.turnTimeLimit = static_cast<unsigned char>(world.getTurnTimeLimit());
    return rules;
}

void RuleSettings::write(Packet& packet) const {
    packet << civilization << climate << dynamicAlliances << invasionForce << lakeDensity << maxTurns
           << mountainDensity << publicSpectatorChat << size << turnTimeLimit;
}

bool RuleSettings::read(Packet& packet) {
    // Reading into a copy keeps this object as it was when the packet ends too early.
    RuleSettings received;
    packet >> received.civilization >> received.climate >> received.dynamicAlliances >>
        received.invasionForce >> received.lakeDensity >> received.maxTurns >> received.mountainDensity >>
        received.publicSpectatorChat >> received.size >> received.turnTimeLimit;
    if (!packet.isValid()) {
        return false;
    }
    *this = received;
    return true;
}

LobbyPackets::LobbyPackets(World& world) : world(world) {}

// Records follow one another without a count. An id that no present player has gives an empty
// packet.
Packet LobbyPackets::serializePlayers(int playerID) const {
    Packet packet;
    for (const Player* player : world.getPlayers()) {
        if (player == nullptr || (playerID != -1 && static_cast<int>(player->getID()) != playerID)) {
            continue;
        }
        packet << static_cast<unsigned char>(player->getID()) << static_cast<signed char>(player->getSlot())
               << player->getName(false) << static_cast<signed char>(player->getTeam())
               << static_cast<unsigned char>(player->getEmpire())
               << static_cast<unsigned char>(player->getType())
               << static_cast<unsigned char>(player->getHandicap())
               << static_cast<unsigned char>(player->getState())
               << static_cast<unsigned char>(std::floor(player->getShare())) << player->isReady();
    }
    return packet;
}

void LobbyPackets::deserializePlayers(Packet& packet, bool complete) {
    std::vector<Player*>& players = world.getPlayers();
    // Marks the ids the packet names, for the removal at the end. It is as long as the player
    // list, so the one range check on the id below covers both.
    std::vector<bool> seen(players.size(), false);
    while (packet) {
        PlayerRecord record;
        packet >> record.id;
        if (record.id >= players.size()) {
            NUVRA_WARNING("Invalid ID.");
            // Leaves at once, without the removal below, because the rest of the packet was not
            // read and absent ids prove nothing.
            return;
        }
        readRest(packet, record);
        // A record cut short is dropped whole, before its id is marked or any of its values is
        // used.
        if (!packet.isValid()) {
            break;
        }
        seen[record.id] = true;
        Player* player = players[record.id];
        if (!complete) {
            // A client's own entry, or a computer player's that the host
            // chose for: it may set the team, empire and handicap, and a
            // human his seat (a computer player's comes with its slot), but
            // neither renames nor grants rights or a state, and it cannot
            // bring a player into being.
            if (player == nullptr) {
                continue;
            }
            // When the seat is refused, the player keeps his old one and the rest of the record
            // still applies.
            if (!player->isComputer() && record.slot >= 0 &&
                static_cast<unsigned int>(record.slot) < SlotCount &&
                world.isSlotFree(static_cast<unsigned int>(record.slot))) {
                player->setSlot(static_cast<unsigned int>(record.slot));
            }
            player->setTeam(static_cast<unsigned int>(record.team));
            // An empire that is not available leaves the former one in place.
            if (world.isEmpireAvailable(record.empire)) {
                player->setEmpire(record.empire);
            }
            player->setHandicap(record.handicap);
            continue;
        }
        if (player == nullptr) {
            // The id is also the index in the world's list, which holds the new player from here
            // on.
            player = new Player(record.id, record.name);
            players[record.id] = player;
        } else {
            player->setName(record.name);
        }
        player->setSlot(static_cast<unsigned int>(record.slot));
        player->setTeam(static_cast<unsigned int>(record.team));
        player->setEmpire(record.empire);
        player->setType(record.type);
        player->setHandicap(record.handicap);
        player->setState(record.state, world.getTurn());
        player->setShare(static_cast<float>(record.share));
        player->setReady(record.ready);
    }
    // A packet cut short is no complete picture: nobody is removed for it.
    if (!complete || !packet.isValid()) {
        return;
    }
    // With players 0, 1 and 3 present and records for 0 and 3, player 1 is removed. An empty
    // packet counts as complete as well and removes everyone.
    for (unsigned int id = 0; id < players.size(); ++id) {
        if (players[id] != nullptr && !seen[id]) {
            world.removePlayer(id);
        }
    }
    // Comes after all additions and removals, so that it works on the final list.
    world.updateLocalPlayer();
}

// Writes two bytes per slot, index and type. A slot number outside the list gives an empty packet.
Packet LobbyPackets::serializeSlots(int slot) const {
    Packet packet;
    const std::vector<unsigned int>& types = world.getSlots();
    for (unsigned int index = 0; index < types.size(); ++index) {
        if (slot == -1 || static_cast<int>(index) == slot) {
            packet << static_cast<unsigned char>(index) << static_cast<unsigned char>(types[index]);
        }
    }
    return packet;
}

void LobbyPackets::deserializeSlots(Packet& packet) {
    while (packet) {
        unsigned char index = 0;
        unsigned char type = 0;
        packet >> index >> type;
        if (!packet.isValid()) {
            return;
        }
        // A bad index ends the reading, while a bad type further down skips only its own pair, as
        // both bytes are already consumed and the next pair starts in the right place.
        if (index >= SlotCount) {
            NUVRA_WARNING("Invalid ID.");
            return;
        }
        // A type no slot can have would be read as one by nobody alike.
        if (type > World::CLOSED) {
            NUVRA_WARNING("Invalid slot type " + nuvra::core::toString(static_cast<unsigned int>(type)) +
                          ".");
            continue;
        }
        world.setSlot(index, type);
    }
}

Packet LobbyPackets::serializeSettings() const {
    Packet packet;
    RuleSettings::of(world).write(packet);
    return packet;
}

// False means either a packet cut short or one that matches the present rules; in both cases
// nothing is set or stored.
bool LobbyPackets::deserializeSettings(Packet& packet, bool store) {
    RuleSettings record;
    if (!record.read(packet)) {
        return false;
    }
    // Each setter runs only for a value that differs from the stored one.
    bool changed = false;
    // Remembers in changed whether any value so far differed, and answers for the current one
    // alone. Booleans widen to 0 or 1, so the same comparison serves them.
    auto differs = [&changed](unsigned int value, unsigned int current) {
        changed = changed || value != current;
        return value != current;
    };
    World& w = world;
    if (differs(record.civilization, w.getCivilization())) {
        w.setCivilization(record.civilization);
    }
    // Compared with the setting as chosen, which is also what the packet carries; a random choice
    // sent again thus counts as unchanged.
    if (differs(record.climate, w.getClimate(false))) {
        w.setClimate(record.climate);
    }
    if (differs(record.dynamicAlliances, w.getDynamicAlliances())) {
        w.setDynamicAlliances(record.dynamicAlliances);
    }
    if (differs(record.invasionForce, w.getInvasionForce())) {
        w.setInvasionForce(record.invasionForce);
    }
    if (differs(record.lakeDensity, w.getLakeDensity(false))) {
        w.setLakeDensity(record.lakeDensity);
    }
    if (differs(record.maxTurns, w.getMaxTurns())) {
        w.setMaxTurns(record.maxTurns);
    }
    if (differs(record.mountainDensity, w.getMountainDensity(false))) {
        w.setMountainDensity(record.mountainDensity);
    }
    if (differs(record.publicSpectatorChat, w.getPublicSpectatorChat())) {
        w.setPublicSpectatorChat(record.publicSpectatorChat);
    }
    if (differs(record.size, w.getSize(false))) {
        w.setSize(record.size);
    }
    if (differs(record.turnTimeLimit, w.getTurnTimeLimit())) {
        w.setTurnTimeLimit(record.turnTimeLimit);
    }
    if (!changed) {
        return false;
    }
    if (store) {
        // The values are read back from the world, so the store receives what the setters left
        // there, including the rules this packet did not change.
        nuvra::core::StringManager& strings =
            nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
        strings.set("wCivilization", w.getCivilization());
        strings.set("wClimate", w.getClimate(false));
        strings.set("wDynamicAlliances", w.getDynamicAlliances());
        strings.set("wInvasionForce", w.getInvasionForce());
        strings.set("wLakeDensity", w.getLakeDensity(false));
        strings.set("wMaxTurns", w.getMaxTurns());
        strings.set("wMountainDensity", w.getMountainDensity(false));
        strings.set("wPublicSpectatorChat", w.getPublicSpectatorChat());
        strings.set("wSize", w.getSize(false));
        strings.set("wTurnTimeLimit", w.getTurnTimeLimit());
    }
    return true;
}

Packet LobbyPackets::serializeSeed() const {
    Packet packet;
    // Only the lower 16 bits travel: a seed of 70000 would arrive as 4464. Both sides share a
    // world only if the seed stays below 65536.
    packet << static_cast<unsigned short>(world.getSeed());
    return packet;
}

void LobbyPackets::deserializeSeed(Packet& packet) {
    // An empty packet, like one too short for the two bytes, leaves the present seed in place.
    if (!packet) {
        return;
    }
    unsigned short seed = 0;
    packet >> seed;
    if (packet.isValid()) {
        world.setSeed(seed);
    }
}

}  // namespace veltrane::shared::world
