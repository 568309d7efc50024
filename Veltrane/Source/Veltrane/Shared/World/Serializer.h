/*
 * Turns parts of a world into packets and applies packets to it, through one object. The methods
 * hand their arguments unchanged to one of six helpers, split by subject into lobby, actors,
 * orders, map, diplomacy and outcome, and pass back what the helper returns. No state is kept
 * beside the helpers, which are built on the same world. Because the forwarding is written inline,
 * whoever includes this header also includes the headers of the helpers.
 */
#pragma once

#include <list>
#include <unordered_set>

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/World/ActorPackets.h"
#include "Veltrane/Shared/World/DiplomacyPackets.h"
#include "Veltrane/Shared/World/LobbyPackets.h"
#include "Veltrane/Shared/World/MapPackets.h"
#include "Veltrane/Shared/World/OrderPackets.h"
#include "Veltrane/Shared/World/OutcomePackets.h"

namespace veltrane::shared::world {

// Forward declarations are enough here, since units and operations appear just as pointers in sets
// and the world just as a reference.
class Operation;
class Unit;
class World;

// Turns the state of the world into packets and back. A writer that takes a
// player id builds the packet as that player may see the world; a reader
// applies a packet to this world. Packets are plain runs of records without
// a count, read until they end; ids are positions in the world's vectors.
// Problems a reader finds are warnings; it then stops and keeps what it
// applied, except where noted, and never applies a record cut short.
class Serializer {
public:
    explicit Serializer(World& world);

    // Writers are const, so they can be called through a const Serializer; readers are not.
    nuvra::core::Packet serializePlayers(int playerID) const { return lobby.serializePlayers(playerID); }
    // Readers take the packet by non-const reference, so the result of a writer must first be
    // stored in a variable: a temporary does not bind here.
    void deserializePlayers(nuvra::core::Packet& packet, bool complete) {
        lobby.deserializePlayers(packet, complete);
    }
    nuvra::core::Packet serializeSlots(int slot) const { return lobby.serializeSlots(slot); }
    void deserializeSlots(nuvra::core::Packet& packet) { lobby.deserializeSlots(packet); }
    nuvra::core::Packet serializeSettings() const { return lobby.serializeSettings(); }
    // The only reader here that returns a bool; the result and the store flag are passed through
    // untouched, so their meaning is settled in LobbyPackets.
    bool deserializeSettings(nuvra::core::Packet& packet, bool store) {
        return lobby.deserializeSettings(packet, store);
    }
    nuvra::core::Packet serializeSeed() const { return lobby.serializeSeed(); }
    void deserializeSeed(nuvra::core::Packet& packet) { lobby.deserializeSeed(packet); }

    nuvra::core::Packet serializeUnits(int playerID) const { return actors.serializeUnits(playerID); }
    void deserializeUnits(nuvra::core::Packet& packet) { actors.deserializeUnits(packet); }
    nuvra::core::Packet serializeOperations(int playerID) const {
        return actors.serializeOperations(playerID);
    }
    void deserializeOperations(nuvra::core::Packet& packet) { actors.deserializeOperations(packet); }

    // The caller chooses the units, not a player id. The set has no order of its own, so a caller
    // cannot ask for a particular order of records.
    nuvra::core::Packet serializeUnitTargets(const std::unordered_set<Unit*>& units) const {
        return orders.serializeUnitTargets(units);
    }
    std::list<unsigned int> deserializeUnitTargets(nuvra::core::Packet& packet) {
        return orders.deserializeUnitTargets(packet);
    }
    nuvra::core::Packet serializeOperationTargets(const std::unordered_set<Operation*>& operations) const {
        return orders.serializeOperationTargets(operations);
    }
    std::list<unsigned int> deserializeOperationTargets(nuvra::core::Packet& packet) {
        return orders.deserializeOperationTargets(packet);
    }

    // Without a player id the packet cannot be tailored to a recipient;
    // serializeVisibleTerritories is the variant that takes one.
    nuvra::core::Packet serializeTerritories() const { return map.serializeTerritories(); }
    void deserializeTerritories(nuvra::core::Packet& packet) { map.deserializeTerritories(packet); }
    nuvra::core::Packet serializeVisibleTerritories(int playerID) const {
        return map.serializeVisibleTerritories(playerID);
    }
    void deserializeVisibleTerritories(nuvra::core::Packet& packet) {
        map.deserializeVisibleTerritories(packet);
    }

    nuvra::core::Packet serializeAllies(int playerID) const { return diplomacy.serializeAllies(playerID); }
    // The owner is passed beside the packet, so the caller must already know whose alliances it is
    // about to apply. The cease-fire and radar readers work the same way.
    void deserializeAllies(int ownerID, nuvra::core::Packet& packet) {
        diplomacy.deserializeAllies(ownerID, packet);
    }
    nuvra::core::Packet serializeCeasedFire(int playerID) const {
        return diplomacy.serializeCeasedFire(playerID);
    }
    void deserializeCeasedFire(int ownerID, nuvra::core::Packet& packet) {
        diplomacy.deserializeCeasedFire(ownerID, packet);
    }
    nuvra::core::Packet serializeSharedRadar(int playerID) const {
        return diplomacy.serializeSharedRadar(playerID);
    }
    void deserializeSharedRadar(int ownerID, nuvra::core::Packet& packet) {
        diplomacy.deserializeSharedRadar(ownerID, packet);
    }

    nuvra::core::Packet serializeEvents(int playerID) const { return outcome.serializeEvents(playerID); }
    void deserializeEvents(nuvra::core::Packet& packet) { outcome.deserializeEvents(packet); }
    nuvra::core::Packet serializeStatistics() const { return outcome.serializeStatistics(); }
    void deserializeStatistics(nuvra::core::Packet& packet) { outcome.deserializeStatistics(packet); }

private:
    // Members are constructed in this order whatever the initialiser list says, so keep the two in
    // step when adding a helper.
    LobbyPackets lobby;
    ActorPackets actors;
    OrderPackets orders;
    MapPackets map;
    DiplomacyPackets diplomacy;
    OutcomePackets outcome;
};

}  // namespace veltrane::shared::world
