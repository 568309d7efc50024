/*
 * Checks that the destruction manager deletes what it was handed at its next update, in the order
 * of arrival, and the rest when it is destroyed itself. Witnesses write their names to a shared
 * list from their destructors, so the list shows what was deleted and in which order. The second
 * test runs the manager through the world scene, with a child that hands something over in the
 * middle of the update pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TerrainFixture.h"
#include "Veltrane/Client/Scene/DestructionManager.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using Deletions = std::vector<std::string>;

// Notes its name when it is deleted.
class Witness : public nuvra::core::Component {
public:
    Witness(Deletions& deletions, std::string name) : deletions(deletions), name(std::move(name)) {}
    ~Witness() override { deletions.push_back(name); }

private:
    // The list must outlive the witness, whose destructor still writes to it.
    Deletions& deletions;
    std::string name;
};

// A child of the effect view that hands a witness over while the scene updates it.
class HandingOver : public nuvra::scene::Component {
public:
    explicit HandingOver(Deletions& deletions) : Component(originPlacement()), deletions(deletions) {
        setUpdateEnabled(true);
        Singleton<EffectView>::getInstance().add(this);
    }
    // The view keeps a plain pointer, so a child that lives on the stack has to take itself out
    // before it goes.
    ~HandingOver() override { Singleton<EffectView>::getInstance().remove(this); }

    void update(unsigned int) override {
        if (armed) {
            // Disarmed first, so one arming hands over one witness.
            armed = false;
            Singleton<DestructionManager>::getInstance().add(new Witness(deletions, "during the update"));
        }
    }

    bool armed = false;

private:
    Deletions& deletions;
};

TEST(DestructionManagerTest, DeletesWhatItHoldsInTheOrderItCameAtItsNextUpdateAndWhatIsLeftWhenDestroyed) {
    // Declared outside the block because the manager's destructor adds the last two names.
    Deletions deletions;
    {
        DestructionManager manager;
        EXPECT_FALSE(manager.isRenderEnabled());
        manager.update(16);
        manager.add(new Witness(deletions, "first"));
        manager.add(new Witness(deletions, "second"));
        manager.render();
        EXPECT_TRUE(deletions.empty());
        manager.update(16);
        EXPECT_EQ(deletions, (Deletions{"first", "second"}));
        // A further update finds nothing left to delete.
        manager.update(16);
        EXPECT_EQ(deletions.size(), 2u);
        manager.add(new Witness(deletions, "left"));
        manager.add(new Witness(deletions, "last"));
    }
    EXPECT_EQ(deletions, (Deletions{"first", "second", "left", "last"}));
}

class DestructionManagerSceneTest : public TerrainFixture {};

TEST_F(DestructionManagerSceneTest,
       WhatInputOrRenderingHandsOverGoesAtTheEndOfTheNextUpdatePassOfTheActiveScene) {
    WorldScene& world = Singleton<WorldScene>::getInstance();
    DestructionManager& manager = Singleton<DestructionManager>::getInstance();
    Deletions deletions;
    HandingOver child(deletions);

    manager.add(new Witness(deletions, "from input"));
    world.handleInput();
    manager.add(new Witness(deletions, "from rendering"));
    world.render();
    // An inactive scene's update does not get as far as the manager, so both witnesses stay.
    world.setActive(false);
    world.update(16);
    EXPECT_TRUE(deletions.empty());

    world.setActive(true);
    child.armed = true;
    world.update(16);
    // The third name shows that the manager takes its turn after the child in the same pass.
    EXPECT_EQ(deletions, (Deletions{"from input", "from rendering", "during the update"}));
}

}  // namespace
}  // namespace veltrane::client::scene
