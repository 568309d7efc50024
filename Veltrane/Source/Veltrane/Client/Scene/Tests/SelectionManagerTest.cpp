/*
 * Checks that the selection manager remembers an actor and a hovered territory separately and
 * sends one "Selected" for each setter call, even when the value stays the same. A listener
 * connected in SetUp counts those messages, and the tests compare the running count after each
 * step. The world is only a source of inland and edge territories. Tearing down the singletons
 * gives the next test a manager that holds nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;

// Gives the manager an actor to point at; the tests compare only its address, so the values passed
// to the base play no part.
class StandingActor : public shared::world::Actor {
public:
    StandingActor() : Actor(7, 0, nullptr, nullptr) {}
    std::string getTypeName() const override { return "Unit0"; }
    bool isActive() const override { return true; }
};

// Counts the "Selected" that the selection manager sends it.
class SelectionListener : public nuvra::core::Messenger {
public:
    void receive(const nuvra::core::Message& message) override {
        // The sender's address is compared as well as the name, so a "Selected" from another
        // object would not be counted.
        if (message.is("Selected") && message.getSender() == &Singleton<SelectionManager>::getInstance()) {
            ++heard;
        }
    }
    int heard = 0;
};

class SelectionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        World& world = Singleton<World>::getInstance();
        // Size 0 gives a grid whose last column and row are number 9, which the border positions
        // in the edge test rely on.
        world.setSize(0);
        world.resolveSettings();
        world.createGrid();
        selection().connect(&listener);
    }
    // Runs before the listener member is destroyed, so the manager connected to it goes first.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    static SelectionManager& selection() { return Singleton<SelectionManager>::getInstance(); }
    static Territory* territoryAt(float column, float row) {
        return Singleton<World>::getInstance().getTerritoryAt(Vector(column, row, 0, 1));
    }

    SelectionListener listener;
};

TEST_F(SelectionManagerTest, SendsSelectedOnEveryCallAlsoWhenNothingChanges) {
    StandingActor actor;
    EXPECT_EQ(selection().getSelectedActor(), nullptr);
    EXPECT_EQ(selection().getHoveredTerritory(), nullptr);

    selection().setSelectedActor(&actor);
    // Repeating the same actor must raise the count again: two calls, two messages.
    selection().setSelectedActor(&actor);
    EXPECT_EQ(selection().getSelectedActor(), &actor);
    EXPECT_EQ(listener.heard, 2);
    selection().setSelectedActor(nullptr);
    EXPECT_EQ(selection().getSelectedActor(), nullptr);
    EXPECT_EQ(listener.heard, 3);

    Territory* inland = territoryAt(4, 5);
    selection().setHoveredTerritory(inland);
    selection().setHoveredTerritory(inland);
    EXPECT_EQ(selection().getHoveredTerritory(), inland);
    // Three messages from the actor calls plus two from the hover calls; the count is never reset
    // within a test.
    EXPECT_EQ(listener.heard, 5);
    selection().setHoveredTerritory(nullptr);
    EXPECT_EQ(selection().getHoveredTerritory(), nullptr);
    EXPECT_EQ(listener.heard, 6);
    // The two are kept apart.
    EXPECT_EQ(selection().getSelectedActor(), nullptr);
}

TEST_F(SelectionManagerTest, AnEdgeTerritoryIsHeldAsNoneAndStillAnnounced) {
    // One place on each of the four sides and then a corner, which lies on two sides at once.
    for (const Vector& border : {Vector(0, 4), Vector(9, 4), Vector(4, 0), Vector(4, 9), Vector(9, 9)}) {
        SCOPED_TRACE(::testing::Message() << border);
        // An inland territory is hovered first, so that the null found later must come from the
        // edge call and not from an empty start.
        selection().setHoveredTerritory(territoryAt(4, 5));
        // Taken after the inland call, which sends a message of its own.
        const int before = listener.heard;
        Territory* edge = territoryAt(border.getX(), border.getY());
        ASSERT_TRUE(edge->isEdge());
        selection().setHoveredTerritory(edge);
        EXPECT_EQ(selection().getHoveredTerritory(), nullptr);
        EXPECT_EQ(listener.heard, before + 1);
    }
}

}  // namespace
}  // namespace veltrane::client::scene
