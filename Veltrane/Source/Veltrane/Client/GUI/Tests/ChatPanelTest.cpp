/*
 * Checks the chat panel from the recipient list and the input box to the network messages it
 * queues. Most tests use a panel of their own over a world that seat() fills: updateRecipients()
 * rebuilds the list from the world's players, pick() chooses from it, typed keys go into the box,
 * and popMessage() takes out what was sent. The list does not follow the world by itself here, so
 * each change of players or of the local player is followed by updateRecipients(). The scrolling
 * test puts a panel over the camera's fixture instead, to see that typing and keyboard scrolling
 * exclude each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraControlFixture.h"
#include "ClientGUIFixture.h"
#include "MenuPanelTest.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Support/FrameClient.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/GUI/ChatPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Player;
using shared::world::World;

constexpr unsigned int HUMAN = 2;
constexpr unsigned int COMPUTER = 1;
// A player's state, not a type: it goes into the last argument of seat(), though its value equals
// HUMAN.
constexpr unsigned int SPECTATING = 2;

// The world is a singleton that outlives each test, so TearDown() has to empty it.
World& world() { return Singleton<World>::getInstance(); }

// The names are keys, not what the player reads: "-1" for everyone, otherwise the player's id in
// decimal. itemText() gives the wording shown.
std::vector<std::string> itemNames(const nuvra::gui::DropList& list) {
    std::vector<std::string> names;
    for (unsigned int index = 0; index < list.getItemCount(); ++index) {
        names.push_back(list.getItemName(index));
    }
    return names;
}

std::string itemText(const nuvra::gui::DropList& list, unsigned int index) {
    return linesOf(list.getItem(index).text).at(0);
}

// A negative index means that nothing is selected; it is caught before the cast, which would turn
// it into a huge index.
std::string selectedName(const nuvra::gui::DropList& list) {
    const int selected = list.getSelectedItem();
    return selected < 0 ? "none" : list.getItemName(static_cast<unsigned int>(selected));
}

// A chat panel of its own in the client's root, over a world the test fills.
class ChatPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
        panel = std::make_unique<ChatPanel>();
        root->add(panel.get());
        // Opens slots 0 to 7 before any test seats a player.
        for (unsigned int slot = 0; slot < 8; ++slot) {
            world().setSlot(slot, World::OPEN);
        }
    }
    void TearDown() override {
        // The test owns the panel and the root was given a bare pointer, so the panel leaves the
        // root before it is destroyed.
        root->remove(panel.get());
        panel.reset();
        world().clear(false);
        // -1 stands for no local player.
        world().setLocalPlayerID(-1);
        ClientGUIFixture::TearDown();
    }

    static Player& seat(unsigned int id, const std::string& name, unsigned int type, unsigned int state = 0) {
        Player* player = world().createPlayer(id, name, -1);
        EXPECT_NE(player, nullptr) << name;
        player->setType(type);
        player->setState(state, 0);
        return *player;
    }
    // The player's pick, as the list's pointer makes it.
    void pick(const std::string& name) {
        nuvra::gui::DropList& list = *panel->getRecipientList();
        list.setSelectedItem(name);
        // Sent after the selection is set, so whoever hears it finds the new item in the list.
        list.send("Selected");
    }

    std::unique_ptr<ChatPanel> panel;
};

TEST_F(ChatPanelTest, StandsBareOverTheWorldWithTheLogAboveTheRecipientAndTheBox) {
    EXPECT_EQ(panel->getSize(), Vector(400, 210));
    EXPECT_EQ(words(panel->getTitle()), languageText("lChat"));
    EXPECT_FALSE(panel->isBackgroundShown());
    EXPECT_FALSE(panel->isTitleShown());
    nuvra::gui::TextField& log = *panel->getLogField();
    EXPECT_FALSE(log.getScrollBar()->isShown());
    EXPECT_FALSE(log.getBackground()->isShown());
    EXPECT_EQ(log.getParent()->getPosition(), Vector(10, 30));
    EXPECT_EQ(log.getPosition(), Vector(0, 0));
    EXPECT_EQ(log.getSize(), Vector(380, 145));
    // Positions are relative to the log's parent at (10, 30). The log ends at 145 and the row
    // starts 5 below it; across, 130 + 5 + 245 fills the log's width of 380. Down, 30 + 150 + 20
    // leaves 10 of the panel's 210.
    EXPECT_EQ(panel->getRecipientList()->getPosition(), Vector(0, 150));
    EXPECT_EQ(panel->getRecipientList()->getSize(), Vector(130, 20));
    EXPECT_EQ(panel->getInputBox()->getPosition(), Vector(135, 150));
    EXPECT_EQ(panel->getInputBox()->getSize(), Vector(245, 20));

    // The chat button frames it and takes the frame away again.
    panel->setBackgroundAlpha(1);
    panel->setBackgroundShown(true);
    EXPECT_TRUE(panel->isBackgroundShown());
    EXPECT_TRUE(panel->isTitleShown());
    EXPECT_TRUE(log.getScrollBar()->isShown());
    EXPECT_TRUE(log.getBackground()->isShown());
    passes(5, 100);
    draw();
    saveScreenshot("ChatPanelFramed");
}

TEST_F(ChatPanelTest, ReturnOpensTheBoxAndReturnAgainQueuesTheLineForTheChosenRecipient) {
    seat(0, "Sky Owl", HUMAN);
    seat(5, "Heron", HUMAN);
    world().setLocalPlayerID(0);
    panel->updateRecipients();
    pick("5");
    nuvra::gui::TextBox& box = *panel->getInputBox();

    pressKey(SDLK_RETURN);
    EXPECT_TRUE(box.isEditing());
    typeText("gl hf");
    pressKey(SDLK_RETURN);
    EXPECT_FALSE(box.isEditing());
    EXPECT_EQ(box.getText(), "");
    // popMessage() takes the oldest line out of the queue; type 0 is its answer when nothing is
    // left.
    nuvra::network::NetworkMessage line = panel->popMessage();
    EXPECT_EQ(line.getType(), 15);
    EXPECT_EQ(line.getReceiverID(), 0u);
    EXPECT_EQ(line.getSenderID(), 0xFFFFFFFFu);
    // The chosen recipient travels in the data, not in the receiver's id: 05 is player 5, then
    // come the five characters of "gl hf" and a closing zero byte.
    EXPECT_EQ(veltrane::test::toHex(line.getData()), "05 67 6C 20 68 66 00");
    EXPECT_EQ(panel->popMessage().getType(), 0);

    // An empty line closes the box and goes nowhere.
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(box.isEditing());
    pressKey(SDLK_RETURN);
    EXPECT_FALSE(box.isEditing());
    EXPECT_EQ(panel->popMessage().getType(), 0);

    // Lines typed in one frame leave in the order typed; the 121st character is refused.
    for (const std::string& typed : {std::string("one"), std::string(121, 'x')}) {
        pressKey(SDLK_RETURN);
        typeText(typed);
        // Of the 121 characters typed, the first 120 stay; "one" is shorter and passes unchanged.
        EXPECT_EQ(box.getText(), typed.substr(0, 120));
        pressKey(SDLK_RETURN);
    }
    // The first byte is still 05, as the recipient stays chosen after a line is sent.
    EXPECT_EQ(veltrane::test::toHex(panel->popMessage().getData()), "05 6F 6E 65 00");
    EXPECT_EQ(panel->popMessage().getData(),
              std::string(1, 5) + std::string(120, 'x') + std::string(1, '\0'));
    EXPECT_EQ(panel->popMessage().getType(), 0);
}

TEST_F(ChatPanelTest, APlayerChoosesAmongTheHumanPlayersAndASpectatorSendsToWhomTheServerLets) {
    // Player 3 chosen, gone in a rebuild and back in the next.
    seat(0, "Sky Owl", HUMAN);
    seat(1, "0", COMPUTER);
    seat(2, "Lark", HUMAN, SPECTATING);
    seat(3, "Heron", HUMAN);
    world().setLocalPlayerID(0);
    nuvra::gui::DropList& list = *panel->getRecipientList();
    panel->updateRecipients();
    // The local player 0 is listed too; the computer player 1 and the spectator 2 are left out.
    EXPECT_EQ(itemNames(list), (std::vector<std::string>{"-1", "0", "3"}));
    EXPECT_EQ(itemText(list, 0), languageText("lAll"));
    EXPECT_EQ(itemText(list, 2), "Heron");
    EXPECT_EQ(selectedName(list), "-1");
    pick("3");
    world().removePlayer(3);
    panel->updateRecipients();
    // With player 3 gone the selection falls back to everyone, but the panel keeps the pick and
    // restores it once a rebuild lists that id again.
    EXPECT_EQ(selectedName(list), "-1");
    seat(3, "Heron", HUMAN);
    panel->updateRecipients();
    EXPECT_EQ(selectedName(list), "3");

    // A local spectator has one choice, named as whom it reaches.
    struct Case {
        bool publicSpectatorChat;
        bool gameOver;
        std::string key;
    };
    world().setLocalPlayerID(2);
    for (const Case& game :
         {Case{false, false, "lSpectators"}, Case{true, false, "lAll"}, Case{false, true, "lAll"}}) {
        world().setPublicSpectatorChat(game.publicSpectatorChat);
        // Both settings are written in every round, so the third case gets "lAll" from player 3's
        // state alone, with public chat off again.
        world().getPlayer(3)->setState(game.gameOver ? 3 : 0, 1);
        panel->updateRecipients();
        // The key stays "-1" in each case; what changes is the text shown for it.
        EXPECT_EQ(itemNames(list), std::vector<std::string>{"-1"}) << game.key;
        EXPECT_EQ(itemText(list, 0), languageText(game.key));
        EXPECT_EQ(selectedName(list), "-1");
    }

    world().setLocalPlayerID(-1);
    panel->updateRecipients();
    EXPECT_EQ(list.getItemCount(), 0u);
}

TEST_F(ChatPanelTest, TheClientsNoticesLandInTheWorldChatsLog) {
    pressKey(SDLK_F6);
    // This is the log of the world screen's own chat panel, not of the fixture's.
    nuvra::gui::TextField& log = *Singleton<WorldScreen>::getInstance().getChatPanel()->getLogField();
    EXPECT_EQ(linesOf(log.getText()), std::vector<std::string>{languageText("lShadersReloaded")});
}

// The world chat over the generated world, with the camera's zoom and scrolling.
class ChatPanelScrollTest : public CameraControlFixture {
protected:
    void SetUp() override {
        CameraControlFixture::SetUp();
        panel = std::make_unique<ChatPanel>();
        // Added after the base has put in the scroll delegate, because the open box has to keep
        // typed keys from scrolling.
        root->add(panel.get());
    }
    void TearDown() override {
        root->remove(panel.get());
        panel.reset();
        CameraControlFixture::TearDown();
    }
    void pressAndRelease(SDLKey key) {
        press(key);
        release(key);
    }

    std::unique_ptr<ChatPanel> panel;
};

TEST_F(ChatPanelScrollTest, TypingStopsTheKeyboardsScrollingAndTheSentLineLetsTheKeysScrollAgain) {
    const Vector still(0, 0, 0);
    EXPECT_TRUE(press(SDLK_RIGHT));
    veltrane::test::expectNear(moveOfOnePass(), Vector(20, 0, 0), 1e-3f);
    // The key still held goes on scrolling no more once the box opens, nor does a key typed.
    pressAndRelease(SDLK_RETURN);
    ASSERT_TRUE(panel->getInputBox()->isEditing());
    // RIGHT has not been released yet, so this shows that opening the box ends a scroll already
    // under way.
    veltrane::test::expectNear(moveOfOnePass(), still, 1e-3f);
    press(SDLK_LEFT);
    veltrane::test::expectNear(moveOfOnePass(), still, 1e-3f);
    release(SDLK_LEFT);
    // Both keys are let go while the box is open, so the scrolling checked below comes from a new
    // press.
    release(SDLK_RIGHT);

    pressAndRelease(SDLK_RETURN);
    ASSERT_FALSE(panel->getInputBox()->isEditing());
    EXPECT_TRUE(press(SDLK_RIGHT));
    veltrane::test::expectNear(moveOfOnePass(), Vector(20, 0, 0), 1e-3f);
    release(SDLK_RIGHT);
}

}  // namespace
}  // namespace veltrane::client::gui::test
