/*
 * Checks what the world screen does with messages from its game server and which requests it sends
 * back. In the scripted tests serve() writes raw frames to a held connection, the screen's
 * communicate() reads them, and the results are looked up in the world, the mixer, the panels or
 * the log. In the other direction, panels raise request flags that later passes of communicate()
 * turn into frames for the peer to receive. The last two tests play against a real server, one
 * with computer players and one with a second human client.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/format.hpp>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClientGUIFixture.h"
#include "ComputerGameFixture.h"
#include "EndToEnd/LobbyClient.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/GUI/AlliancesPanel.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldScreenFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;
using veltrane::test::bytesOf;
using veltrane::test::Frame;
using veltrane::test::frameOf;
using veltrane::test::text;
using veltrane::test::u16;
using veltrane::test::u32;

World& world() { return Singleton<World>::getInstance(); }
WorldScreen& gameScreen() { return Singleton<WorldScreen>::getInstance(); }
nuvra::audio::Mixer& mixer() { return Singleton<nuvra::audio::Mixer>::getInstance(); }
nuvra::network::TCPClient& gameClient() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

// The names of the music records the mixer has not been asked to stop.
std::vector<std::string> playingMusic() {
    std::vector<std::string> names;
    for (const nuvra::audio::Playback& music : mixer().getMusics()) {
        // A record can still be listed after it was asked to stop, so without this test replaced
        // music would count as playing.
        if (!music.stopRequested) {
            names.push_back(music.name);
        }
    }
    return names;
}

// The menu's choice, confirmed in its dialog.
void confirm(nuvra::gui::Button& choice) {
    // Surrender and Leave share one confirmation panel, so the choice has to be sent first to
    // settle what OK stands for. The messages go straight to the buttons, and the menu need not be
    // open.
    choice.send("Clicked");
    gameScreen().getConfirmationPanel()->getOkButton()->send("Clicked");
}

// The world screen polled in a game of Sky Owl, the local player, and Heron,
// its game server a scripted peer.
class WorldScreenProtocolTest : public ClientGUIFixture {
protected:
    // Order matters here: the root and its screens come first, then the connection, and the world
    // is filled last because building the screen sets the turn back to 0. A failed assertion keeps
    // the test body from running.
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
        server = std::make_unique<HeldConnection>(GAME_SERVER_CONNECTION);
        ASSERT_TRUE(server->peer);
        root->setScreen(&gameScreen());
        world().setSlot(0, World::OPEN);
        world().setSlot(1, World::OPEN);
        // The IDs 0 and 1 come back in the payloads: a byte 1 in an Allies or CeasedFire frame
        // means Heron.
        owl = world().createPlayer(0, "Sky Owl", 0);
        heron = world().createPlayer(1, "Heron", 1);
        world().setLocalPlayerID(0);
        world().setTurn(1);
    }

    // Sends the frames and then a Seed frame as a mark, and lets the screen
    // read until the mark has been read.
    void serve(const std::string& frames) {
        // A new number for each call, since the wait below would end at once if the seed still
        // held the previous mark. Frames of one connection are read in order, so once the seed
        // equals the mark, the frames ahead of it have been read as well.
        ++mark;
        server->peer->sendRaw(frames + frameOf(MessageType::Seed, u16(mark)));
        ASSERT_TRUE(communicateUntil([this] { return world().getSeed() == mark; }));
    }

    // The next frames the peer receives, as many as asked for.
    std::vector<std::uint16_t> receiveTypes(std::size_t count) {
        std::vector<std::uint16_t> types;
        while (types.size() < count) {
            const std::optional<Frame> frame = server->peer->receive();
            // If nothing more comes, the result stays shorter than asked for and the caller's
            // comparison fails with the types that did arrive.
            if (!frame) {
                break;
            }
            types.push_back(frame->type);
        }
        return types;
    }

    // Owns the peer's side of the connection for the length of a test. The two players below are
    // plain pointers and are not freed here.
    std::unique_ptr<HeldConnection> server;
    Player* owl = nullptr;
    Player* heron = nullptr;
    std::uint16_t mark = 0;
};

TEST_F(WorldScreenProtocolTest, AnOutdatedVersionFromTheGameServerIsDroppedAndTheNextMessageHandled) {
    // A pass with nothing queued sends nothing: the first frame the peer gets is Ready.
    gameScreen().communicate();
    gameClient().sendMessage(MessageType::Ready, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    EXPECT_EQ(receiveTypes(1), (std::vector<std::uint16_t>{MessageType::Ready}));

    // The Turn frame behind the outdated one shows that reading went on. SetUp left the turn at 1,
    // so the 4 can only come from this frame. Connection, screen and the hidden message box show
    // that the game was not broken off.
    serve(frameOf(MessageType::OutdatedVersion) + frameOf(MessageType::Turn, u32(4)));
    EXPECT_EQ(world().getTurn(), 4u);
    EXPECT_TRUE(gameClient().isConnected(GAME_SERVER_CONNECTION));
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
    EXPECT_EQ(root->getScreen(), &gameScreen());
}

TEST_F(WorldScreenProtocolTest, TheStartedTurnShowsItsNumberAndTheGamesNumberOfTurnsWhenItHasALimit) {
    struct Case {
        unsigned int maxTurns;
        unsigned int turn;
        const char* shown;
    };
    // Setting 5 is no limit; setting n gives 10 + 5 n turns.
    for (const Case& game : {Case{0, 2, "2 / 10"}, Case{5, 2, "2"}, Case{2, 3, "3 / 20"}}) {
        SCOPED_TRACE(game.shown);
        world().setMaxTurns(game.maxTurns);
        // Hidden first, so that finding it shown at the end is the work of TurnStarted.
        gameScreen().getTurnLabel()->setShown(false, true);
        // The number has to be in the world before TurnStarted makes the label, so Turn goes
        // ahead. With setting 2 and turn 3 the limit is 10 + 5 * 2 = 20, and the label reads "3 /
        // 20" inside the language's pattern.
        serve(frameOf(MessageType::Turn, u32(game.turn)) + frameOf(MessageType::TurnStarted));
        boost::format expected(languageText("lTurnNumber"));
        EXPECT_EQ(words(gameScreen().getTurnLabel()->getText()), (expected % game.shown).str());
        EXPECT_TRUE(gameScreen().getTurnLabel()->isShown());
    }
}

TEST_F(WorldScreenProtocolTest, NewAlliesShowAtOnceButInABatchWithItsRefreshAfterTheTurnsState) {
    owl->addCeasedFire(heron);
    const unsigned int refreshes = gameScreen().getRefreshCount();
    // The payload lists the allies by ID. Outside a batch the change is followed by a refresh of
    // its own.
    serve(frameOf(MessageType::Allies, bytesOf({1})));
    EXPECT_TRUE(owl->isAlly(heron));
    EXPECT_EQ(gameScreen().getRefreshCount(), refreshes + 1);

    // An Allies frame without IDs ends the alliance. The player changes at once, yet the refresh
    // count stands still while the batch is open. The batch outlasts this call, and the Seed mark
    // is read inside it.
    serve(frameOf(MessageType::WorldUpdateBegin) + frameOf(MessageType::Allies));
    EXPECT_FALSE(owl->isAlly(heron));
    EXPECT_EQ(gameScreen().getRefreshCount(), refreshes + 1);
    serve(frameOf(MessageType::Refresh) + frameOf(MessageType::WorldUpdateEnd) +
          frameOf(MessageType::Allies, bytesOf({1})));
    // The count, traced from the start: 1 for the first Allies frame, still 1 inside the batch, 2
    // with the batch's Refresh, and 3 for the Allies frame after the batch has ended.
    EXPECT_EQ(gameScreen().getRefreshCount(), refreshes + 3);
}

TEST_F(WorldScreenProtocolTest, RequestsGoOutOnePerPassAlliancesThenSurrenderThenLeave) {
    owl->addCeasedFire(heron);
    // Opening and closing the alliances panel leaves its change waiting to be sent, as the
    // assertion below confirms.
    gameScreen().getAlliancesPanel()->setShown(true, true);
    gameScreen().getAlliancesPanel()->setShown(false, true);
    confirm(*gameScreen().getMenuPanel()->getSurrenderButton());
    confirm(*gameScreen().getMenuPanel()->getLeaveButton());
    // Opened so that its being hidden after the surrender has gone out says something.
    gameScreen().getMenuPanel()->setShown(true, true);
    ASSERT_TRUE(gameScreen().isAlliancesChanged() && gameScreen().isSurrenderRequested() &&
                gameScreen().isLeaveRequested());

    // With three requests pending, this pass takes the alliances alone. They go out as two frames,
    // the ceased fires and the shared radar, and the second is sent even though its list is empty.
    gameScreen().communicate();
    EXPECT_FALSE(gameScreen().isAlliancesChanged());
    EXPECT_TRUE(gameScreen().isSurrenderRequested());
    std::optional<Frame> ceasedFire = server->peer->receive();
    std::optional<Frame> sharedRadar = server->peer->receive();
    ASSERT_TRUE(ceasedFire && sharedRadar);
    EXPECT_EQ(ceasedFire->type, MessageType::CeasedFire);
    EXPECT_EQ(ceasedFire->payload, bytesOf({1}));
    EXPECT_EQ(sharedRadar->type, MessageType::SharedRadar);
    EXPECT_EQ(sharedRadar->payload, "");

    gameScreen().communicate();
    EXPECT_FALSE(gameScreen().isSurrenderRequested());
    EXPECT_TRUE(gameScreen().isLeaveRequested());
    EXPECT_EQ(receiveTypes(1), (std::vector<std::uint16_t>{MessageType::Surrender}));
    EXPECT_FALSE(gameScreen().getMenuPanel()->isShown());

    // Without the master server the way back is the main menu.
    gameScreen().communicate();
    EXPECT_FALSE(gameScreen().isLeaveRequested());
    // The goodbye is followed by the end of the connection, which the peer sees before the screens
    // are checked.
    EXPECT_EQ(receiveTypes(1), (std::vector<std::uint16_t>{MessageType::Disconnect}));
    EXPECT_TRUE(server->peer->waitForEnd());
    EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
}

TEST_F(WorldScreenProtocolTest, TheGameOverBringsTheStatisticsInFrontWithVictoryOrDefeatMusic) {
    struct Case {
        const char* name;
        float volume;
        int localID;
        unsigned int state;
        std::vector<std::string> music;
    };
    // State 3 is a victor and 1 a defeated player. With the local ID at -1 there is no local
    // player to look at, and the defeat music is expected. With the volume at 0 the music is left
    // as it was, so the world's record goes on.
    const std::vector<Case> cases = {
        {"a victor", 0.5f, 0, 3, {"mVictory"}},
        {"a defeated player", 0.5f, 0, 1, {"mDefeat"}},
        {"before the server named the player", 0.5f, -1, 0, {"mDefeat"}},
        {"the music off", 0, 0, 3, {"mWorld3"}},
    };
    for (const Case& game : cases) {
        SCOPED_TRACE(game.name);
        // Clears what the previous case left playing, so that the names compared at the end belong
        // to this case.
        mixer().stopMusic();
        mixer().update();
        mixer().playMusic("mWorld3", "Music");
        mixer().setVolume(game.volume, "Music");
        world().setLocalPlayerID(game.localID);
        owl->setState(game.state, 1);
        gameScreen().getStatisticsPanel()->setShown(false, true);
        // Puts another panel in front and lets the root carry that out now. The statistics panel
        // then has to overtake it, and no older move is left in the queue to disturb the order.
        gameScreen().getMapPanel()->bringToFront();
        root->dispatchMessages();
        serve(frameOf(MessageType::GameOver));
        root->dispatchMessages();
        EXPECT_TRUE(gameScreen().getStatisticsPanel()->isShown());
        const std::list<nuvra::gui::Component*>& panels = ChildOrder::of(*gameScreen().getHUD());
        // A greater distance from the beginning of the list means nearer to the front. The check
        // asks that the statistics lie above the map, not that they are the very last child.
        EXPECT_LT(std::distance(panels.begin(),
                                std::find(panels.begin(), panels.end(), gameScreen().getMapPanel())),
                  std::distance(panels.begin(),
                                std::find(panels.begin(), panels.end(), gameScreen().getStatisticsPanel())));
        EXPECT_EQ(playingMusic(), game.music);
    }
}

TEST_F(WorldScreenProtocolTest, AGameServerChangesNoSettingAndItsValuesStayOutOfTheLog) {
    nuvra::core::StringManager& settings = Singleton<nuvra::core::StringManager>::getInstance();
    const std::string name = settings.get("pName");
    const std::string password = settings.get("pAccountPassword");
    // Each NameChanged payload is a key followed by its new value. The Turn frame at the end shows
    // that the screen read past the three of them.
    serve(frameOf(MessageType::NameChanged, text("pName") + text("Nova")) +
          frameOf(MessageType::NameChanged, text("pAccountPassword") + text("x")) +
          frameOf(MessageType::NameChanged, text("qqq") + text("1")) + frameOf(MessageType::Turn, u32(6)));
    EXPECT_EQ(world().getTurn(), 6u);
    EXPECT_EQ(settings.get("pName"), name);
    EXPECT_EQ(settings.get("pAccountPassword"), password);
    for (const std::string key : {"pName", "pAccountPassword", "qqq"}) {
        EXPECT_EQ(
            countLogLines("ignoreNameChange(nuvra::network::NetworkMessage&): Warning: A game server may "
                          "not change \"" +
                          key + "\"; ignored."),
            1)
            << key;
    }
    // The warning may repeat the key but not the value that came with it. The second count makes
    // sure that no line reports a change that did not happen.
    EXPECT_EQ(countLogLines("Nova"), 0);
    EXPECT_EQ(countLogLines("changed to"), 0);
}

TEST_F(WorldScreenProtocolTest, BadRecordsAreDroppedAndAFloodIsReadAThousandMessagesAPass) {
    // Units cut short inside the record, then one of a player nobody knows.
    serve(frameOf(MessageType::Units, bytesOf({0, 0, 0})) +
          frameOf(MessageType::Units, bytesOf({0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(countLogLines("Packet read error."), 1);
    EXPECT_EQ(countLogLines("Invalid player ID."), 1);
    EXPECT_TRUE(world().getUnits().empty());

    // Each turn number tells how many frames of the flood have been read.
    world().setTurn(0);
    std::string flood;
    for (std::uint32_t turn = 1; turn <= 5000; ++turn) {
        flood += frameOf(MessageType::Turn, u32(turn));
    }
    server->peer->sendRaw(flood);
    // The screen is polled by hand here, because each pass has to be measured. The turn numbers
    // rise by one per frame, so going from 1000 to 1800 would mean 800 frames in that pass.
    std::vector<unsigned int> readPerPass;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (world().getTurn() < 5000 && std::chrono::steady_clock::now() < deadline) {
        const unsigned int before = world().getTurn();
        gameScreen().communicate();
        // A pass that finds nothing yet is not recorded. The flood may arrive in pieces, which is
        // why the pass count has a lower bound, 5000 / 1000 = 5, and no upper one.
        if (world().getTurn() != before) {
            readPerPass.push_back(world().getTurn() - before);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(world().getTurn(), 5000u);
    EXPECT_GE(readPerPass.size(), 5u);
    for (unsigned int count : readPerPass) {
        EXPECT_LE(count, 1000u);
    }

    // A title the table lacks is shown as its key.
    server->peer->sendRaw(frameOf(MessageType::Disconnect, text("lNoSuchTitle") + text("lConnectionLost")));
    ASSERT_TRUE(communicateUntil([] { return menus().getMessagePanel()->isShown(); }));
    EXPECT_EQ(words(menus().getMessagePanel()->getTitle()), "lNoSuchTitle");
    EXPECT_EQ(countLogLines(": Warning: \"lNoSuchTitle\" does not exist."), 1);
    EXPECT_EQ(root->getScreen(), nullptr);
}

TEST_F(WorldScreenProtocolTest, ALostConnectionShowsTheBoxWithoutACommunicatorAndSendsNoPendingLeave) {
    confirm(*gameScreen().getMenuPanel()->getLeaveButton());
    ASSERT_TRUE(gameScreen().isLeaveRequested());
    // The loss is queued before the pass that finds the leave pending.
    server->peer->close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits on the connection's state without calling communicate(), since a pass made too early
    // would find the connection alive and send the leave.
    while (gameClient().isConnected(GAME_SERVER_CONNECTION) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A single pass meets both the loss and the pending leave, and the loss has to win.
    gameScreen().communicate();
    ASSERT_TRUE(menus().getMessagePanel()->isShown());
    EXPECT_EQ(words(menus().getMessagePanel()->getTitle()), languageWords("lNetworkError"));
    EXPECT_EQ(words(menus().getMessagePanel()->getTextLabel()->getText()), languageWords("lConnectionLost"));
    // The box has the network until it is closed; the leave would have handed it to the main menu.
    EXPECT_EQ(root->getScreen(), nullptr);
    EXPECT_TRUE(gameScreen().isLeaveRequested());
}

TEST_F(WorldScreenProtocolTest, LeavingBesideAServerThatStoppedReadingReturnsAtOnceAndSaysSoLater) {
    // Enough queued that the peer's socket, never read, holds up the writes.
    nuvra::core::Packet large;
    large << std::string(60000, 'x');
    // About 12 million bytes in total, 200 messages of 60000, while the peer reads nothing.
    for (int message = 0; message < 200; ++message) {
        gameClient().sendMessage(32, large, GAME_SERVER_CONNECTION);
    }
    confirm(*gameScreen().getMenuPanel()->getLeaveButton());
    // This call must come back although the queue is still full. The main menu is expected right
    // after it, with no wait in between.
    gameScreen().communicate();
    EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
    // Read at last, everything arrives, the goodbye last.
    const std::optional<Frame> goodbye = server->peer->receiveType(MessageType::Disconnect);
    ASSERT_TRUE(goodbye);
    EXPECT_EQ(goodbye->payload, "");
    EXPECT_TRUE(server->peer->waitForEnd());
}

using WorldScreenComputerGameTest = ComputerGameFixture;

TEST_F(WorldScreenComputerGameTest, ASurrenderLosesTheGameAndReadyTakesThePlayerBackToTheLobbyForAnother) {
    // With the volume at 0 the defeat music expected further down would not start.
    mixer().setVolume(0.5f, "Music");
    click(*gameScreen().getEndTurnButton());
    // The turn number alone is not enough: the refresh shows that the turn's state has arrived as
    // well.
    ASSERT_TRUE(loopUntil([] { return world().getTurn() == 2 && gameScreen().getRefreshCount() > 0; }))
        << readServerLog();
    boost::format turn(languageText("lTurnNumber"));
    EXPECT_EQ(words(gameScreen().getTurnLabel()->getText()),
              (turn % ("2 / " + std::to_string(world().getMaxTurnCount()))).str());
    passes(10, 100);
    draw();
    saveScreenshot("WorldScreenSecondTurn");

    confirm(*gameScreen().getMenuPanel()->getSurrenderButton());
    // The server answers the surrender with the end of the game, which brings up the statistics.
    // The player and the music are checked after that.
    ASSERT_TRUE(loopUntil([] { return gameScreen().getStatisticsPanel()->isShown(); })) << readServerLog();
    EXPECT_TRUE(WorldScreen::getLocalPlayer()->isDefeated());
    EXPECT_EQ(words(gameScreen().getStatisticsPanel()->getTitle()), languageWords("lPlayerDefeated0"));
    EXPECT_EQ(playingMusic(), (std::vector<std::string>{"mDefeat"}));
    passes(10, 100);
    draw();
    saveScreenshot("WorldScreenGameOver");

    // Everybody has seen the end: the next Ready ends in the lobby.
    click(*gameScreen().getEndTurnButton());
    ASSERT_TRUE(loopUntil([this] { return root->getScreen() == &lobby() && lobby().isShown(); }))
        << readServerLog();
    // Being back on the lobby does not mean that the world screen has gone yet, so its hiding is
    // awaited separately. The turn of 0 checked next belongs to that hiding.
    ASSERT_TRUE(loopUntil([] { return menus().isShown() && !gameScreen().isShown(); }));
    EXPECT_EQ(world().getTurn(), 0u);
    // A second start from the same lobby shows that nothing of the finished game stands in the
    // way.
    startGame();
}

// Sky Owl's game beside Heron and a computer player, under rules that let them change alliances.
class WorldScreenDiplomacyTest : public WorldScreenFixture {
protected:
    void SetUp() override {
        // Written before the base SetUp, which brings up the server that is to play by these
        // rules.
        tree.writeFile("Config/VeltraneServer.cfg", "wRuleSet = 3\nwDynamicAlliances = 1\n");
        WorldScreenFixture::SetUp();
    }
};

TEST_F(WorldScreenDiplomacyTest, ACeaseFireBothWaysMakesAlliesAndASurrenderInTheSameFrameFollowsIt) {
    // Before the first turn and its refresh the players and the panel's rows may not be filled in,
    // so the pointers are fetched after this wait.
    ASSERT_TRUE(playUntil([] { return world().getTurn() == 1 && gameScreen().getRefreshCount() > 0; }))
        << readServerLog();
    Player* local = WorldScreen::getLocalPlayer();
    Player* heronPlayer = world().getPlayer(static_cast<unsigned int>(heronID));
    ASSERT_TRUE(local != nullptr && heronPlayer != nullptr);
    // Heron's half of the cease-fire, naming the local player by ID. The other half is the box
    // ticked below.
    heron->send(veltrane::test::CEASED_FIRE, bytesOf({static_cast<int>(local->getID())}));

    AlliancesPanel& alliances = *gameScreen().getAlliancesPanel();
    alliances.setShown(true, true);
    alliances.bringToFront();
    // Waits until the panel has faded in completely before one of its boxes is clicked.
    ASSERT_TRUE(playUntil([&alliances] { return alliances.getAlpha() == 1; }));
    unsigned int heronRow = 0;
    // Finds Heron's row by its name, so the test does not depend on the order of the rows. The
    // bound is tested first, which keeps the label lookup within the table, and a name that is not
    // found ends at ROW_COUNT and fails below.
    while (heronRow < AlliancesPanel::ROW_COUNT &&
           words(alliances.getNameLabel(heronRow)->getText()) != heronPlayer->getName(true)) {
        ++heronRow;
    }
    ASSERT_LT(heronRow, AlliancesPanel::ROW_COUNT);
    // In one frame: Heron's box ticked, the panel closed, a surrender confirmed.
    click(*alliances.getCeaseFireBox(heronRow));
    // The tick changes the local player at once, without waiting for the server.
    ASSERT_TRUE(local->hasCeasedFire(heronPlayer));
    alliances.setShown(false, true);
    // No pass runs between the tick and this line, so both requests are pending together. One goes
    // out per pass, alliances first, so the alliance can still be made before the surrender
    // counts.
    confirm(*gameScreen().getMenuPanel()->getSurrenderButton());

    ASSERT_TRUE(playUntil([&] { return local->isAlly(heronPlayer); })) << readServerLog();
    ASSERT_TRUE(playUntil([local] { return local->isDefeated(); })) << readServerLog();
    ASSERT_TRUE(playUntil([this] {
        // Searches everything Heron has received so far, so the message also counts if it arrived
        // during an earlier wait. Its payload is the text's key followed by the name of the player
        // who gave up.
        for (const Frame& info : heardByHeron(veltrane::test::INFO_TEXT)) {
            if (info.payload == text("lPlayerSurrendered") + text("Sky Owl")) {
                return true;
            }
        }
        return false;
    }));
}

}  // namespace
}  // namespace veltrane::client::gui::test
