/*
 * Tests the panel that counts the local player's operations in reserve, one icon for each type,
 * and lets him place and withdraw them. The panel and the tests meet at the movement manager: an
 * icon or a key starts and ends movements there, and "tool" records the messages it sends. Counts
 * are read from the icons' labels, so they show what the player sees and not what the world holds.
 * The manager is a singleton, so a test that disables it or leaves a movement open puts that right
 * before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Veltrane/Client/GUI/OperationsPanel.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "WorldPanelFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Operation;

scene::MovementManager& operationsTestTool() { return Singleton<scene::MovementManager>::getInstance(); }

const nuvra::core::Color NONE_IN_RESERVE(0.33f, 0.33f, 0.33f, 1);

class OperationsPanelTest : public WorldPanelFixture {
protected:
    void SetUp() override {
        WorldPanelFixture::SetUp();
        // A fatal assertion inside the base class's SetUp() returns from that function only, so
        // its failure has to be asked for here, before the world is used.
        ASSERT_FALSE(HasFatalFailure());
        target = settlement();
        ASSERT_NE(target, nullptr);
        // Type 0: two in reserve and one placed; type 2: one in reserve.
        firstSatellite = reserve(0);
        reserve(0);
        placed = reserve(0);
        // The placement is entered on both sides, in the operation and in the territory. With a
        // territory the operation no longer counts as reserve.
        placed->setTerritory(target);
        target->addOperation(placed, false, nullptr);
        reserve(2);
        // Connected last, so the log starts with what the test itself does.
        operationsTestTool().connect(&tool);
    }

    // Creates an operation of the local player without a territory, which is what makes it part of
    // his reserve.
    Operation* reserve(unsigned int type) {
        Operation* operation = world().createOperation(type, owl, nullptr);
        owl->addOperation(operation);
        return operation;
    }

    static OperationsPanel& panel() { return *worldScreen().getOperationsPanel(); }
    // One text for each type, in the order of the types.
    static std::vector<std::string> counts() {
        std::vector<std::string> shown;
        for (unsigned int type = 0; type < OperationsPanel::OPERATION_TYPES; ++type) {
            shown.push_back(words(panel().getIcon(type)->getCountLabel()->getText()));
        }
        return shown;
    }
    static nuvra::core::Color countColor(unsigned int type) {
        return panel().getIcon(type)->getCountLabel()->getColor();
    }
    Vector iconCentre(unsigned int type) const {
        const ActorIconContainer& icon = *panel().getIcon(type);
        // The pointer is placed in screen coordinates, so the icon's absolute position is needed;
        // getPosition() is relative to the panel.
        return icon.getAbsolutePosition() + icon.getSize() * 0.5f;
    }
    // The key's press as the display delivers it, answered by the panel itself.
    bool panelTakesKey(SDLKey key) {
        SDL_Event event = nuvra::gui::test::GUIFixture::key(SDL_KEYDOWN, key);
        EXPECT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        display().pumpEvents();
        // Makes the pushed event the display's current one, which handleInput() then works on, as
        // it takes no argument.
        EXPECT_TRUE(display().nextEvent());
        // The panel is asked directly and not through the root, because only its own return value
        // tells whether it used the key or left it to others.
        const bool consumed = panel().handleInput();
        root->dispatchMessages();
        return consumed;
    }

    shared::world::Territory* target = nullptr;
    Operation* firstSatellite = nullptr;
    Operation* placed = nullptr;
    HeardMessages tool;
};

TEST_F(OperationsPanelTest, CountsTheReserveByTypeInThePlayersColourOrGrey) {
    EXPECT_EQ(panel().getSize(), Vector(116, 93));
    EXPECT_EQ(words(panel().getTitle()), "Operations");
    EXPECT_EQ(panel().getIcon(1)->getPosition(), Vector(42, 35));
    EXPECT_EQ(panel().getIcon(2)->getIcon()->getTexture(), "tOperation2Icon");
    // Before the first world update.
    EXPECT_EQ(counts(), (std::vector<std::string>{"0", "0", "0"}));

    panel().refresh();
    // Three operations of type 0 exist, but one is placed, which leaves 2.
    EXPECT_EQ(counts(), (std::vector<std::string>{"2", "0", "1"}));
    EXPECT_EQ(countColor(0), owl->getColor(false));
    EXPECT_EQ(countColor(1), NONE_IN_RESERVE);
    EXPECT_EQ(countColor(2), owl->getColor(false));
    passes(3, 100);
    draw();
    saveScreenshot("OperationsPanel");

    // With -1 there is no local player. The refresh must then fall back to zeros and grey instead
    // of keeping the counts from before.
    world().setLocalPlayerID(-1);
    panel().refresh();
    EXPECT_EQ(counts(), (std::vector<std::string>{"0", "0", "0"}));
    for (unsigned int type = 0; type < OperationsPanel::OPERATION_TYPES; ++type) {
        EXPECT_EQ(countColor(type), NONE_IN_RESERVE) << type;
    }
}

TEST_F(OperationsPanelTest, AnIconPicksUpAReserveOperationAndTakesBackTheOneReleasedOverIt) {
    panel().refresh();
    // Type 1 has nothing in reserve, so pressing its icon must not start a movement.
    const Vector none = iconCentre(1);
    pressAt(none.getX(), none.getY());
    releaseAt(none.getX(), none.getY());
    EXPECT_EQ(tool.take(), std::vector<std::string>{});

    const Vector satellites = iconCentre(0);
    pressAt(satellites.getX(), satellites.getY());
    EXPECT_EQ(tool.take(), std::vector<std::string>{"MovementStarted"});
    // Of the two in reserve the one created first is picked up.
    EXPECT_EQ(operationsTestTool().getActor(), firstSatellite);
    // Still in reserve until the movement ends.
    EXPECT_EQ(counts()[0], "2");

    // Put down on a territory, then picked up again and dropped on another icon.
    operationsTestTool().complete(target, Vector(0, 0, 0, 1));
    EXPECT_EQ(tool.take(), std::vector<std::string>{"MovementCompleted"});
    // The test has not called refresh(), so the panel itself follows the end of the movement.
    EXPECT_EQ(counts()[0], "1");
    operationsTestTool().start(firstSatellite);
    const Vector dropPods = iconCentre(2);
    releaseAt(dropPods.getX(), dropPods.getY());
    EXPECT_EQ(tool.take(), (std::vector<std::string>{"MovementStarted", "MovementCompleted"}));
    EXPECT_EQ(firstSatellite->getTerritory(), nullptr);
    // The operation was released over the icon of type 2 but returns to the count of its own type,
    // 0. Any icon takes an operation back, whatever its type.
    EXPECT_EQ(counts(), (std::vector<std::string>{"2", "0", "1"}));

    // While the tool is frozen, during a world update, an icon does nothing.
    operationsTestTool().setEnabled(false);
    pressAt(satellites.getX(), satellites.getY());
    releaseAt(satellites.getX(), satellites.getY());
    EXPECT_EQ(tool.take(), std::vector<std::string>{});
    // The manager outlives this test, and left disabled it would ignore the movements of later
    // ones.
    operationsTestTool().setEnabled(true);
}

TEST_F(OperationsPanelTest, TheKeysOfTheTypesWithdrawTheSelectedOperationAndNothingElseIsAShortcut) {
    // Unlike those made by reserve(), this operation is created on the territory, so type 1 still
    // counts 0 in reserve.
    Operation* explosion = world().createOperation(1, owl, target);
    owl->addOperation(explosion);
    target->addOperation(explosion, false, nullptr);
    panel().refresh();
    // A motion over no model clears the selection: the pointer rests first.
    pointAt(600, 5);
    Singleton<scene::SelectionManager>::getInstance().setSelectedActor(explosion);

    // Neither a keypad digit nor a digit outside 1 to 3 may be consumed, although an operation
    // that could be withdrawn is selected.
    EXPECT_FALSE(panelTakesKey(SDLK_KP2));
    EXPECT_FALSE(panelTakesKey(SDLK_4));
    EXPECT_FALSE(panelTakesKey(SDLK_0));
    EXPECT_EQ(tool.take(), std::vector<std::string>{});
    EXPECT_EQ(explosion->getTerritory(), target);

    // Through the whole tree, as the window delivers it.
    pressKey(SDLK_2);
    // Withdrawing is a complete movement, started and ended by the one key. The keys count from 1
    // and the types from 0, so key 2 belongs to type 1.
    EXPECT_EQ(tool.take(), (std::vector<std::string>{"MovementStarted", "MovementCompleted"}));
    EXPECT_EQ(explosion->getTerritory(), nullptr);
    EXPECT_EQ(counts()[1], "1");

    // During a movement every digit is left alone.
    operationsTestTool().start(placed);
    // Drops the message of the start just above, so that the empty log further down speaks for the
    // keys alone.
    tool.take();
    for (SDLKey key : {SDLK_1, SDLK_2, SDLK_3}) {
        EXPECT_FALSE(panelTakesKey(key));
    }
    EXPECT_EQ(tool.take(), std::vector<std::string>{});
    EXPECT_EQ(operationsTestTool().getActor(), placed);
    // Ends the movement that was left open, so that the shared manager keeps no operation of this
    // test's world.
    operationsTestTool().reset();
}

TEST_F(OperationsPanelTest, DetailedHintsAddTheOperationsDescription) {
    nuvra::core::StringManager& strings = Singleton<nuvra::core::StringManager>::getInstance();
    strings.set("gDetailedHints", true);
    panel().updateHint();
    for (unsigned int type = 0; type < OperationsPanel::OPERATION_TYPES; ++type) {
        const nuvra::video::Text& hint = panel().getIcon(type)->getHint();
        // The second line is read below, so a hint with a single line has to end the test here.
        ASSERT_EQ(hint.getLines().size(), 2u) << type;
        EXPECT_EQ(words(hint.getLine(0)), strings.get("lOperation" + std::to_string(type)));
        EXPECT_EQ(words(hint.getLine(1)), strings.get("lOperation" + std::to_string(type) + "Hint"));
    }
    strings.set("gDetailedHints", false);
    // The second change goes through the world screen, which has to hand the update on to its
    // panel.
    worldScreen().updateOperationsHint();
    for (unsigned int type = 0; type < OperationsPanel::OPERATION_TYPES; ++type) {
        EXPECT_EQ(panel().getIcon(type)->getHint().getLines().size(), 1u) << type;
        EXPECT_EQ(words(panel().getIcon(type)->getHint()), strings.get("lOperation" + std::to_string(type)))
            << type;
    }
}

}  // namespace
}  // namespace veltrane::client::gui::test
