#pragma once

#include <list>
#include <utility>

#include "Nuvra/Scene/Container.h"

namespace veltrane::shared::world {
class WorldEvent;
}

namespace veltrane::client::scene {

class ExplosionSequence;

// The explosions of the last turn's battles and explosion events. Each event
// queues its sequences with start delays; a sequence becomes a child when its
// delay runs out and is deleted in the update that takes it past its
// duration. Every sequence, waiting or playing, is owned here. The children
// are drawn back to front: after every update they are sorted by their y,
// the farthest from the camera first.
class ExplosionView : public nuvra::scene::Container {
public:
    // A start delay in milliseconds and the sequence that waits for it.
    using PendingSequence = std::pair<unsigned int, ExplosionSequence*>;

    ExplosionView();
    ~ExplosionView() override;
    ExplosionView(const ExplosionView&) = delete;
    ExplosionView& operator=(const ExplosionView&) = delete;

    // Ends every explosion, waiting or playing; the turn played stays.
    void clear();
    // Ends every explosion and forgets which turn it played, for a new world.
    void reset();
    // Starts the explosions of the current turn's events, once per turn.
    void playEvents();
    // Queues the explosions of one event: for a battle 2 x its casualty
    // weight + 4 small ones, at most 32, within 0.25 to 2.5 s; for an
    // explosion event a large one within 0.5 to 1 s and as many small ones.
    // Any other event, and one without a territory, starts nothing.
    void startExplosion(shared::world::WorldEvent& event);
    // Ends the explosions of that territory (of all for -1) and starts its
    // events of this turn again.
    void replay(int territoryID);

    // A delay shorter than the elapsed time starts its sequence, which then
    // advances by the whole elapsed time; any other delay shrinks by it.
    void update(unsigned int elapsedMilliseconds) override;

    const std::list<ExplosionSequence*>& getSequences() const { return sequences; }
    const std::list<PendingSequence>& getPendingSequences() const { return pendingSequences; }
    unsigned int getLastTurn() const { return lastTurn; }

private:
    void sortPendingSequences();
    void sortChildren();

    std::list<ExplosionSequence*> sequences;
    // By delay, then by address.
    std::list<PendingSequence> pendingSequences;
    unsigned int lastTurn = 0;
};

}  // namespace veltrane::client::scene
