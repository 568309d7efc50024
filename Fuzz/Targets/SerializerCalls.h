/*
 * Pairs each world-state reader with the writer that produces its kind of packet, in one fixed
 * table of sixteen entries. SerializerReaders takes an entry by index and runs its reader on the
 * fuzzed bytes; the writers work the other way, turning a world into a packet. The two order
 * writers first filter the world's units or operations down to those of player 0's team mate, so
 * they need a world that has a computer player.
 */
#pragma once

#include <array>
#include <unordered_set>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "PlayedWorld.h"
#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::fuzz {

// Each world-state reader the SerializerReaders target drives, in the order
// of its selector, with the writer whose packets it reads, so that the seed
// writer and the target agree on both. A writer that takes a player writes
// as player 0 sees the world, who is also the owner the diplomacy readers
// apply to; the orders are those player 0's team mate gave.
struct SerializerCall {
    using Packet = nuvra::core::Packet;
    using Serializer = shared::world::Serializer;
    using World = shared::world::World;

    // A label only: SerializerReaders picks an entry by its position in the table, not by this.
    const char* name;
    void (*read)(Serializer&, Packet&);
    // Returns the packet alone. The selector byte that SerializerReaders strips from the front of
    // its input is not part of it.
    Packet (*write)(World&);
    // The unit reader reports an invalid field by throwing; the others must not throw.
    bool throwsOnInvalidField;
};

// Collects into a set those actors whose owner is the player findTeamMate() returns. Null entries
// are skipped, and the result is empty when nothing matches.
template <class T>
std::unordered_set<T*> ownedByTeamMate(shared::world::World& world, const std::vector<T*>& actors) {
    std::unordered_set<T*> owned;
    for (T* actor : actors) {
        // The null test has to come first, as getOwner() is called on the actor. Without a
        // computer player findTeamMate() returns null, and the comparison would then pick actors
        // that have no owner.
        if (actor != nullptr && actor->getOwner() == findTeamMate(world)) {
            owned.insert(actor);
        }
    }
    return owned;
}

// The table is built on the first call and lives until the program ends, so a caller may keep a
// reference to an entry.
inline const std::array<SerializerCall, 16>& serializerCalls() {
    using Packet = nuvra::core::Packet;
    using Serializer = shared::world::Serializer;
    using World = shared::world::World;
    // An entry's position is its selector, so moving one changes what existing inputs run. For
    // example, 0x15 has low bits 5, "units", and bit four set, so the played world is rebuilt
    // first. Four bits give 0 to 15, which sixteen entries cover exactly.
    static const std::array<SerializerCall, 16> calls = {{
        {"players", [](Serializer& s, Packet& p) { s.deserializePlayers(p, true); },
         [](World& w) { return w.getSerializer().serializePlayers(-1); }, false},
        {"own-player", [](Serializer& s, Packet& p) { s.deserializePlayers(p, false); },
         [](World& w) { return w.getSerializer().serializePlayers(0); }, false},
        {"slots", [](Serializer& s, Packet& p) { s.deserializeSlots(p); },
         [](World& w) { return w.getSerializer().serializeSlots(-1); }, false},
        {"settings", [](Serializer& s, Packet& p) { s.deserializeSettings(p, true); },
         [](World& w) { return w.getSerializer().serializeSettings(); }, false},
        {"seed", [](Serializer& s, Packet& p) { s.deserializeSeed(p); },
         [](World& w) { return w.getSerializer().serializeSeed(); }, false},
        {"units", [](Serializer& s, Packet& p) { s.deserializeUnits(p); },
         [](World& w) { return w.getSerializer().serializeUnits(0); }, true},
        {"operations", [](Serializer& s, Packet& p) { s.deserializeOperations(p); },
         [](World& w) { return w.getSerializer().serializeOperations(0); }, false},
        {"unit-targets", [](Serializer& s, Packet& p) { s.deserializeUnitTargets(p); },
         [](World& w) { return w.getSerializer().serializeUnitTargets(ownedByTeamMate(w, w.getUnits())); },
         false},
        {"operation-targets", [](Serializer& s, Packet& p) { s.deserializeOperationTargets(p); },
         [](World& w) {
             return w.getSerializer().serializeOperationTargets(ownedByTeamMate(w, w.getOperations()));
         },
         false},
        {"territories", [](Serializer& s, Packet& p) { s.deserializeTerritories(p); },
         [](World& w) { return w.getSerializer().serializeTerritories(); }, false},
        {"visible-territories", [](Serializer& s, Packet& p) { s.deserializeVisibleTerritories(p); },
         [](World& w) { return w.getSerializer().serializeVisibleTerritories(0); }, false},
        {"allies", [](Serializer& s, Packet& p) { s.deserializeAllies(0, p); },
         [](World& w) { return w.getSerializer().serializeAllies(0); }, false},
        {"ceased-fire", [](Serializer& s, Packet& p) { s.deserializeCeasedFire(0, p); },
         [](World& w) { return w.getSerializer().serializeCeasedFire(0); }, false},
        {"shared-radar", [](Serializer& s, Packet& p) { s.deserializeSharedRadar(0, p); },
         [](World& w) { return w.getSerializer().serializeSharedRadar(0); }, false},
        {"events", [](Serializer& s, Packet& p) { s.deserializeEvents(p); },
         [](World& w) { return w.getSerializer().serializeEvents(0); }, false},
        {"statistics", [](Serializer& s, Packet& p) { s.deserializeStatistics(p); },
         [](World& w) { return w.getSerializer().serializeStatistics(); }, false},
    }};
    return calls;
}

}  // namespace veltrane::fuzz
