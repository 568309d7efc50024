/*
 * Checks how the explosion view turns the world's events into explosions. Playing the events fills
 * a list of waiting sequences sorted by delay, once per turn; update counts the delays down and
 * moves due sequences to the running ones, which are also the container's children, farthest
 * first. Replaying puts explosions back to waiting, while clearing and resetting empty both lists
 * and differ in whether the turn is remembered. Some tests pass the events through the serializer
 * first, and one plays a seeded game with a view of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "ContainerChildren.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/SingletonManager.h"
#include "SceneEffectsFixture.h"
#include "Veltrane/Client/Scene/ExplosionSequence.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/NuclearExplosionSequence.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Tests/SeededSelfPlay.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::scene::Component;
using shared::world::Territory;
using shared::world::World;
using shared::world::WorldEvent;

// Event types that the view answers with clusters; the second one adds a nuclear explosion.
constexpr int BATTLE = 5;
constexpr int EXPLOSION = 3;

class ExplosionViewTest : public SceneEffectsFixture {
protected:
    static ExplosionView& view() { return *Singleton<WorldScene>::getInstance().getExplosionView(); }

    struct Started {
        unsigned int clusters = 0;
        unsigned int nuclear = 0;
    };
    // What waits to start, by kind.
    static Started pending() {
        Started started;
        // The list holds both kinds by their base class, so the dynamic type has to tell them
        // apart.
        for (const ExplosionView::PendingSequence& entry : view().getPendingSequences()) {
            (dynamic_cast<NuclearExplosionSequence*>(entry.second) != nullptr ? started.nuclear
                                                                              : started.clusters) += 1;
        }
        return started;
    }
    // Running sequences come first and waiting ones after them, each in the view's own order. Two
    // results are therefore equal only if nothing started, ended or changed places in between.
    static std::vector<const ExplosionSequence*> all() {
        std::vector<const ExplosionSequence*> sequences(view().getSequences().begin(),
                                                        view().getSequences().end());
        for (const ExplosionView::PendingSequence& entry : view().getPendingSequences()) {
            sequences.push_back(entry.second);
        }
        return sequences;
    }
    static void expectChildrenFarthestFirst() {
        const std::list<Component*>& children = childrenOf(view());
        // Waiting sequences are not children yet, so the children match the running ones in
        // number.
        ASSERT_EQ(children.size(), view().getSequences().size());
        // Neighbours are compared in pairs, and the second condition stops before the last child,
        // which has none after it. A larger y is farther away; equal ones may stand in either
        // order.
        for (auto child = children.begin(); child != children.end() && std::next(child) != children.end();
             ++child) {
            EXPECT_GE((*child)->getPosition().getY(), (*std::next(child))->getPosition().getY());
        }
    }
    static void expectPendingSorted() {
        const std::list<ExplosionView::PendingSequence>& entries = view().getPendingSequences();
        for (auto entry = entries.begin(); entry != entries.end() && std::next(entry) != entries.end();
             ++entry) {
            EXPECT_LE(entry->first, std::next(entry)->first);
        }
    }
};

TEST_F(ExplosionViewTest, EachEventOfAReceivedFrameStartsExplosionsByItsLosses) {
    // A battle gives 2 * losses + 4 clusters, at most 32, where a trooper counts 1, a tank 2 and a
    // bomber 3. The heavy battle has 6 + 2 = 8 and so 20 clusters; five bombers would give 34 and
    // are held at 32.
    struct Case {
        const char* name;
        int type;
        unsigned int troopers, tanks, bombers;
        unsigned int clusters, nuclear;
    };
    const std::vector<Case> cases = {
        {"a battle without losses", BATTLE, 0, 0, 0, 4, 0},
        {"one trooper lost", BATTLE, 1, 0, 0, 6, 0},
        {"one tank lost", 12, 0, 1, 0, 8, 0},
        {"five bombers lost", 8, 0, 0, 5, 32, 0},
        {"a heavy battle", BATTLE, 6, 1, 0, 20, 0},
        {"an explosion", EXPLOSION, 1, 1, 0, 10, 1},
        {"a victory", 0, 0, 0, 0, 0, 0},
        {"a defeat", 1, 0, 0, 0, 0, 0},
        {"a landing", 2, 0, 0, 0, 0, 0},
        {"a bomber crashed", 4, 0, 0, 1, 0, 0},
    };
    Territory* territory = landInView();
    for (const Case& event : cases) {
        SCOPED_TRACE(event.name);
        // The turn stays the same through the loop, so without a reset the view would take the
        // events as already played.
        view().reset();
        world().getEvents().clear();
        addEvent(event.type, territory, event.troopers, event.tanks, event.bombers);
        receiveEvents();
        ASSERT_EQ(world().getEvents().size(), 1u);
        view().playEvents();
        const Started started = pending();
        EXPECT_EQ(started.clusters, event.clusters);
        EXPECT_EQ(started.nuclear, event.nuclear);
        expectPendingSorted();
        for (const ExplosionView::PendingSequence& entry : view().getPendingSequences()) {
            const bool nuclear = dynamic_cast<NuclearExplosionSequence*>(entry.second) != nullptr;
            // Clusters wait 250 to 2500 ms and nuclear explosions 500 to 1000 ms.
            EXPECT_GE(entry.first, nuclear ? 500u : 250u);
            EXPECT_LE(entry.first, nuclear ? 1000u : 2500u);
            EXPECT_EQ(entry.second->getTerritoryID(), territory->getID());
        }
        // Playing only queues; a sequence becomes a child when an update starts it.
        EXPECT_TRUE(childrenOf(view()).empty());
    }
}

TEST_F(ExplosionViewTest, ABattleInATerritoryTheWorldDoesNotHoldStartsNothing) {
    addEvent(BATTLE, landInView(), 3);
    nuvra::core::Packet frame = world().getSerializer().serializeEvents(0);
    std::string bytes = frame.getData();
    // The event's territory: the u16 after its type and player bytes.
    bytes[2] = static_cast<char>(0xff);
    // In either byte order the two bytes make a number above 32000, far beyond the territories of
    // this world.
    bytes[3] = static_cast<char>(0x7f);
    nuvra::core::Packet changed(bytes);
    world().getSerializer().deserializeEvents(changed);
    // The event itself is kept and merely has no territory, so the view has to cope with null.
    ASSERT_EQ(world().getEvents().size(), 1u);
    ASSERT_EQ(world().getEvents().front().getTerritory(), nullptr);
    view().playEvents();
    view().replay(-1);
    // Longer than the longest delay, so a sequence queued by mistake would be running by now.
    view().update(3000);
    EXPECT_TRUE(all().empty());
}

// A seeded game of eight computer players, its events read back as each
// player's client reads them, and an explosion view of its own.
class RealGameExplosionTest : public ::testing::Test {
protected:
    // The game lives in singletons; destroying them gives the next test a fresh world.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    static unsigned int clustersOf(const ExplosionView& view) {
        unsigned int clusters = 0;
        for (const ExplosionView::PendingSequence& entry : view.getPendingSequences()) {
            clusters += dynamic_cast<NuclearExplosionSequence*>(entry.second) == nullptr ? 1 : 0;
        }
        return clusters;
    }
};

TEST_F(RealGameExplosionTest, TheBattlesOfARealGamesTurnsStartTheirExplosionsOncePerTurn) {
    using shared::world::test::SeededSelfPlay;
    SeededSelfPlay::start(world(), 0, 1, 4242);
    ExplosionView view;
    unsigned int battles = 0;
    while (!world().isGameOver() && battles < 3) {
        world().processTurn();
        // A copy, because reading back a player's events changes the world's list. It is put back
        // before each player's turn at the events and once more after the last.
        const std::list<WorldEvent> played = world().getEvents();
        for (unsigned int player = 0; player < SeededSelfPlay::Players; ++player) {
            world().getEvents() = played;
            nuvra::core::Packet events = world().getSerializer().serializeEvents(static_cast<int>(player));
            world().getSerializer().deserializeEvents(events);
            unsigned int expected = 0;
            for (WorldEvent& event : world().getEvents()) {
                // A battle whose territory is missing from the events read back starts nothing and
                // is left out of the expected count.
                if (WorldEvent::isBattle(event.getType()) && event.getTerritory() != nullptr) {
                    // Counted once per player who receives it, so one battle seen by three players
                    // is enough to end the loop.
                    ++battles;
                    const float count = 2 * WorldEvent::getCasualtyValue(event.getCasualties()) + 4;
                    expected += count > 32 ? 32 : static_cast<unsigned int>(count);
                }
            }
            SCOPED_TRACE(testing::Message() << "turn " << world().getTurn() << ", player " << player);
            // All players share the same turn, and the reset lets the view play it again for the
            // next one.
            view.reset();
            view.playEvents();
            EXPECT_EQ(clustersOf(view), expected);
            view.playEvents();
            // A second call in the same turn must not add the clusters again.
            EXPECT_EQ(clustersOf(view), expected);
        }
        world().getEvents() = played;
    }
    // Fails if the game ended too early to have tested anything.
    EXPECT_GE(battles, 3u);
}

TEST_F(ExplosionViewTest, ADelayStartsItsSequenceOnlyInALongerUpdateAndTheSequenceEndsPastItsDuration) {
    addEvent(BATTLE, landInView(), 2);
    view().playEvents();
    const unsigned int waiting = static_cast<unsigned int>(view().getPendingSequences().size());
    // Two troopers lost: 2 * 2 + 4 = 8.
    ASSERT_EQ(waiting, 8u);
    const unsigned int first = view().getPendingSequences().front().first;
    const ExplosionSequence* earliest = view().getPendingSequences().front().second;
    // Delays are drawn and may coincide; those that share the shortest one start together.
    unsigned int tied = 0;
    for (const ExplosionView::PendingSequence& entry : view().getPendingSequences()) {
        tied += entry.first == first ? 1 : 0;
    }

    // An update exactly as long as the delay brings it to 0 but does not start the sequence, which
    // takes an update longer than what is left. One of 0 ms is not longer than 0, one of 1 ms is.
    view().update(first);
    EXPECT_EQ(view().getPendingSequences().front().first, 0u);
    EXPECT_EQ(view().getPendingSequences().front().second, earliest);
    EXPECT_TRUE(view().getSequences().empty());
    view().update(0);
    EXPECT_EQ(view().getPendingSequences().size(), waiting);
    view().update(1);
    ASSERT_EQ(view().getSequences().size(), tied);
    EXPECT_EQ(view().getSequences().front(), earliest);
    // It advanced by the whole update in which it started.
    EXPECT_EQ(earliest->getTime(), 1u);
    expectChildrenFarthestFirst();

    // All start and all end; nothing ends in an update of 0 ms.
    std::size_t most = 0;
    // 400 updates of 16 ms make 6400 ms, more than the longest delay and duration together, 2500 +
    // 3000.
    for (int frame = 0;
         frame < 400 && !(view().getSequences().empty() && view().getPendingSequences().empty()); ++frame) {
        view().update(16);
        most = std::max(most, view().getSequences().size());
        const std::size_t running = view().getSequences().size();
        const std::size_t left = view().getPendingSequences().size();
        view().update(0);
        EXPECT_EQ(view().getSequences().size(), running);
        EXPECT_EQ(view().getPendingSequences().size(), left);
        expectChildrenFarthestFirst();
        for (const ExplosionSequence* sequence : view().getSequences()) {
            // A sequence that has used up its duration must be gone by the end of that update.
            EXPECT_LT(sequence->getTime(), sequence->getDuration());
        }
    }
    EXPECT_TRUE(all().empty());
    // Several ran at once, so the check of their order had neighbours to compare.
    EXPECT_GT(most, 1u);
}

TEST_F(ExplosionViewTest, ReplayRestartsOneTerritorysOrEveryExplosionAndAnUnknownTerritoryChangesNothing) {
    Territory* first = landInView();
    Territory* second = territoryOutOfView();
    addEvent(BATTLE, first);
    addEvent(BATTLE, second, 1);
    view().playEvents();
    // 960 ms are enough for some delays to run out but less than the shortest duration, so nothing
    // has ended.
    for (int frame = 0; frame < 60; ++frame) {
        view().update(16);
    }
    ASSERT_FALSE(view().getSequences().empty());
    const std::vector<const ExplosionSequence*> before = all();
    // Four clusters for the battle without losses and six for the one with a trooper lost.
    ASSERT_EQ(before.size(), 10u);

    // An ID past the last territory.
    view().replay(static_cast<int>(world().getTerritories().size()) + 5);
    EXPECT_EQ(all(), before);
    EXPECT_EQ(view().getLastTurn(), 1u);

    unsigned int secondsKept = 0;
    for (const ExplosionSequence* sequence : before) {
        secondsKept += sequence->getTerritoryID() == second->getID() ? 1 : 0;
    }
    view().replay(static_cast<int>(first->getID()));
    unsigned int firstWaiting = 0;
    unsigned int secondsNow = 0;
    for (const ExplosionView::PendingSequence& entry : view().getPendingSequences()) {
        firstWaiting += entry.second->getTerritoryID() == first->getID() ? 1 : 0;
    }
    for (const ExplosionSequence* sequence : all()) {
        secondsNow += sequence->getTerritoryID() == second->getID() ? 1 : 0;
    }
    // All four wait again, including those that were already running.
    EXPECT_EQ(firstWaiting, 4u);
    EXPECT_EQ(secondsNow, secondsKept);
    expectPendingSorted();
    for (const ExplosionSequence* sequence : view().getSequences()) {
        // What still runs belongs to the other territory, which the replay left alone.
        EXPECT_EQ(sequence->getTerritoryID(), second->getID());
    }

    // -1 stands for every territory, so the running ones go back to waiting as well.
    view().replay(-1);
    EXPECT_TRUE(view().getSequences().empty());
    EXPECT_TRUE(childrenOf(view()).empty());
    EXPECT_EQ(pending().clusters, 10u);
}

TEST_F(ExplosionViewTest, ClearEndsEveryExplosionWaitingOrRunningAndKeepsTheTurnWhileResetForgetsIt) {
    // Two bombers lost: 2 * 6 + 4 = 16 clusters.
    addEvent(BATTLE, landInView(), 0, 0, 2);
    world().setTurn(3);
    view().playEvents();
    for (int frame = 0; frame < 60; ++frame) {
        // Runs until some sequences have started and others still wait, so that both lists have
        // something to clear.
        view().update(16);
    }
    ASSERT_FALSE(view().getSequences().empty());
    ASSERT_FALSE(view().getPendingSequences().empty());
    Singleton<WorldScene>::getInstance().clearExplosions();
    EXPECT_TRUE(all().empty());
    EXPECT_TRUE(childrenOf(view()).empty());
    EXPECT_EQ(view().getLastTurn(), 3u);
    // The turn is still remembered as played, so nothing starts again.
    view().playEvents();
    EXPECT_TRUE(all().empty());
    // The next turn's events.
    world().setTurn(4);
    view().playEvents();
    EXPECT_EQ(pending().clusters, 16u);
    view().reset();
    // 0 means that no turn has been played, which makes the current one new again.
    EXPECT_EQ(view().getLastTurn(), 0u);
    EXPECT_TRUE(all().empty());
    // The world scene's refresh plays them again after a load.
    Singleton<WorldScene>::getInstance().refresh();
    // The event is still in the world's list, so it gives the same 16 clusters.
    EXPECT_EQ(pending().clusters, 16u);
}

}  // namespace
}  // namespace veltrane::client::scene
