/*
 * Checks which calls a Container passes to its children, in what order, and when it asks whether
 * they are visible. The children are Probes that write the calls they get into a shared Journal as
 * name and call, such as "A.update"; a test runs a walk, then compares the journal with the calls
 * it expects, questions about visibility included. Clearing the journal between walks keeps their
 * calls apart. The last test leaves the walks aside and reads back the placements of components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/Tests/Probe.h"

namespace nuvra::scene::test {
namespace {

using Journal = std::vector<std::string>;

long countOf(const Journal& journal, const std::string& call) {
    return std::count(journal.begin(), journal.end(), call);
}

TEST(SceneContainerTest, EachWalkFollowsTheChildsSwitchesAndAsksItsVisibilityOnlyWhenTheyCount) {
    // The first four fields set up the child; the last four are the calls expected from one update
    // and one render of its container.
    struct Case {
        bool updateEnabled;
        bool updatedWhenInvisible;
        bool renderEnabled;
        bool visible;
        long updates;
        long visibilityAsksInUpdate;
        long renders;
        long visibilityAsksInRender;
    };
    const Case cases[] = {
        // Updating off: never updated, visible or not, and never asked.
        {false, true, true, true, 0, 0, 1, 1},
        {false, true, true, false, 0, 0, 0, 1},
        {false, false, true, true, 0, 0, 1, 1},
        {false, false, true, false, 0, 0, 0, 1},
        // Updated while invisible: visibility does not count.
        {true, true, true, false, 1, 0, 0, 1},
        {true, true, true, true, 1, 0, 1, 1},
        // Updated only while visible: asked exactly once per walk.
        {true, false, true, true, 1, 1, 1, 1},
        {true, false, true, false, 0, 1, 0, 1},
        // Rendering off: not rendered and not asked.
        {true, false, false, true, 1, 1, 0, 0},
        {false, true, false, false, 0, 0, 0, 0},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(testing::Message() << "update " << current.updateEnabled << ", when invisible "
                                        << current.updatedWhenInvisible << ", render "
                                        << current.renderEnabled << ", visible " << current.visible);
        // Made anew for each case, so the counts do not add up from case to case.
        Journal journal;
        Probe child("A", &journal);
        child.setUpdateEnabled(current.updateEnabled);
        child.setUpdatedWhenInvisible(current.updatedWhenInvisible);
        child.setRenderEnabled(current.renderEnabled);
        child.visible = current.visible;
        Container container(originPlacement());
        container.add(&child);

        container.update(16);
        EXPECT_EQ(countOf(journal, "A.update"), current.updates);
        EXPECT_EQ(countOf(journal, "A.visible"), current.visibilityAsksInUpdate);
        if (current.updates > 0) {
            // The elapsed time is compared just where an update is expected, since otherwise the
            // probe was given none to keep.
            EXPECT_EQ(child.lastElapsed, 16u);
        }
        journal.clear();
        container.render();
        EXPECT_EQ(countOf(journal, "A.render"), current.renders);
        EXPECT_EQ(countOf(journal, "A.visible"), current.visibilityAsksInRender);
    }
}

TEST(SceneContainerTest, ANewComponentIsRenderedButGetsNeitherUpdatesNorInput) {
    Journal journal;
    Probe fresh("A", &journal);
    // Ready to consume, so the false answer of handleInput shows that the probe was not asked
    // rather than that it declined.
    fresh.consumes = true;
    EXPECT_FALSE(fresh.isInputEnabled());
    EXPECT_FALSE(fresh.isUpdateEnabled());
    EXPECT_TRUE(fresh.isUpdatedWhenInvisible());
    EXPECT_TRUE(fresh.isRenderEnabled());
    Container container(originPlacement());
    container.add(&fresh);

    EXPECT_FALSE(container.handleInput());
    container.update(10);
    container.render();
    EXPECT_EQ(journal, (Journal{"A.visible", "A.render"}));

    // An empty container consumes nothing and calls nothing.
    Container empty(originPlacement());
    EXPECT_FALSE(empty.handleInput());
    empty.update(10);
    empty.render();
}

TEST(SceneContainerTest, InputGoesFromTheLastChildToTheFirstUntilOneConsumesIt) {
    Journal journal;
    Probe a("A", &journal);
    Probe b("B", &journal);
    Probe c("C", &journal);
    Container container(originPlacement());
    // Input is off by default, so it is switched on for each child; the order of adding, A, B, C,
    // decides the order of the walk.
    for (Probe* child : {&a, &b, &c}) {
        child->setInputEnabled(true);
        container.add(child);
    }

    EXPECT_FALSE(container.handleInput());
    EXPECT_EQ(journal, (Journal{"C.visible", "C.input", "B.visible", "B.input", "A.visible", "A.input"}));

    journal.clear();
    b.consumes = true;
    EXPECT_TRUE(container.handleInput());
    EXPECT_EQ(journal, (Journal{"C.visible", "C.input", "B.visible", "B.input"}));

    // Of two that consume, the later one wins alone.
    journal.clear();
    c.consumes = true;
    EXPECT_TRUE(container.handleInput());
    EXPECT_EQ(journal, (Journal{"C.visible", "C.input"}));

    // Invisible, it is passed over without being asked; switched off, not even its visibility is.
    journal.clear();
    c.visible = false;
    a.setInputEnabled(false);
    b.consumes = false;
    EXPECT_FALSE(container.handleInput());
    EXPECT_EQ(journal, (Journal{"C.visible", "B.visible", "B.input"}));
}

TEST(SceneContainerTest, ChildrenAreLinkedNotOwned) {
    Journal journal;
    Probe a("A", &journal);
    Probe b("B", &journal);
    // Invisible children leave one visibility entry for each place they have in the container and
    // no render, so the journal shows how often each is linked.
    a.visible = false;
    b.visible = false;
    {
        // Ends with the block while a and b live on; both are declared before it, since the
        // container refers to them and holds no copies.
        Container container(originPlacement());
        container.add(&a);
        container.add(&b);
        // A second entry for the same child: it is walked twice, and one remove below takes both
        // away.
        container.add(&a);
        container.render();
        EXPECT_EQ(journal, (Journal{"A.visible", "B.visible", "A.visible"}));

        // Every entry goes; a stranger is ignored.
        journal.clear();
        container.remove(&a);
        Probe stranger("S", &journal);
        container.remove(&stranger);
        container.render();
        EXPECT_EQ(journal, Journal{"B.visible"});
    }

    // The children outlive their container and join another.
    journal.clear();
    a.visible = true;
    Container other(originPlacement());
    other.add(&a);
    other.render();
    EXPECT_EQ(journal, (Journal{"A.visible", "A.render"}));
}

TEST(SceneContainerTest, PlacementsComeFromTheirEntity) {
    using core::Vector;
    // A quarter turn about z: the direction points along y and the side along -x. This constructor
    // takes no scale, and the component then has a scale of 1 on each axis.
    const Component placed(Vector(1, 2, 3), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1));
    EXPECT_EQ(placed.getPosition(), Vector(1, 2, 3));
    EXPECT_EQ(placed.getDirection(), Vector(0, 1, 0));
    EXPECT_EQ(placed.getSide(), Vector(-1, 0, 0));
    EXPECT_EQ(placed.getUp(), Vector(0, 0, 1));
    EXPECT_EQ(placed.getScale(), Vector(1, 1, 1, 1));

    const core::Entity scaled(Vector(4, 5, 6), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1),
                              Vector(2, 3, 4));
    // Built from a whole entity, the container takes over its scale of 2, 3, 4 along with the
    // position.
    const Container container(scaled);
    EXPECT_EQ(container.getPosition(), Vector(4, 5, 6));
    EXPECT_EQ(container.getScale(), Vector(2, 3, 4));
}

}  // namespace
}  // namespace nuvra::scene::test
