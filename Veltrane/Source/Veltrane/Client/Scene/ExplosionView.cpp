/*
 * Plays a turn's events as timed explosions and owns the sequences from creation to deletion.
 * playEvents and replay pass events to startExplosion, which queues sequences with random delays;
 * update moves the due ones to the playing list and the children, advances them and deletes those
 * that have run out. A playing sequence thus stands in both sequences and children and must leave
 * both when it is deleted, whereas a waiting one is only in the queue.
 */
#include "Veltrane/Client/Scene/ExplosionView.h"

#include <functional>

#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/ClusterExplosionSequence.h"
#include "Veltrane/Client/Scene/NuclearExplosionSequence.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::getRandomReal;
using nuvra::core::Singleton;
using shared::world::WorldEvent;

constexpr int EXPLOSION_EVENT = 3;
constexpr float MOST_CLUSTERS = 32;

unsigned int drawDelay(float earliest, float latest) {
    return static_cast<unsigned int>(getRandomReal(earliest, latest));
}

unsigned int clusterCount(WorldEvent& event) {
    // A casualty value of 3 gives 2 * 3 + 4 = 10; from 14 on the result is 32. The cap is compared
    // as a float, before the cast, so a huge value cannot overflow the conversion.
    const float count = 2 * WorldEvent::getCasualtyValue(event.getCasualties()) + 4;
    return count > MOST_CLUSTERS ? static_cast<unsigned int>(MOST_CLUSTERS)
                                 : static_cast<unsigned int>(count);
}

bool isOfTerritory(const ExplosionSequence& sequence, int territoryID) {
    return territoryID == -1 || sequence.getTerritoryID() == static_cast<unsigned int>(territoryID);
}

}  // namespace

ExplosionView::ExplosionView() : Container(originPlacement()) { setUpdateEnabled(true); }

ExplosionView::~ExplosionView() { clear(); }

void ExplosionView::clear() {
    for (const PendingSequence& pending : pendingSequences) {
        delete pending.second;
    }
    pendingSequences.clear();
    for (ExplosionSequence* sequence : sequences) {
        delete sequence;
    }
    sequences.clear();
    // The children pointed at the sequences just deleted; the list is emptied so that no dangling
    // pointer stays behind.
    children.clear();
}

void ExplosionView::reset() {
    clear();
    // playEvents wants a turn above this one, so 0 lets a new world begin at turn 1.
    lastTurn = 0;
}

void ExplosionView::playEvents() {
    if (world().getTurn() <= lastTurn) {
        return;
    }
    lastTurn = world().getTurn();
    for (WorldEvent& event : world().getEvents()) {
        startExplosion(event);
    }
}

void ExplosionView::startExplosion(WorldEvent& event) {
    const bool battle = WorldEvent::isBattle(event.getType());
    // A game server may name a territory the world does not hold.
    if ((!battle && event.getType() != EXPLOSION_EVENT) || event.getTerritory() == nullptr) {
        return;
    }
    const unsigned int territoryID = event.getTerritory()->getID();
    if (!battle) {
        auto* nuclear = new NuclearExplosionSequence(territoryID);
        pendingSequences.emplace_back(drawDelay(500, 1000), nuclear);
    }
    for (unsigned int cluster = clusterCount(event); cluster > 0; --cluster) {
        auto* sequence = new ClusterExplosionSequence(territoryID);
        pendingSequences.emplace_back(drawDelay(250, 2500), sequence);
    }
    sortPendingSequences();
}

void ExplosionView::sortPendingSequences() {
    pendingSequences.sort([](const PendingSequence& a, const PendingSequence& b) {
        // std::less orders any two pointers, which a plain < does not guarantee for unrelated
        // objects, so equal delays still have a strict order.
        return a.first != b.first ? a.first < b.first : std::less<ExplosionSequence*>()(a.second, b.second);
    });
}

// Bypasses the once-a-turn check of playEvents and leaves lastTurn alone, so the events can be
// shown again within the turn.
void ExplosionView::replay(int territoryID) {
    pendingSequences.remove_if([territoryID](const PendingSequence& pending) {
        if (!isOfTerritory(*pending.second, territoryID)) {
            return false;
        }
        delete pending.second;
        return true;
    });
    sequences.remove_if([this, territoryID](ExplosionSequence* sequence) {
        if (!isOfTerritory(*sequence, territoryID)) {
            return false;
        }
        // Taken out of the children before the delete, or the container would keep a dangling
        // pointer.
        remove(sequence);
        delete sequence;
        return true;
    });
    for (WorldEvent& event : world().getEvents()) {
        if (territoryID == -1 || (event.getTerritory() != nullptr &&
                                  event.getTerritory()->getID() == static_cast<unsigned int>(territoryID))) {
            startExplosion(event);
        }
    }
}

void ExplosionView::update(unsigned int elapsedMilliseconds) {
    for (auto pending = pendingSequences.begin(); pending != pendingSequences.end();) {
        if (pending->first < elapsedMilliseconds) {
            add(pending->second);
            sequences.push_back(pending->second);
            pending = pendingSequences.erase(pending);
        } else {
            // The delay is at least the elapsed time here, so the unsigned subtraction cannot
            // wrap. With 16 ms elapsed, a delay of 10 starts now, 16 drops to 0 and starts in the
            // next update that takes any time, and 300 becomes 284.
            pending->first -= elapsedMilliseconds;
            ++pending;
        }
    }
    Container::update(elapsedMilliseconds);
    sequences.remove_if([this](ExplosionSequence* sequence) {
        if (!sequence->hasPassed(sequence->getDuration())) {
            return false;
        }
        remove(sequence);
        delete sequence;
        return true;
    });
    sortChildren();
}

void ExplosionView::sortChildren() {
    children.sort([](const nuvra::scene::Component* a, const nuvra::scene::Component* b) {
        return a->getPosition().getY() > b->getPosition().getY();
    });
}

}  // namespace veltrane::client::scene
