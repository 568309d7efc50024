/*
 * Checks the world screen, the state it keeps and the way it takes in messages, first against a
 * bare GUI root, then against a server connection held by the test, and last in a running game
 * with a second player. The small accessors below reach the singletons that the code under test
 * works on, so what a test puts into the world stays there until it is cleared. The tests drive
 * the client in passes until a condition holds and then compare the world, the chat log and the
 * movement tool with what was sent. ToolWatch adds the order of events, which the end state alone
 * can't show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "MenuPanelTest.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldScreenFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::Operation;
using shared::world::Player;
using shared::world::Territory;
using shared::world::Unit;
using shared::world::World;
using veltrane::test::bytesOf;
using veltrane::test::Frame;
using veltrane::test::frameOf;
using veltrane::test::text;

World& world() { return Singleton<World>::getInstance(); }
WorldScreen& worldScreen() { return Singleton<WorldScreen>::getInstance(); }
scene::WorldScene& worldScene() { return Singleton<scene::WorldScene>::getInstance(); }
scene::MovementManager& movementTool() { return Singleton<scene::MovementManager>::getInstance(); }
scene::SelectionManager& selection() { return Singleton<scene::SelectionManager>::getInstance(); }
nuvra::network::TCPClient& gameClient() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
long beeps() { return playingSounds("sBeep", "Effects"); }

// Reads the panel's log anew on each call, so a polling condition that uses it sees lines that
// arrived since the last pass.
std::vector<std::string> chatLines() {
    return linesOf(worldScreen().getChatPanel()->getLogField()->getText());
}
// Compares whole lines: "Sky Owl: gl hf" is found only with its name, colon and text exactly as
// shown.
bool logHolds(const std::string& line) {
    const std::vector<std::string> shown = chatLines();
    return std::find(shown.begin(), shown.end(), line) != shown.end();
}

// Whether the scene and the movement tool ran, and the refresh count, when the tool spoke.
class ToolWatch : public nuvra::core::Messenger {
public:
    // Takes the state at the moment the message arrives, not when the test looks at it. An entry
    // such as "MovementReset scene off tool off 0" therefore proves that scene and tool were
    // already off when the reset was announced.
    void receive(const nuvra::core::Message& message) override {
        heard.push_back(message.getName() + (worldScene().isActive() ? " scene on" : " scene off") +
                        (movementTool().isEnabled() ? " tool on " : " tool off ") +
                        std::to_string(worldScreen().getRefreshCount()));
    }
    // One entry per message, in order of arrival, so comparing the whole vector also catches a
    // message too many.
    std::vector<std::string> heard;
};

// These tests run without a game; those that need a GUI root call makeRoot() before they first ask
// for the world screen.
class WorldScreenTest : public ClientGUIFixture {};

TEST_F(WorldScreenTest, ANewScreenIsHiddenFrozenAndWithoutRequestsUntilAGameNamesItsPlayer) {
    makeRoot();
    WorldScreen& screen = worldScreen();
    EXPECT_FALSE(screen.isShown());
    EXPECT_EQ(screen.getAlpha(), 0);
    EXPECT_EQ(screen.getRefreshCount(), 0u);
    EXPECT_FALSE(screen.isAlliancesChanged());
    EXPECT_FALSE(screen.isSurrenderRequested());
    EXPECT_FALSE(screen.isLeaveRequested());
    EXPECT_FALSE(worldScene().isActive());
    EXPECT_FALSE(movementTool().isEnabled());
    EXPECT_FALSE(screen.getMovementIcon()->isShown());
    // The icon is the root's dragged component from the start, even while it is hidden.
    EXPECT_EQ(root->getDraggedComponent(), screen.getMovementIcon());
    EXPECT_EQ(WorldScreen::getLocalPlayer(), nullptr);
    EXPECT_EQ(WorldScreen::getLocalPlayerID(), -1);
}

TEST_F(WorldScreenTest, FreezingTheWorldViewDropsTheOrderTheSelectionAndTheIconForGood) {
    makeRoot();
    WorldScreen& screen = worldScreen();
    world().setSlot(0, World::OPEN);
    Player* owl = world().createPlayer(0, "Sky Owl", -1);
    world().setLocalPlayerID(0);
    auto* plains = new Territory(0, nuvra::core::Vector(1, 1), 1, 0);
    world().getTerritories().push_back(plains);
    Unit* trooper = world().createUnit(0, owl, plains);
    plains->addUnit(trooper, false, nullptr);
    screen.setSceneActive(true);
    // Selection, hovered territory, running order and icon are all set up here, so each check
    // after the freeze has something that must have gone.
    selection().setSelectedActor(trooper);
    selection().setHoveredTerritory(plains);
    ToolWatch watch;
    movementTool().connect(&watch);
    movementTool().start(trooper);
    screen.getMovementIcon()->setShown(true, true);

    // This single call has to end everything set up above; the test doesn't reset the tool or the
    // selection itself.
    screen.setSceneActive(false);
    EXPECT_FALSE(worldScene().isActive());
    EXPECT_FALSE(movementTool().isEnabled());
    EXPECT_FALSE(movementTool().isActive());
    // The first entry was heard before the freeze and the second during it. Both end in 0 because
    // no world update has arrived in this test.
    EXPECT_EQ(watch.heard, (std::vector<std::string>{"MovementStarted scene on tool on 0",
                                                     "MovementReset scene off tool off 0"}));
    EXPECT_EQ(selection().getSelectedActor(), nullptr);
    EXPECT_EQ(selection().getHoveredTerritory(), nullptr);
    EXPECT_FALSE(screen.getMovementIcon()->isShown());

    // Thawing only makes the tool usable again: it is enabled but not active, and the old order
    // and selection don't come back.
    screen.setSceneActive(true);
    EXPECT_TRUE(worldScene().isActive());
    EXPECT_TRUE(movementTool().isEnabled());
    EXPECT_FALSE(movementTool().isActive());
    EXPECT_EQ(selection().getSelectedActor(), nullptr);
    EXPECT_EQ(selection().getHoveredTerritory(), nullptr);
    EXPECT_FALSE(screen.getMovementIcon()->isShown());
    // Still the two messages from before, so switching the scene on announced nothing.
    EXPECT_EQ(watch.heard.size(), 2u);
    screen.setSceneActive(false);
    movementTool().disconnect(&watch);
    // Clearing the world and resetting the local player are separate steps; -1 is the ID that
    // stands for no local player.
    world().clear(false);
    world().setLocalPlayerID(-1);
}

TEST_F(WorldScreenTest, TheLocalPlayerIsTheWorldsWithoutAnyScreen) {
    world().setSlot(0, World::OPEN);
    Player* player = world().createPlayer(4, "Heron", 0);
    ASSERT_NE(player, nullptr);
    // Player 4 exists by now, but no ID has been set as the local one, so the lookup still gives
    // null.
    EXPECT_EQ(WorldScreen::getLocalPlayer(), nullptr);
    WorldScreen::setLocalPlayerID(4);
    EXPECT_EQ(WorldScreen::getLocalPlayerID(), 4);
    EXPECT_EQ(WorldScreen::getLocalPlayer(), player);
    world().clear(false);
    world().setLocalPlayerID(-1);
}

TEST_F(WorldScreenTest, FramesTheWorldCannotTakeAreDroppedAndTheGameGoesOnWithTheNext) {
    makeRoot();
    HeldConnection server(GAME_SERVER_CONNECTION);
    ASSERT_TRUE(server.peer);
    root->setScreen(&worldScreen());
    // The slots are opened first so that the slot frame sent below would be noticed if it were
    // applied: slot 0 would no longer be open.
    for (unsigned int slot = 0; slot < 8; ++slot) {
        world().setSlot(slot, World::OPEN);
    }
    // The lobby's slots and the master server's address request mean nothing in a game.
    const std::string closedSlots = bytesOf({3, 3, 3, 3, 3, 3, 3, 3});
    // A Players record cut off inside the name; a unit of a player nobody knows.
    const std::string cutPlayers = bytesOf({0, 0}) + "Sky";
    const std::string strayUnit = bytesOf({0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0});
    // All frames go out in one piece, with the turn number last. Turn 7 can only be reached if the
    // client got past each frame before it and was still reading at the right byte.
    server.peer->sendRaw(frameOf(37, closedSlots) + frameOf(54) + frameOf(24, cutPlayers) +
                         frameOf(46, strayUnit) + frameOf(10, text("lNoSuchKey") + text("a")) +
                         frameOf(45, veltrane::test::u32(7)));
    ASSERT_TRUE(communicateUntil([] { return world().getTurn() == 7; }));
    EXPECT_EQ(world().getSlot(0), World::OPEN);
    EXPECT_EQ(countLogLines("Packet read error."), 1);
    EXPECT_EQ(countLogLines("Invalid player ID."), 1);
    // A key missing from the string table is shown as it stands, followed by its argument, so the
    // line is not lost.
    EXPECT_TRUE(logHolds("lNoSuchKey a")) << ::testing::PrintToString(chatLines());
    EXPECT_EQ(countLogLines(": Warning: \"lNoSuchKey\" does not exist."), 1);
}

// The world screen in a game of two humans: the client's "Sky Owl" and Heron.
class WorldScreenGameTest : public WorldScreenFixture {
protected:
    // The first world update of the game, which the world screen asked for when it showed, applied.
    void waitForTheFirstUpdate() {
        // The turn number alone isn't enough to wait for: the scene is frozen during a batch, so
        // an active scene and a counted refresh show that the batch is complete.
        ASSERT_TRUE(playUntil([] {
            return world().getTurn() == 1 && worldScreen().getRefreshCount() == 1 && worldScene().isActive();
        })) << readServerLog();
    }
};

TEST_F(WorldScreenGameTest, TheScreenKeepsTheGamesStateAndCarriesTheChatBetweenThePlayers) {
    waitForTheFirstUpdate();
    // Heron asked for nothing: the update that reached him is the one the world screen asked for.
    ASSERT_TRUE(playUntil([this] { return !heardByHeron(veltrane::test::WORLD_UPDATE_END).empty(); }))
        << ::testing::PrintToString(veltrane::test::typesOf(heronFrames));
    // Takes the last player list Heron received and turns it into "ID name" strings, which are
    // then compared with the client's own players in the same order.
    const std::vector<Frame> players = heardByHeron(veltrane::test::PLAYERS);
    ASSERT_FALSE(players.empty());
    std::vector<std::string> sent;
    for (const veltrane::test::PlayerRecord& record : veltrane::test::readPlayers(players.back().payload)) {
        sent.push_back(std::to_string(record.id) + " " + record.name);
    }
    std::vector<std::string> known;
    // The list may hold null entries, which are skipped here and in the loop over the operations.
    for (const Player* player : world().getPlayers()) {
        if (player != nullptr) {
            known.push_back(std::to_string(player->getID()) + " " + player->getName(false));
        }
    }
    EXPECT_EQ(known, sent);
    unsigned int dropPods = 0;
    unsigned int satellites = 0;
    // Counts the local player's operations only: type 2 as drop pods, the others as satellites.
    // None of them may be on a territory yet.
    for (const Operation* operation : world().getOperations()) {
        if (operation != nullptr && operation->getOwner() == world().getLocalPlayer()) {
            EXPECT_EQ(operation->getTerritory(), nullptr);
            (operation->getType() == 2 ? dropPods : satellites) += 1;
        }
    }
    // Two of each kind plus the invasion force: a force of 3 would give 5 drop pods and 5
    // satellites.
    EXPECT_EQ(dropPods, 2 + world().getInvasionForce());
    EXPECT_EQ(satellites, 2 + world().getInvasionForce());

    // The player's line to everybody reaches Heron; the server's echo shows it without a beep.
    Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
    // The first Return opens the chat input, the second sends what was typed.
    pressKey(SDLK_RETURN);
    typeText("gl hf");
    pressKey(SDLK_RETURN);
    // The expected payload is the sender's ID, then 0xFF for everybody, then the text.
    const std::string own = bytesOf({world().getLocalPlayerID(), 0xFF}) + text("gl hf");
    // Heron's connection is read in each pass too, as both ends must have the line before the wait
    // is over.
    ASSERT_TRUE(communicateUntil([this, &own] {
        listenAsHeron();
        const std::vector<Frame> lines = heardByHeron(veltrane::test::CHAT);
        return !lines.empty() && lines.back().payload == own && logHolds("Sky Owl: gl hf");
    })) << ::testing::PrintToString(chatLines());
    EXPECT_EQ(beeps(), 0);

    heron->send(veltrane::test::CHAT, veltrane::test::chat(0xFF, "good game"));
    ASSERT_TRUE(communicateUntil([] { return logHolds("Heron: good game"); }))
        << ::testing::PrintToString(chatLines());
    // The sounds were stopped before the first line, so this one beep belongs to Heron's.
    EXPECT_EQ(beeps(), 1);
    const nuvra::video::Text::Line& line =
        worldScreen().getChatPanel()->getLogField()->getText().getLines().back();
    // A chat line consists of two pieces, the name in the player's colour and the text; the size
    // is asserted before either is read.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line.front().text, "Heron: ");
    EXPECT_EQ(line.front().getColor(),
              world().getPlayer(static_cast<unsigned int>(heronID))->getColor(false));
    EXPECT_EQ(line.back().text, "good game");
    passes(5, 100);
    draw();
    saveScreenshot("WorldScreenChat");
}

TEST_F(WorldScreenGameTest, EachBatchFreezesSceneAndToolAndTheRefreshesCountFromTheTurn) {
    waitForTheFirstUpdate();
    Operation* pod = nullptr;
    // Keeps the last operation found; any one of the player's own would do.
    for (Operation* operation : world().getOperations()) {
        if (operation != nullptr && operation->getOwner() == world().getLocalPlayer()) {
            pod = operation;
        }
    }
    ASSERT_NE(pod, nullptr);
    ToolWatch watch;
    movementTool().connect(&watch);

    // Heron's own request: the server's refresh to everybody counts on, without a new turn.
    movementTool().start(pod);
    // Selected as well, so that the batch has a selection to drop besides the running order.
    selection().setSelectedActor(pod);
    heron->send(veltrane::test::WORLD_STATE_REQUEST);
    // Turn 1 had counted one refresh; this one makes it two because no turn number came with it.
    ASSERT_TRUE(playUntil([] { return worldScreen().getRefreshCount() == 2 && worldScene().isActive(); }));
    EXPECT_TRUE(movementTool().isEnabled());
    EXPECT_FALSE(movementTool().isActive());
    EXPECT_EQ(selection().getSelectedActor(), nullptr);

    // The next turn's batch: the turn number starts the count again.
    movementTool().start(pod);
    // Both humans report ready, the client over its own connection and Heron over his, before turn
    // 2 is awaited.
    gameClient().sendMessage(MessageType::Ready, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    heron->send(veltrane::test::READY);
    ASSERT_TRUE(playUntil([] { return world().getTurn() == 2 && worldScene().isActive(); }))
        << readServerLog();
    // The new turn sets the count back to 0 and the batch's refresh makes it 1.
    EXPECT_EQ(worldScreen().getRefreshCount(), 1u);
    // Each reset carries the same count as the start before it, 1 and then 2. The freeze thus
    // comes at the beginning of a batch, before its refresh is counted and before a new turn
    // restarts the count.
    EXPECT_EQ(watch.heard, (std::vector<std::string>{
                               "MovementStarted scene on tool on 1", "MovementReset scene off tool off 1",
                               "MovementStarted scene on tool on 2", "MovementReset scene off tool off 2"}));
}

}  // namespace
}  // namespace veltrane::client::gui::test
