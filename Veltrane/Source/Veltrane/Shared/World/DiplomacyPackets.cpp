/*
 * Turns sets of players into packets of one byte per player id, and back. The writers look up the
 * subject, gather a set and pass it to serializeMembers; the readers look up the owner, let
 * readMembers use up the packet and hand the set to a player's setter. Alliances have no setter
 * here: they are read from isAlly and restored through the cease-fire sets of the other players.
 * An id without a player yields an empty packet or leaves the world as it was.
 */
#include "Veltrane/Shared/World/DiplomacyPackets.h"

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Packet;

DiplomacyPackets::DiplomacyPackets(World& world) : world(world) {}

// The sign is tested before the cast, since -1 would turn into 4294967295 as an index.
Player* DiplomacyPackets::findPlayer(int playerID) const {
    return playerID < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(playerID));
}

Player* DiplomacyPackets::getSubject(int playerID) const {
    Player* player = findPlayer(playerID);
    if (player == nullptr) {
        NUVRA_WARNING("Invalid player ID.");
    }
    return player;
}

Player* DiplomacyPackets::getOwner(int ownerID) const {
    Player* owner = findPlayer(ownerID);
    if (owner == nullptr) {
        NUVRA_WARNING("Invalid owner ID.");
    }
    return owner;
}

// No count precedes the ids, so the set must be the last thing in its packet: the reader goes on
// to the end.
Packet DiplomacyPackets::serializeMembers(const Player::PlayerSet& members) {
    Packet packet;
    for (const Player* member : members) {
        packet << static_cast<unsigned char>(member->getID());
    }
    return packet;
}

Player::PlayerSet DiplomacyPackets::readMembers(const Player* owner, Packet& packet, bool signedIDs) const {
    Player::PlayerSet members;
    while (packet) {
        unsigned char byte = 0;
        packet >> byte;
        // Byte 200 becomes -56 when signed, which findPlayer answers with null, and stays 200
        // otherwise.
        int id = signedIDs ? static_cast<signed char>(byte) : byte;
        Player* player = findPlayer(id);
        if (player == nullptr) {
            // An unknown id costs only its own byte; the ids after it still count.
            NUVRA_WARNING("Invalid player ID.");
        } else if (player != owner) {
            members.insert(player);
        }
    }
    return members;
}

Packet DiplomacyPackets::serializeAllies(int playerID) const {
    Player::PlayerSet allies;
    if (const Player* subject = getSubject(playerID)) {
        for (Player* other : world.getPlayers()) {
            if (other != nullptr && other != subject && subject->isAlly(other)) {
                allies.insert(other);
            }
        }
    }
    return serializeMembers(allies);
}

void DiplomacyPackets::deserializeAllies(int ownerID, Packet& packet) {
    Player* owner = getOwner(ownerID);
    if (owner == nullptr) {
        return;
    }
    Player::PlayerSet allies = readMembers(owner, packet, false);
    // Players the packet leaves out are overwritten too. With owner 2 and a packet naming 1,
    // player 1 gets the set {2} and player 3 an empty one, while the owner's own set stays
    // untouched.
    for (Player* other : world.getPlayers()) {
        if (other == nullptr || other == owner) {
            continue;
        }
        Player::PlayerSet declared;
        if (allies.count(other) > 0) {
            declared.insert(owner);
        }
        other->setCeasedFire(declared);
    }
}

Packet DiplomacyPackets::serializeCeasedFire(int playerID) const {
    Player* subject = getSubject(playerID);
    return subject == nullptr ? Packet() : serializeMembers(subject->getCeasedFire());
}

void DiplomacyPackets::deserializeCeasedFire(int ownerID, Packet& packet) {
    if (Player* owner = getOwner(ownerID)) {
        owner->setCeasedFire(readMembers(owner, packet, false));
    }
}

Packet DiplomacyPackets::serializeSharedRadar(int playerID) const {
    Player* subject = getSubject(playerID);
    return subject == nullptr ? Packet() : serializeMembers(subject->getSharedRadar());
}

void DiplomacyPackets::deserializeSharedRadar(int ownerID, Packet& packet) {
    if (Player* owner = getOwner(ownerID)) {
        owner->setSharedRadar(readMembers(owner, packet, true));
    }
}

}  // namespace veltrane::shared::world
