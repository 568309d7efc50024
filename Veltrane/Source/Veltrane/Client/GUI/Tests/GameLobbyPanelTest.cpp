/*
 * Exercises the game lobby through the events, key presses and network frames it would meet in
 * use, and checks its captions and lists, the world and the bytes it sends. The first group of
 * tests fills the world by hand and plays the server over a loopback connection; the second runs
 * against a real server. A typical scripted test connects, fills the world, refreshes the lobby,
 * raises an event or writes frames, and polls until the effect shows. The client connection and
 * the world are singletons, so teardown has to undo what a test left in them. Frames are read in
 * order, so reading the expected one next also proves that nothing was sent before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientGUIFixture.h"
#include "ContextMenuEntries.h"
#include "EndToEnd/LobbyClient.h"
#include "MenuPanelTest.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/Network/TCPClient.h"
#include "RealGameServerFixture.h"
#include "Support/ChildProcess.h"
#include "Support/FrameClient.h"
#include "Support/LoopbackListener.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightmapBuilder.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Player;
using shared::world::World;
using veltrane::test::bytesOf;
using veltrane::test::Frame;
using veltrane::test::FrameClient;
using veltrane::test::frameOf;
using veltrane::test::toHex;
using namespace std::chrono_literals;

// Slot types, as the slot frame and the slot menu's entry names carry them: the frame expected
// after a computer slot is chosen pairs slot 3 with 1, and the menu entry for it is named "1".
constexpr unsigned int OPEN = World::OPEN;
constexpr unsigned int COMPUTER = World::COMPUTER;
constexpr unsigned int SPECTATOR = World::SPECTATOR;
constexpr unsigned int CLOSED = World::CLOSED;
// Player types are a separate numbering from the slot types above, though the values overlap: 2 is
// a guest here but a spectator seat there. A spectator is not a player type at all; he is a guest
// or administrator whose state is 2.
constexpr unsigned int ADMINISTRATOR = 0;
constexpr unsigned int COMPUTER_PLAYER = 1;
constexpr unsigned int GUEST = 2;

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
World& world() { return Singleton<World>::getInstance(); }

// The bytes of a text as the packet writes it.
std::string textBytes(const std::string& value) { return veltrane::test::text(value); }

// Puts the frame back into its wire form, so that tests compare header and payload in one string.
// The header is a length and a type, two bytes each, low byte first, and the length counts the
// type: "02 00 19 00" is type 25 without payload. When no frame came, the result is "nothing",
// which matches no frame and reads clearly in a failure.
std::string frameText(const std::optional<Frame>& frame) {
    return frame ? toHex(frameOf(frame->type, frame->payload)) : "nothing";
}

// The characters of the text's lines, styles aside.
std::vector<std::string> lines(const nuvra::video::Text& text) { return linesOf(text); }

// The words of a wrapped text, its lines joined again.
std::string words(const nuvra::video::Text& text) {
    std::string joined;
    for (const std::string& line : lines(text)) {
        // The separator goes before each line but the first, so a text that fits on one line comes
        // back unchanged and an empty text gives an empty string.
        joined += (joined.empty() ? "" : " ") + line;
    }
    return joined;
}

// The names of the context menu's entries.
std::vector<std::string> entries(nuvra::gui::ContextMenu& menu) {
    // The names are the entries' keys, such as "0" for an open slot, not the translated captions;
    // checks on them hold in any language.
    std::vector<std::string> names;
    for (unsigned int index = 0; index < menu.getItemCount(); ++index) {
        names.push_back(menu.getItem(index)->name);
    }
    return names;
}

std::vector<std::string> itemNames(const nuvra::gui::DropList& list) {
    std::vector<std::string> names;
    for (unsigned int index = 0; index < list.getItemCount(); ++index) {
        names.push_back(list.getItemName(index));
    }
    return names;
}

// Counts beeps that are playing at this moment, not those ever started, so a test must look soon
// after the event or stop older sounds first.
long beeps() { return playingSounds("sBeep", "Effects"); }

// Each log line that went to the list, as long as it lives.
class LogLines {
public:
    // The logger keeps only this pointer to the list, so the object has to be created before the
    // code whose lines a test wants to see.
    LogLines() { logger().setOutputList(&lines); }
    // Detaches the list before it is destroyed: the destructor's body runs ahead of the members'
    // destruction, so the logger is never left writing to a dead list.
    ~LogLines() { logger().setOutputList(nullptr); }
    // Returns a copy, so the result is a snapshot and two calls give two different lists. Whoever
    // needs a pair of iterators must keep one copy and take both from it.
    std::list<std::string> get() const { return logger().copyOutputList(); }
    bool holds(const std::string& part) const {
        for (const std::string& line : get()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static nuvra::core::Logger& logger() { return Singleton<nuvra::core::Logger>::getInstance(); }
    std::list<std::string> lines;
};

// The lobby of the client's root over a world the test fills, polling a
// scripted game server as connection 0 when a test starts one.
class GameLobbyPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        showMenus();
    }

    void TearDown() override {
        // The connection, the world and the accounts are singletons that outlive the fixture.
        // Without these steps the next test would begin with this one's players, local player and
        // slot types. The slots are set back one by one, apart from clearing the world, and the
        // base class tears down last, once nothing of the test is left.
        client().disconnect(-1);
        world().clear(false);
        world().setLocalPlayerID(-1);
        setSlots({OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, OPEN});
        Singleton<shared::core::PlayerAccountManager>::getInstance().clear();
        ClientGUIFixture::TearDown();
    }

    static GameLobbyPanel& lobby() { return *menus().getGameLobbyPanel(); }

    // Creates a player in the world directly, without any frame, and returns him for further
    // changes. The default empire 6 is the random one, which stays on offer however many players
    // have it, while a definite empire disappears from the other players' lists.
    static Player& seat(unsigned int id, const std::string& name, unsigned int slot, unsigned int type,
                        unsigned int empire = 6) {
        Player* player = world().createPlayer(id, name, static_cast<int>(slot));
        EXPECT_NE(player, nullptr) << name;
        player->setType(type);
        player->setEmpire(empire);
        return *player;
    }
    // Assigns the types from slot 0 upwards and leaves slots beyond the list as they were, which
    // is why the tests pass all eight.
    static void setSlots(std::initializer_list<unsigned int> types) {
        unsigned int slot = 0;
        for (unsigned int type : types) {
            world().setSlot(slot++, type);
        }
    }
    // The administrator "Sky Owl" in slot 0, a computer player in slot 1 and
    // room for four more players; two spectator seats.
    static void fillHostedGame() {
        setSlots({OPEN, COMPUTER, OPEN, OPEN, OPEN, OPEN, SPECTATOR, SPECTATOR});
        // The administrator is the local player here, so tests built on this game have the right
        // to change settings, slots and the computer player's row.
        seat(0, "Sky Owl", 0, ADMINISTRATOR, 2);
        // A computer player's name is a number that the lobby turns into a caption by looking up
        // "lAI" plus the name: "0" is shown as the text of "lAI0".
        seat(1, "0", 1, COMPUTER_PLAYER, 4);
        world().setLocalPlayerID(0);
    }

    // The lobby shown, polled and connected to a scripted game server.
    std::unique_ptr<FrameClient> serveLobby(std::uint16_t port = veltrane::test::findFreePort()) {
        listener.emplace(port);
        root->setScreen(&lobby());
        lobby().setShown(true, true);
        passes(4, 100);
        client().connect("127.0.0.1", port, GAME_SERVER_CONNECTION);
        std::unique_ptr<FrameClient> peer = listener->acceptFrames(20s);
        EXPECT_TRUE(peer);
        EXPECT_TRUE(communicateUntil([] { return client().isConnected(GAME_SERVER_CONNECTION); }));
        return peer;
    }

    // A key pressed and released, as the display delivers it.
    void pressKey(SDLKey key) {
        // Each event is pushed, pumped and handled before the next, so the release never overtakes
        // the press and no key stays held for the next call. What the press queued is delivered by
        // the dispatch after the loop; without it a check straight after this call could look too
        // early.
        for (Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = key;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
            display().pumpEvents();
            ASSERT_TRUE(display().nextEvent());
            root->handleInput();
        }
        root->dispatchMessages();
    }

    // The slot menu of the row as the administrator's right-click opens it.
    static nuvra::gui::ContextMenu& openSlotMenu(unsigned int row) {
        lobby().getSlotButton(row)->send("RightPressed");
        return lobby().getGUI().getContextMenu();
    }
    // A press on the menu's entry of that slot type, as the pointer makes it.
    static void choose(nuvra::gui::ContextMenu& menu, const std::string& name) {
        pressContextMenuEntry(menu, name);
    }

    // A frame sent to the lobby in one write.
    static void serve(FrameClient& peer, const std::string& frames) { peer.sendRaw(frames); }
    // The frames sent and read: the client's transport answers the ping
    // after them once it has queued them all, and one poll then reads them.
    void serveAndTake(FrameClient& peer, const std::string& frames) {
        // Counted before the write: a pong arriving between the write and a later count would be
        // part of the starting value, and the wait would run out.
        const std::size_t pongs = peer.getPongCount();
        serve(peer, frames + frameOf(5));
        ASSERT_TRUE(communicateUntil([&] {
            peer.receive(10ms);
            return peer.getPongCount() > pongs;
        }));
        root->getScreen()->communicate();
    }

    // Empty until a test calls for a server. It belongs to the fixture and not to the helper, so
    // it lives on after the helper returns the accepted peer; a second call would replace it.
    std::optional<veltrane::test::LoopbackListener> listener;
};

// The caption's characters and the colour of its first segment.
std::string captionOf(nuvra::gui::Button& button) {
    // Only the first line counts, and a caption without lines gives an empty string. Captions long
    // enough to wrap are compared through words() instead.
    const std::vector<std::string> shown = lines(button.getLabel()->getText());
    return shown.empty() ? "" : shown.front();
}
Color captionColor(nuvra::gui::Button& button) {
    const nuvra::video::Text& caption = button.getLabel()->getText();
    // Both the line list and the first line may be empty, and either would make front() undefined,
    // so both are checked before the segment's colour is read.
    return caption.getLines().empty() || caption.getLines().front().empty()
               ? Color::None
               : caption.getLines().front().front().getColor();
}

TEST_F(GameLobbyPanelTest, TheRowsTheChatAndTheRightHandColumnStandWhereTheLayoutPutsThem) {
    fillHostedGame();
    // State 2 turns the guest into a spectator, so the picture holds one of those as well as the
    // ready player with a team and a handicap.
    seat(2, "Heron", 6, GUEST, 1).setState(2, 0);
    Player& crane = seat(3, "Crane", 2, GUEST, 5);
    crane.setReady(true);
    crane.setTeam(2);
    crane.setHandicap(3);
    lobby().refresh();
    for (unsigned int row = 0; row < GameLobbyPanel::SLOT_COUNT; ++row) {
        // Rows are 25 apart and start at 75. With eight of them the last stands at 250, and the
        // next step, 275, is exactly where the chat begins; another row or a taller one would run
        // into it.
        const float y = 75 + 25 * static_cast<float>(row);
        EXPECT_EQ(lobby().getSlotButton(row)->getPosition(), Vector(25, y)) << row;
        EXPECT_EQ(lobby().getReadyPoint(row)->getPosition(), Vector(12, y)) << row;
        EXPECT_EQ(lobby().getEmpireList(row)->getPosition(), Vector(180, y)) << row;
        EXPECT_EQ(lobby().getAllianceList(row)->getPosition(), Vector(255, y)) << row;
        EXPECT_EQ(lobby().getHandicapList(row)->getPosition(), Vector(330, y)) << row;
        EXPECT_EQ(lobby().getRankImage(row)->getPosition(), Vector(400, y)) << row;
    }
    EXPECT_EQ(lobby().getChatContainer()->getPosition(), Vector(10, 275));
    EXPECT_EQ(lobby().getChatContainer()->getSize(), Vector(405, 110));
    EXPECT_EQ(lobby().getServerNameBox()->getPosition(), Vector(425, 55));
    EXPECT_EQ(lobby().getRulesButton()->getPosition(), Vector(425, 170));
    EXPECT_EQ(lobby().getReadyButton()->getPosition(), Vector(360, 395));
    EXPECT_EQ(lobby().getCancelButton()->getPosition(), Vector(485, 395));
    EXPECT_EQ(lobby().getTitle(), languageText("lGameLobby"));

    lobby().getChatContainer()->getLogField()->addText(nuvra::video::Text("Heron: good luck"), false);
    // The main menu is hidden and a few passes are run before drawing so that the saved picture
    // shows the lobby alone and settled.
    menus().getMainMenuPanel()->setShown(false, true);
    lobby().setShown(true, true);
    passes(5, 100);
    draw();
    saveScreenshot("GameLobbyPanel");
}

TEST_F(GameLobbyPanelTest, RefreshShowsEachPlayerWhatTheyMayChange) {
    // One situation of the table: fill builds the world, the loop refreshes the lobby, and check
    // reads what it then shows. The lambdas may use the fixture's static helpers without capturing
    // the test.
    struct Case {
        const char* name;
        std::function<void()> fill;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"A guest sees the game's settings inactive and only his own row open",
         [] {
             setSlots({OPEN, OPEN, COMPUTER, OPEN, OPEN, OPEN, SPECTATOR, SPECTATOR});
             seat(0, "Heron", 0, ADMINISTRATOR, 1);
             seat(1, "Sky Owl", 1, GUEST, 2);
             seat(2, "0", 2, COMPUTER_PLAYER, 3);
             world().setLocalPlayerID(1);
         },
         [] {
             EXPECT_FALSE(lobby().getServerNameBox()->isActive());
             EXPECT_FALSE(lobby().getServerPasswordBox()->isActive());
             EXPECT_FALSE(lobby().getRuleSetList()->isActive());
             EXPECT_EQ(captionOf(*lobby().getRulesButton()), languageText("lView"));
             for (unsigned int other : {0u, 2u}) {
                 SCOPED_TRACE(other);
                 EXPECT_FALSE(lobby().getEmpireList(other)->isActive());
                 EXPECT_FALSE(lobby().getAllianceList(other)->isActive());
                 EXPECT_FALSE(lobby().getHandicapList(other)->isActive());
                 // A list the local player may not change holds just the value it shows, so its
                 // item count is 1 whatever empires are free.
                 EXPECT_EQ(lobby().getEmpireList(other)->getItemCount(), 1u);
             }
             EXPECT_EQ(itemNames(*lobby().getEmpireList(0)), std::vector<std::string>{"1"});
             // His own: every empire nobody else leads, and the random one.
             EXPECT_TRUE(lobby().getEmpireList(1)->isActive());
             EXPECT_TRUE(lobby().getAllianceList(1)->isActive());
             // Empires 1 and 3 are missing because Heron and the computer player lead them, while
             // his own, 2, stays on offer. The position in the list therefore differs from the
             // empire's number: the check below expects index 1, which is empire 2.
             EXPECT_EQ(itemNames(*lobby().getEmpireList(1)),
                       (std::vector<std::string>{"0", "2", "4", "5", "6"}));
             EXPECT_EQ(lobby().getEmpireList(1)->getSelectedItem(), 1);
             // Right-clicking a slot does nothing for him.
             nuvra::gui::ContextMenu& menu = openSlotMenu(3);
             EXPECT_FALSE(menu.isShown());
             EXPECT_EQ(menu.getOwner(), nullptr);
         }},
        {"The administrator's own slot offers only the spectator seat",
         [] {
             setSlots({OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, SPECTATOR, CLOSED});
             seat(0, "Sky Owl", 0, ADMINISTRATOR);
             world().setLocalPlayerID(0);
         },
         [] {
             EXPECT_EQ(captionOf(*lobby().getRulesButton()), languageText("lCustomize"));
             // No entry opens, closes or hands his own place to a computer player; the spectator
             // seat, type 2, is all he gets.
             EXPECT_EQ(entries(openSlotMenu(0)), std::vector<std::string>{"2"});
         }},
        {"An empty closed slot beside six player slots opens only for spectators",
         [] {
             setSlots({OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, CLOSED, SPECTATOR});
             seat(0, "Sky Owl", 0, ADMINISTRATOR);
             world().setLocalPlayerID(0);
         },
         [] { EXPECT_EQ(entries(openSlotMenu(6)), std::vector<std::string>{"2"}); }},
        {"An empty closed slot beside five player slots may become any open kind",
         [] {
             setSlots({OPEN, OPEN, OPEN, OPEN, OPEN, SPECTATOR, CLOSED, SPECTATOR});
             seat(0, "Sky Owl", 0, ADMINISTRATOR);
             world().setLocalPlayerID(0);
         },
         [] {
             nuvra::gui::ContextMenu& menu = openSlotMenu(6);
             // With five player slots there is room for a sixth, so open and computer join the
             // spectator seat. The slot's present type, closed, is not offered.
             EXPECT_EQ(entries(menu), (std::vector<std::string>{"0", "1", "2"}));
             EXPECT_TRUE(menu.isShown());
             EXPECT_EQ(menu.getOwner(), lobby().getSlotButton(6));
             EXPECT_EQ(lines(menu.getItem(1)->text), std::vector<std::string>{languageText("lSlotType1")});
         }},
        {"A computer slot beside five more player slots",
         [] {
             setSlots({OPEN, COMPUTER, OPEN, OPEN, OPEN, OPEN, SPECTATOR, SPECTATOR});
             seat(0, "Sky Owl", 0, ADMINISTRATOR);
             seat(1, "0", 1, COMPUTER_PLAYER);
             world().setLocalPlayerID(0);
         },
         [] {
             // The slot is itself one of the six, so making it open keeps the count at six and is
             // allowed. Its present type, 1, is left out, and as nobody human sits there it may
             // also be closed, type 3.
             EXPECT_EQ(entries(openSlotMenu(1)), (std::vector<std::string>{"0", "2", "3"}));
         }},
        {"A ready spectator beside a playing human cannot take his readiness back",
         [] {
             setSlots({OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, SPECTATOR, SPECTATOR});
             seat(0, "Heron", 0, ADMINISTRATOR);
             Player& watcher = seat(1, "Sky Owl", 6, GUEST);
             watcher.setState(2, 0);
             watcher.setReady(true);
             world().setLocalPlayerID(1);
         },
         [] {
             EXPECT_EQ(captionOf(*lobby().getReadyButton()), languageText("lUnready"));
             // The button keeps its caption but cannot be pressed: his readiness is fixed as long
             // as a human who plays is in the game.
             EXPECT_FALSE(lobby().getReadyButton()->isActive());
             // A spectator's row shows only his name, in grey, and his rank.
             EXPECT_EQ(captionOf(*lobby().getSlotButton(6)), "Sky Owl");
             EXPECT_EQ(captionColor(*lobby().getSlotButton(6)), Player::SpectatorColor);
             EXPECT_FALSE(lobby().getEmpireList(6)->isShown());
             EXPECT_FALSE(lobby().getAllianceList(6)->isShown());
             EXPECT_FALSE(lobby().getReadyPoint(6)->isShown());
         }},
        {"A ready player may take his readiness back",
         [] {
             seat(0, "Sky Owl", 0, ADMINISTRATOR).setReady(true);
             world().setLocalPlayerID(0);
         },
         [] {
             EXPECT_EQ(captionOf(*lobby().getReadyButton()), languageText("lUnready"));
             EXPECT_TRUE(lobby().getReadyButton()->isActive());
             // The point's alpha carries the readiness, with full opacity for a ready player.
             EXPECT_EQ(lobby().getReadyPoint(0)->getColor().getA(), 1);
         }},
    };
    for (const Case& refreshCase : cases) {
        SCOPED_TRACE(refreshCase.name);
        // The cases share one world and one lobby, so the players of the case before have to go
        // first, or their empires and seats would still count.
        world().clear(false);
        refreshCase.fill();
        lobby().refresh();
        refreshCase.check();
        // The menu outlives the case as well. Taking its owner away keeps a later check from
        // seeing the button of an earlier row.
        lobby().getGUI().getContextMenu().setOwner(nullptr);
    }
}

// Checks each control against the exact bytes it sends. The test sets a control's value and then
// raises the event the lobby listens to, since it is the event that leads to the frame. Nothing is
// read after a choice that should stay silent; a stray frame would turn up in place of the next
// expected one.
TEST_F(GameLobbyPanelTest, EveryChoiceGoesToTheServerAtOnceAndAChoiceThatChangesNothingNotAtAll) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    lobby().refresh();

    lobby().getReadyButton()->send("Clicked");
    EXPECT_EQ(frameText(server->receive()), "02 00 19 00");

    lobby().getRuleSetList()->setSelectedItem(2u);
    lobby().getRuleSetList()->send("Selected");
    // Type 29 with the chosen index as its single byte; the length 3 is two bytes of type and one
    // of payload.
    EXPECT_EQ(frameText(server->receive()), "03 00 1D 00 02");
    // The world still says 3 although 2 was just sent: sending the choice does not write it into
    // the world.
    EXPECT_EQ(world().getRuleSet(), 3u);

    nuvra::gui::TextBox& name = *lobby().getServerNameBox();
    name.startEditing();
    name.setText(nuvra::video::Text("Lan Party"));
    // Ending the edit is what sends the name. The frame's length is 12: two for the type, nine
    // characters and the closing zero.
    name.endEditing();
    EXPECT_EQ(frameText(server->receive()), "0C 00 20 00 4C 61 6E 20 50 61 72 74 79 00");

    // The alliance the row has sends nothing; the next frame is the new one's.
    nuvra::gui::DropList& alliances = *lobby().getAllianceList(0);
    alliances.setSelectedItem(0u);
    alliances.send("Selected");
    alliances.setSelectedItem(2u);
    alliances.send("Selected");
    // The local player's record alone: id, slot, name, team, empire, type,
    // handicap, state, share, ready.
    EXPECT_EQ(frameText(server->receive()),
              toHex(frameOf(24, bytesOf({0, 0}) + textBytes("Sky Owl") + bytesOf({2, 2, 0, 0, 0, 0, 0}))));

    // A click on a free seat sends the same record with only the slot changed, from 0 to 6; the
    // rest, the new team 2 included, stays as it was.
    lobby().getSlotButton(6)->send("Clicked");
    EXPECT_EQ(frameText(server->receive()),
              toHex(frameOf(24, bytesOf({0, 6}) + textBytes("Sky Owl") + bytesOf({2, 2, 0, 0, 0, 0, 0}))));
    // Puts him back in slot 0 in the world alone, with no frame, so the steps below start from the
    // seats as they were filled.
    world().getLocalPlayer()->setSlot(0);

    // An occupied seat is not taken.
    lobby().getSlotButton(1)->send("Clicked");
    nuvra::gui::ContextMenu& menu = openSlotMenu(3);
    choose(menu, "1");
    // The whole table goes out as pairs of slot and type, not just the changed slot: "3, 1" is the
    // new computer slot among the seven unchanged ones. The click on the occupied slot 1 before it
    // has sent nothing, or its frame would be read here.
    EXPECT_EQ(frameText(server->receive()),
              toHex(frameOf(37, bytesOf({0, 0, 1, 1, 2, 0, 3, 1, 4, 0, 5, 0, 6, 2, 7, 2}))));
    EXPECT_EQ(world().getSlot(3), COMPUTER);
}

TEST_F(GameLobbyPanelTest, OnlyRefreshAndReadyChangedRedrawTheRowsAndOtherMessagesAreTakenAndDropped) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    lobby().refresh();
    // A Players frame is its records one after another, each with the id, the slot, the name
    // closed by a zero and seven more bytes. It is the complete picture: a player who is missing
    // from it is removed from the world, as the second step below shows.
    const std::string heron = bytesOf({2, 2}) + textBytes("Heron") + bytesOf({0, 1, 2, 0, 0, 0, 0});
    const std::string hosted = bytesOf({0, 0}) + textBytes("Sky Owl") + bytesOf({0, 2, 0, 0, 0, 0, 0}) +
                               bytesOf({1, 1}) + textBytes("0") + bytesOf({0, 4, 1, 0, 0, 0, 0});

    serve(*server, frameOf(24, hosted + heron) + frameOf(99, "unknown"));
    ASSERT_TRUE(communicateUntil([] { return world().getPlayer(2) != nullptr; }));
    // Heron is in the world, but no redraw has come, so his row still has the open slot's caption.
    EXPECT_EQ(captionOf(*lobby().getSlotButton(2)), languageText("lSlotType0"));
    // Type 0 means that the queue is empty: the frame of unknown type 99 was taken out too and
    // does not block what follows.
    EXPECT_EQ(client().receiveMessage(GAME_SERVER_CONNECTION).getType(), 0);

    serve(*server, frameOf(24, hosted) + frameOf(26));
    ASSERT_TRUE(communicateUntil([] { return world().getPlayer(2) == nullptr; }));
    EXPECT_EQ(captionOf(*lobby().getSlotButton(2)), languageText("lSlotType0"));
    EXPECT_EQ(captionOf(*lobby().getSlotButton(0)), "Sky Owl");

    // Both in one write: the rows show Heron in the pass that reads them.
    serve(*server, frameOf(24, hosted + heron) + frameOf(27));
    ASSERT_TRUE(communicateUntil([] { return world().getPlayer(2) != nullptr; }));
    EXPECT_EQ(captionOf(*lobby().getSlotButton(2)), "Heron");
    EXPECT_EQ(captionColor(*lobby().getSlotButton(2)), Player::getEmpireColor(1));
    EXPECT_EQ(captionOf(*lobby().getSlotButton(1)), languageText("lAI0"));
    EXPECT_EQ(captionOf(*lobby().getSlotButton(3)), languageText("lSlotType0"));
    EXPECT_EQ(captionColor(*lobby().getSlotButton(3)), Color::White);
    EXPECT_EQ(captionOf(*lobby().getSlotButton(6)), languageText("lSlotType2"));
    EXPECT_EQ(captionColor(*lobby().getSlotButton(6)), Player::SpectatorColor);
}

// The wait container stands in for the lobby during authentication. Type 63 changes only its text
// and leaves the main menu up; type 64 hides both and shows the lobby. The label may be wrapped,
// so its lines are joined before the comparison.
TEST_F(GameLobbyPanelTest, TheLobbyWaitsHiddenUntilTheServerHasAcceptedTheAccount) {
    std::unique_ptr<FrameClient> server = serveLobby();
    lobby().setShown(false, true);
    WaitContainer& wait = *menus().getWaitContainer();
    wait.setShown(true, true);
    serve(*server, frameOf(63));
    ASSERT_TRUE(communicateUntil(
        [&] { return words(wait.getTextLabel()->getText()) == languageText("lAuthenticating"); }));
    EXPECT_FALSE(lobby().isShown());
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
    serve(*server, frameOf(64));
    ASSERT_TRUE(communicateUntil([] { return lobby().isShown(); }));
    EXPECT_FALSE(menus().getMainMenuPanel()->isShown());
    EXPECT_FALSE(wait.isShown());
    EXPECT_EQ(root->getScreen(), &lobby());
}

// Follows a chat line from the Return key to the wire. The first Return opens the input box, the
// second closes it, empties it and queues the line; nothing is sent until the lobby is polled.
// Each line goes to the recipient chosen when it was typed, which is why the two queued lines go
// to different players.
TEST_F(GameLobbyPanelTest, ReturnSendsTheTypedLineToTheChosenRecipientWithTheNextPoll) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    seat(2, "Heron", 2, GUEST, 1);
    lobby().refresh();
    ChatContainer& chat = *lobby().getChatContainer();
    // Item "-1" stands for everybody, followed by the ids of the human players, the local one
    // included. The computer player, id 1, is not in the list.
    EXPECT_EQ(itemNames(*chat.getRecipientList()), (std::vector<std::string>{"-1", "0", "2"}));
    pressKey(SDLK_RETURN);
    ASSERT_TRUE(chat.getInputBox()->isEditing());
    // While the line is typed, R is a letter, not the rules' shortcut.
    pressKey(SDLK_r);
    EXPECT_FALSE(menus().getRulesPanel()->isShown());
    EXPECT_TRUE(chat.getInputBox()->isEditing());
    // Replaces the whole content of the box, so whatever the R key put there does not end up in
    // the line.
    chat.getInputBox()->setText(nuvra::video::Text("gl hf"));
    pressKey(SDLK_RETURN);
    EXPECT_FALSE(chat.getInputBox()->isEditing());
    EXPECT_EQ(chat.getInputBox()->getText(), "");
    // A string picks the item by its name, here the player's id, whereas an unsigned number picks
    // it by position.
    chat.getRecipientList()->setSelectedItem(std::string("2"));
    chat.getRecipientList()->send("Selected");
    pressKey(SDLK_RETURN);
    chat.getInputBox()->setText(nuvra::video::Text("just you"));
    pressKey(SDLK_RETURN);
    // Nothing typed, nothing queued.
    pressKey(SDLK_RETURN);
    pressKey(SDLK_RETURN);
    lobby().communicate();
    // Recipient -1 travels as the byte FF.
    EXPECT_EQ(frameText(server->receive()), toHex(frameOf(15, bytesOf({0xFF}) + textBytes("gl hf"))));
    EXPECT_EQ(frameText(server->receive()), toHex(frameOf(15, bytesOf({2}) + textBytes("just you"))));
    EXPECT_EQ(chat.popMessage().getType(), 0);
    // The chosen recipient is chosen again once the list is rebuilt.
    lobby().refresh();
    // This is a position, not an id: "2" is the third item after "-1" and "0".
    EXPECT_EQ(chat.getRecipientList()->getSelectedItem(), 2);
}

// The rules panel is opened on top first, because the message has to replace everything the lobby
// has on show and not only the lobby itself. The connection is closed from the client's end, which
// the peer sees as the end of its stream.
TEST_F(GameLobbyPanelTest, AnOutdatedVersionClosesTheRulesAndTheLobbyAndSaysSo) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    menus().getRulesPanel()->setShown(true, true);
    serve(*server, frameOf(17));
    MessagePanel& box = *menus().getMessagePanel();
    ASSERT_TRUE(communicateUntil([&] { return box.isShown(); }));
    EXPECT_FALSE(menus().getRulesPanel()->isShown());
    EXPECT_FALSE(lobby().isShown());
    EXPECT_TRUE(server->waitForEnd());
    EXPECT_EQ(words(box.getTextLabel()->getText()), languageText("lOutdatedVersion"));
}

TEST_F(GameLobbyPanelTest, ChatLinesShowForWhomTheyAreMeantAsTypedAndBeepWhenOthersWroteThem) {
    std::unique_ptr<FrameClient> server = serveLobby();
    setSlots({OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, SPECTATOR, SPECTATOR});
    seat(1, "Sky Owl", 0, ADMINISTRATOR, 2);
    seat(2, "Heron", 1, GUEST, 1);
    seat(3, "Crane", 2, GUEST, 5);
    // The local player has id 1, so of the lines below he is the target of the third and the
    // sender of the second and fourth.
    world().setLocalPlayerID(1);
    struct Case {
        int sender;
        int target;
        std::string text;
        // Empty: not shown.
        std::string shown;
        // True for lines that are shown and come from somebody else; the player's own lines and
        // those hidden from him stay silent. Two of the five cases beep.
        bool beeps;
    };
    const Case cases[] = {
        {2, 3, "between them", "", false},
        {1, -1, "hello all", "Sky Owl: hello all", false},
        {2, 1, "just you", "[Heron]: just you", true},
        {1, 3, "and you", "> [Crane]: and you", false},
        {3, -1, "\\crno colour", "Crane: \\crno colour", true},
    };
    nuvra::gui::TextField& log = *lobby().getChatContainer()->getLogField();
    std::vector<std::string> expected;
    long expectedBeeps = 0;
    std::string frames;
    for (const Case& line : cases) {
        frames += frameOf(15, bytesOf({line.sender, line.target}) + textBytes(line.text));
        if (!line.shown.empty()) {
            expected.push_back(line.shown);
        }
        expectedBeeps += line.beeps ? 1 : 0;
    }
    serve(*server, frames);
    ASSERT_TRUE(communicateUntil([&] { return lines(log.getText()).size() >= expected.size(); }));
    EXPECT_EQ(lines(log.getText()), expected);
    EXPECT_EQ(beeps(), expectedBeeps);
    // The sender's name in his empire colour, the text in the log's own.
    const nuvra::video::Text::Line& privateLine = log.getText().getLines()[1];
    EXPECT_EQ(privateLine.front().getColor(), Player::getEmpireColor(1));
    EXPECT_EQ(privateLine.back().getColor(), Color::White);
}

TEST_F(GameLobbyPanelTest, ThePlayerIDReportsTheAddressOnlyForAnotherMachineAndAnAddressRequestAlways) {
    // This test needs fixed ports, since the expected report contains the game port. The locks
    // keep tests that use the same ports from running into each other and are taken before the
    // ports are opened; being locals, they are released after the listener and peers below them
    // are gone.
    veltrane::test::TestLock masterPort("master-port");
    veltrane::test::TestLock gamePort("game-port-5200");
    veltrane::test::LoopbackListener masterListener(5120);
    client().connect("127.0.0.1", 5120, MASTER_SERVER_CONNECTION);
    std::unique_ptr<FrameClient> master = masterListener.acceptFrames(20s);
    ASSERT_TRUE(master);
    std::unique_ptr<FrameClient> server = serveLobby(5200);
    fillHostedGame();
    lobby().getChatContainer()->getLogField()->addText(nuvra::video::Text("an earlier game"), false);

    serve(*server, frameOf(7, bytesOf({3})));
    ASSERT_TRUE(communicateUntil([] { return world().getLocalPlayerID() == 3; }));
    // The new player id marks the start of another game, so the line left in the log before it has
    // been removed.
    EXPECT_TRUE(lines(lobby().getChatContainer()->getLogField()->getText()).empty());
    // The first frame the master server sees is the answer to the request.
    serve(*server, frameOf(54));
    std::optional<Frame> report;
    // The assignment inside the condition keeps the frame that ended the wait, so it can be
    // compared below. The short receive alternates with the client's polls, without which the
    // request would never be answered.
    EXPECT_TRUE(communicateUntil([&] { return (report = master->receive(10ms)).has_value(); }));
    // Type 52 carries the address as a text with its closing zero, then the port, low byte first:
    // 50 14 is 0x1450, which is 5200. The length is 14: two for the type, ten for the text and two
    // for the port.
    EXPECT_EQ(frameText(report), "0E 00 34 00 31 32 37 2E 30 2E 30 2E 31 00 50 14");
}

TEST_F(GameLobbyPanelTest, ADisconnectClosesTheConnectionAndShowsTheReasonLeadingToTheMainMenu) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    lobby().refresh();
    // The disconnect is written out byte by byte: length 30 is two for the type, 12 for the title
    // with its zero and 16 for the reason with its own. A rule set frame with the value 2 follows
    // in the same write, to see what becomes of frames behind a disconnect.
    serve(*server, bytesOf({0x1E, 0x00, 0x13, 0x00}) + textBytes("lServerInfo") +
                       textBytes("lServerShutDown") + frameOf(29, bytesOf({2})));
    MessagePanel& box = *menus().getMessagePanel();
    ASSERT_TRUE(loopUntil([&] { return box.isShown(); }));
    EXPECT_TRUE(server->waitForEnd());
    EXPECT_FALSE(client().isConnected(GAME_SERVER_CONNECTION));
    EXPECT_FALSE(lobby().isShown());
    EXPECT_FALSE(menus().getGameBrowserPanel()->isShown());
    EXPECT_EQ(box.getTitle(), languageText("lServerInfo"));
    EXPECT_EQ(words(box.getTextLabel()->getText()), languageText("lServerShutDown"));
    // Still 3 and not 2, so the frame behind the disconnect had no effect.
    EXPECT_EQ(world().getRuleSet(), 3u);
    // Until OK is pressed there is only the message; the button is what leads on to the main menu.
    box.getOKButton()->send("Clicked");
    passes(2, 100);
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
}

// Here no disconnect frame gives a reason, so the client has to notice the closed stream itself
// and show its own title and text.
TEST_F(GameLobbyPanelTest, AServerThatClosesItsEndIsAConnectionLost) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    server->close();
    MessagePanel& box = *menus().getMessagePanel();
    ASSERT_TRUE(loopUntil([&] { return box.isShown(); }));
    EXPECT_FALSE(lobby().isShown());
    EXPECT_EQ(box.getTitle(), languageText("lNetworkError"));
    EXPECT_EQ(words(box.getTextLabel()->getText()), languageText("lConnectionLost"));
}

TEST_F(GameLobbyPanelTest, EscapeSendsWhatIsQueuedFirstAndHandsTheMainMenuThePolls) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    lobby().refresh();
    menus().getRulesPanel()->setShown(true, true);
    // The frame is queued just before Escape, so leaving has to send it before it closes the
    // connection. The peer reads it first and then meets the end of the stream.
    lobby().getReadyButton()->send("Clicked");
    pressKey(SDLK_ESCAPE);
    EXPECT_EQ(frameText(server->receive()), "02 00 19 00");
    EXPECT_TRUE(server->waitForEnd());
    EXPECT_FALSE(lobby().isShown());
    EXPECT_FALSE(menus().getRulesPanel()->isShown());
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
}

TEST_F(GameLobbyPanelTest, EscapeLeavesWithinThePassWhenTheServerHasStoppedReading) {
    std::unique_ptr<FrameClient> server = serveLobby();
    // The peer is to look stalled, so it must not answer pings either.
    server->setAnswerPings(false);
    fillHostedGame();
    lobby().refresh();
    // More than the sockets between the two ends hold.
    nuvra::core::Packet large;
    large << std::string(60000, 'x');
    // 200 messages of 60000 characters come to about 12 million bytes, and the peer reads none of
    // them, so a queue remains that cannot be sent. Escape would hang if leaving waited for that
    // queue to empty.
    for (int message = 0; message < 200; ++message) {
        client().sendMessage(32, large, GAME_SERVER_CONNECTION);
    }
    pressKey(SDLK_ESCAPE);
    // A single pass must be enough to leave; a loop that waits for the result would hide a delay.
    loopPass(1);
    EXPECT_FALSE(lobby().isShown());
    EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
}

TEST_F(GameLobbyPanelTest, BadInputFromTheServerIsWarnedAboutAndChangesNothingItShouldNot) {
    // Created before the connection so that warnings from the first frame onwards are kept.
    LogLines log;
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    lobby().refresh();
    nuvra::core::StringManager& strings = Singleton<nuvra::core::StringManager>::getInstance();
    const std::string mode = strings.get("vFullScreenDisplayMode");

    // A record cut short, then settings keys a game server has no say in.
    serve(*server, frameOf(24, bytesOf({0, 0}) + textBytes("Sky")) +
                       frameOf(34, textBytes("vFullScreenDisplayMode") + textBytes("99999x99999x32")) +
                       frameOf(34, textBytes("zNoSuchKey") + textBytes("secret value")) +
                       frameOf(29, bytesOf({7})));
    ASSERT_TRUE(communicateUntil(
        [] { return world().getRuleSet() == 3 && lobby().getRuleSetList()->getSelectedItem() == 3; }));
    EXPECT_TRUE(log.holds("Packet read error."));
    EXPECT_EQ(world().getPlayer(0)->getName(false), "Sky Owl");
    EXPECT_EQ(strings.get("vFullScreenDisplayMode"), mode);
    EXPECT_TRUE(log.holds("\"vFullScreenDisplayMode\""));
    EXPECT_TRUE(log.holds("\"zNoSuchKey\""));
    EXPECT_TRUE(log.holds("ignoreNameChange("));
    // The log names the refused keys but not the values sent with them, so a server cannot write
    // text of its choice into it this way.
    EXPECT_FALSE(log.holds("99999x99999x32"));
    EXPECT_FALSE(log.holds("secret value"));
    // The hint in the language file contains markup, so the expected text is parsed before the two
    // are compared line by line.
    EXPECT_EQ(lines(lobby().getRuleSetList()->getHint()), lines([] {
                  nuvra::video::Text hint(languageText("lRuleSet3Hint"));
                  hint.parse();
                  return hint;
              }()));

    // The player in row 2 leaves before the refresh; his list's event finds nobody.
    const std::string withHeron = bytesOf({0, 0}) + textBytes("Sky Owl") + bytesOf({0, 2, 0, 0, 0, 0, 0}) +
                                  bytesOf({1, 1}) + textBytes("0") + bytesOf({0, 4, 1, 0, 0, 0, 0}) +
                                  bytesOf({2, 2}) + textBytes("Heron") + bytesOf({0, 1, 2, 0, 0, 0, 0});
    serve(*server, frameOf(24, withHeron) + frameOf(26));
    ASSERT_TRUE(communicateUntil([] { return captionOf(*lobby().getSlotButton(2)) == "Heron"; }));
    // Cuts Heron's record off the end: two bytes for id and slot, six for the name with its zero
    // and seven closing bytes, 15 in all.
    const std::string withoutHeron = withHeron.substr(0, withHeron.size() - (2 + 6 + 7));
    // No redraw follows, so row 2 keeps the lists of a player the world no longer has. Using one
    // of them must neither fail nor send anything; the next frame read is that of the ready
    // button.
    serve(*server, frameOf(24, withoutHeron));
    ASSERT_TRUE(communicateUntil([] { return world().getPlayer(2) == nullptr; }));
    nuvra::gui::DropList& empires = *lobby().getEmpireList(2);
    empires.setSelectedItem(0u);
    empires.send("Selected");
    lobby().getReadyButton()->send("Clicked");
    EXPECT_EQ(frameText(server->receive()), "02 00 19 00");

    // Once the game starts, Escape no longer reaches the lobby's Cancel.
    serve(*server, frameOf(38) + frameOf(62, bytesOf({1, 0, 0, 0})));
    ASSERT_TRUE(
        communicateUntil([&] { return root->getScreen() == &Singleton<WorldScreen>::getInstance(); }));
    pressKey(SDLK_ESCAPE);
    passes(2, 100);
    EXPECT_TRUE(client().isConnected(GAME_SERVER_CONNECTION));
    // The frame of type 62 came right behind the one that started the game and is still queued.
    // The lobby stops reading at the start, so what follows is left for the next screen.
    EXPECT_EQ(client().receiveMessage(GAME_SERVER_CONNECTION).getType(), 62);
}

// One player record of the lobby's Players frame: seat, name, empire and type.
std::string playerRecord(int id, int slot, const std::string& name, int empire, int type) {
    return bytesOf({id, slot}) + textBytes(name) + bytesOf({0, empire, type, 0, 0, 0, 0});
}

// Sends each odd frame twice and checks the display, the number of warnings and that the lobby is
// still shown. The cases run on one connection and one log, so each also shows that the ones
// before did no lasting harm. The log is not emptied in between; that works because the expected
// warnings differ from case to case.
TEST_F(GameLobbyPanelTest, WhatAHostileServerNamesIsShownAsItCameWarnedAboutOnceAndTheLobbyGoesOn) {
    LogLines log;
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    lobby().refresh();
    const std::string host = playerRecord(0, 0, "Sky Owl", 2, ADMINISTRATOR);
    const std::string longName(40, 'W');
    struct Case {
        const char* name;
        std::string frames;
        std::function<void()> check;
        // The warning of the case: once for a name, however often it comes,
        // and once a frame for a refused value.
        std::string warning;
        long warnings = 1;
    };
    const Case cases[] = {
        {"a computer player whose name is no number of the table",
         frameOf(24, host + playerRecord(1, 1, "Bob", 4, COMPUTER_PLAYER)),
         [] { EXPECT_EQ(captionOf(*lobby().getSlotButton(1)), "Bob"); }, "\"lAIBob\" does not exist."},
        {"a computer player without a name", frameOf(24, host + playerRecord(1, 1, "", 4, COMPUTER_PLAYER)),
         [] { EXPECT_EQ(captionOf(*lobby().getSlotButton(1)), ""); }, "\"lAI\" does not exist."},
        {"a slot type no slot has", frameOf(37, bytesOf({2, 7})),
         [] {
             EXPECT_EQ(world().getSlot(2), OPEN);
             EXPECT_EQ(captionOf(*lobby().getSlotButton(2)), languageText("lSlotType0"));
         },
         "Invalid slot type 7.", 2},
        {"the largest slot type", frameOf(37, bytesOf({3, 255})),
         [] { EXPECT_EQ(captionOf(*lobby().getSlotButton(3)), languageText("lSlotType0")); },
         "Invalid slot type 255.", 2},
        {"a name of 40 characters", frameOf(24, host + playerRecord(2, 2, longName, 1, GUEST)),
         [&] {
             EXPECT_EQ(words(lobby().getSlotButton(2)->getLabel()->getText()), longName);
             // Everybody, Sky Owl and the player with the long name. The computer player has no
             // part in the count.
             EXPECT_EQ(lobby().getChatContainer()->getRecipientList()->getItemCount(), 3u);
         },
         ""},
        {"markup in a player's name", frameOf(24, host + playerRecord(2, 2, "\\cqEve\\c", 1, GUEST)),
         [] {
             EXPECT_EQ(captionOf(*lobby().getSlotButton(2)), "\\cqEve\\c");
             nuvra::gui::DropList& recipients = *lobby().getChatContainer()->getRecipientList();
             EXPECT_EQ(lines(recipients.getItem(recipients.getItemCount() - 1).text),
                       std::vector<std::string>{"\\cqEve\\c"});
         },
         ""},
        {"unknown and unfinished markup in an information text and a chat line",
         frameOf(10, textBytes("lPlayerJoined") + textBytes("\\cqMallory\\c")) +
             frameOf(10, textBytes("\\cqNo key\\c")) + frameOf(15, bytesOf({0, -1}) + textBytes("\\cq\\c")),
         [] {
             const std::vector<std::string> shown =
                 lines(lobby().getChatContainer()->getLogField()->getText());
             ASSERT_GE(shown.size(), 3u);
             nuvra::video::Text joined(languageText("lPlayerJoined"));
             joined.format(nuvra::video::Text("\\cqMallory\\c"));
             EXPECT_EQ(shown[shown.size() - 3], lines(joined).front());
             EXPECT_EQ(shown[shown.size() - 2], "\\cqNo key\\c");
             EXPECT_EQ(shown.back(), "Sky Owl: \\cq\\c");
         },
         "\"\\cqNo key\\c\" does not exist."},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        // Twice, each time followed by the server's redraw.
        for (int time = 0; time < 2; ++time) {
            // A failed ASSERT in the helper ends only the helper; the wrapper makes it end the
            // test too, instead of checking a lobby that never got the frames.
            ASSERT_NO_FATAL_FAILURE(serveAndTake(*server, current.frames + frameOf(26)));
        }
        current.check();
        if (!current.warning.empty()) {
            // Both iterators must come from the same list, and every get() returns a new copy,
            // hence the local one.
            const std::list<std::string> logged = log.get();
            EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                    [&](const std::string& line) {
                                        return line.find(": Warning: " + current.warning) !=
                                               std::string::npos;
                                    }),
                      current.warnings);
        }
        EXPECT_TRUE(lobby().isShown());
    }
    // A valid picture afterwards is shown as ever.
    serve(*server, frameOf(24, host + playerRecord(1, 1, "0", 4, COMPUTER_PLAYER) +
                                   playerRecord(2, 2, "Heron", 1, GUEST)) +
                       frameOf(26));
    ASSERT_TRUE(communicateUntil([] { return captionOf(*lobby().getSlotButton(2)) == "Heron"; }));
    EXPECT_EQ(captionOf(*lobby().getSlotButton(1)), languageText("lAI0"));
    // Refused input may produce warnings, but none of the cases above may have led to an error
    // line.
    EXPECT_FALSE(log.holds(": Error: "));
    draw();
    saveScreenshot("GameLobbyPanelAfterAHostileServer");
}

// The title is not a key of the language table and is shown character by character, while the
// second text is a key and is translated. Unlike the disconnect above, this frame carries a third
// text as well, itself just unfinished markup.
TEST_F(GameLobbyPanelTest, ADisconnectWithMarkupShowsItAsItCameInTheMessageBox) {
    std::unique_ptr<FrameClient> server = serveLobby();
    fillHostedGame();
    lobby().refresh();
    serve(*server, frameOf(19, textBytes("\\cqTitle\\c") + textBytes("lServerFull") + textBytes("\\c")));
    MessagePanel& box = *menus().getMessagePanel();
    ASSERT_TRUE(loopUntil([&] { return box.isShown(); }));
    EXPECT_EQ(words(box.getTitle()), "\\cqTitle\\c");
    EXPECT_EQ(words(box.getTextLabel()->getText()), languageText("lServerFull"));
}

// The lobby of a real VeltraneServer on loopback; a second player may join as well.
class GameLobbyRealServerTest : public RealGameServerFixture {};

TEST_F(GameLobbyRealServerTest, TheAcceptedPlayerSeesTheLobbyAndReadyStartsTheGameForTheWorldScreen) {
    join();
    EXPECT_FALSE(menus().getMainMenuPanel()->isShown());
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
    // The row first shows the slot type's caption and changes once the computer player's record
    // has arrived and been drawn; only then are the checks on his row meaningful.
    ASSERT_TRUE(
        communicateUntil([] { return captionOf(*lobby().getSlotButton(1)) != languageText("lSlotType1"); }));
    const Player& local = *world().getLocalPlayer();
    EXPECT_EQ(captionOf(*lobby().getSlotButton(0)), "Sky Owl");
    EXPECT_EQ(captionColor(*lobby().getSlotButton(0)), local.getColor(true));
    const Player* computer = world().getPlayer(static_cast<unsigned int>(world().getPlayerIDBySlot(1)));
    ASSERT_NE(computer, nullptr);
    EXPECT_TRUE(computer->isComputer());
    EXPECT_EQ(captionOf(*lobby().getSlotButton(1)), languageText("lAI" + computer->getName(false)));
    for (unsigned int row = 2; row < 6; ++row) {
        EXPECT_EQ(captionOf(*lobby().getSlotButton(row)), languageText("lSlotType0")) << row;
        EXPECT_EQ(captionColor(*lobby().getSlotButton(row)), Color::White) << row;
    }
    for (unsigned int row = 6; row < 8; ++row) {
        EXPECT_EQ(captionOf(*lobby().getSlotButton(row)), languageText("lSlotType2")) << row;
        EXPECT_EQ(captionColor(*lobby().getSlotButton(row)), Color(0.5f, 0.5f, 0.5f, 1)) << row;
    }
    EXPECT_EQ(captionOf(*lobby().getRulesButton()), languageText("lCustomize"));
    EXPECT_EQ(lobby().getServerNameBox()->getText(), "Veltrane Game");
    passes(5, 100);
    draw();
    saveScreenshot("GameLobbyPanelSinglePlayer");

    // The log already has lines from starting and joining, so the counts are remembered here and
    // only what the game's start adds is held against the test.
    const long warningsBefore = countLogLines(": Warning: ");
    const long errorsBefore = countLogLines(": Error: ");
    lobby().getReadyButton()->send("Clicked");
    ASSERT_TRUE(
        communicateUntil([&] { return root->getScreen() == &Singleton<WorldScreen>::getInstance(); }));
    // The players of the lobby are gone when the screen changes; the game sends its own records,
    // which the world screen reads.
    for (const Player* player : world().getPlayers()) {
        EXPECT_EQ(player, nullptr);
    }
    EXPECT_TRUE(menus().getWaitContainer()->isShown());

    // The world screen reads the new world and, on Authenticated, the curtain
    // shows it: the world scene, at its bottom, loads the server's world.
    WorldScreen& worldScreen = Singleton<WorldScreen>::getInstance();
    scene::WorldScene& worldScene = Singleton<scene::WorldScene>::getInstance();
    EXPECT_FALSE(worldScene.isActive());
    ASSERT_TRUE(loopUntil([&] { return worldScreen.isShown() && !menus().isShown(); }))
        << tree.readFile("Logs/VeltraneServer.log");
    EXPECT_NE(world().getSeed(), 0u);
    ASSERT_TRUE(world().hasTerritories());
    EXPECT_NE(world().getLocalPlayer(), nullptr);
    EXPECT_TRUE(worldScene.isActive());
    EXPECT_TRUE(worldScreen.getSceneDelegate()->isAlwaysUpdated());
    const nuvra::core::Vector& cells = world().getDimensions();
    // The height field follows the world's size: 8 points per cell, with 4 more in x. A world of
    // 10 by 10 cells would give 84 by 80.
    EXPECT_EQ(Singleton<scene::Ground>::getInstance().getHeightfield()->getSize(),
              nuvra::core::Vector(8 * cells.getX() + 4, 8 * cells.getY(), 0, 1));
    // One build for the whole loading; a second would mean the same world was rendered twice.
    EXPECT_EQ(worldScene.getHeightmapBuilder().getRenderCount(), 1u);
    EXPECT_EQ(countLogLines(": Warning: "), warningsBefore);
    EXPECT_EQ(countLogLines(": Error: "), errorsBefore);
}

TEST_F(GameLobbyRealServerTest, ASecondPlayerJoiningIsAnnouncedWithABeepAndHisChatReachesTheLobby) {
    join();
    nuvra::gui::TextField& log = *lobby().getChatContainer()->getLogField();
    // Sounds still playing from the join would count as beeps and might end during the test, which
    // would spoil the comparison with the count taken next.
    Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
    const long before = beeps();
    veltrane::test::LobbyClient heron(port);
    ASSERT_FALSE(heron.join("Heron").empty());
    nuvra::core::StringManager& strings = Singleton<nuvra::core::StringManager>::getInstance();
    nuvra::video::Text joining(strings.get("lPlayerJoining"));
    // The name is put in before the markup is parsed, the same steps that give the line as it
    // appears in the log.
    joining.format(nuvra::video::Text("Heron"));
    joining.parse();
    const std::string announcement = lines(joining).front();
    ASSERT_TRUE(communicateUntil([&] {
        const std::vector<std::string> shown = lines(log.getText());
        return std::find(shown.begin(), shown.end(), announcement) != shown.end();
    })) << ::testing::PrintToString(lines(log.getText()));
    EXPECT_GT(beeps(), before);

    // FF addresses everybody, so the line appears with the plain name in front and not in the
    // brackets of a private one.
    heron.send(15, veltrane::test::chat(0xFF, "good luck, Sky Owl"));
    ASSERT_TRUE(communicateUntil([&] {
        const std::vector<std::string> shown = lines(log.getText());
        return std::find(shown.begin(), shown.end(), "Heron: good luck, Sky Owl") != shown.end();
    })) << ::testing::PrintToString(lines(log.getText()));
}

TEST_F(GameLobbyRealServerTest, TheAdministratorsRulesComeBackAsTheServersRuleSetSettingsAndNotice) {
    join();
    pressKey(SDLK_r);
    RulesPanel& rules = *menus().getRulesPanel();
    ASSERT_TRUE(rules.isShown());
    EXPECT_FALSE(lobby().isShown());
    // The lobby is hidden behind the rules but stays the root's screen, so it goes on being polled
    // and the server's answer can arrive.
    EXPECT_EQ(root->getScreen(), &lobby());
    rules.getRulesForm()->getDropList("wSize")->setSelectedItem(2u);
    rules.getOKButton()->send("Clicked");
    nuvra::video::Text changed(languageText("lChangedRules"));
    changed.format(nuvra::video::Text("Sky Owl"));
    const std::string notice = lines(changed).front();
    nuvra::gui::TextField& log = *lobby().getChatContainer()->getLogField();
    // Waiting for the notice means waiting for the server's reply. The values checked below are
    // then those it sent back and not merely what was picked in the form.
    ASSERT_TRUE(communicateUntil([&] {
        const std::vector<std::string> shown = lines(log.getText());
        return std::find(shown.begin(), shown.end(), notice) != shown.end();
    })) << ::testing::PrintToString(lines(log.getText()));
    EXPECT_TRUE(lobby().isShown());
    // The standard rules but for the size.
    EXPECT_EQ(world().getRuleSet(), 2u);
    EXPECT_EQ(world().getSize(false), 2u);
    EXPECT_EQ(lobby().getRuleSetList()->getSelectedItem(), 2);
}

// The computer player's record in the last Players frame among these.
std::optional<veltrane::test::PlayerRecord> computerRecordIn(const std::vector<Frame>& frames) {
    std::optional<veltrane::test::PlayerRecord> found;
    for (const Frame& frame : frames) {
        if (frame.type == shared::core::MessageType::Players) {
            for (const veltrane::test::PlayerRecord& record : veltrane::test::readPlayers(frame.payload)) {
                if (record.type == static_cast<int>(COMPUTER_PLAYER)) {
                    found = record;
                }
            }
        }
    }
    return found;
}

// The host's choices for the computer player reach the server, which takes
// them and tells every client, and the game starts with them; a player
// without the lobby's rights cannot choose for the computer player.
TEST_F(GameLobbyRealServerTest, TheHostsChoicesForTheComputerPlayerAreSharedAndPlayed) {
    join();
    ASSERT_TRUE(
        communicateUntil([] { return captionOf(*lobby().getSlotButton(1)) != languageText("lSlotType1"); }));
    // Raven joins from another address of this machine, so without the lobby's rights.
    veltrane::test::LobbyClient raven(port, "127.0.0.2");
    ASSERT_FALSE(raven.join("Raven").empty());
    ASSERT_TRUE(communicateUntil([] { return world().getPlayerByName("Raven") != nullptr; }));
    const Player& computer = *world().getPlayer(static_cast<unsigned int>(world().getPlayerIDBySlot(1)));

    nuvra::gui::DropList& empires = *lobby().getEmpireList(1);
    ASSERT_TRUE(empires.isActive());
    // Kept as a number of its own, because the player is a reference into the world and changes as
    // soon as the server's answer is read. Starting with the present empire lets the check after
    // the loop notice that no other was on offer.
    unsigned int chosenEmpire = computer.getEmpire();
    for (unsigned int index = 0; index < empires.getItemCount(); ++index) {
        // Taken empires are missing from the list, so the position says nothing about the empire;
        // its number has to be read from the item's name. Empire 6, the random one, is passed over
        // because the outcome could not be compared. The last fitting item wins, and number and
        // selection are set together so they always agree.
        unsigned int empire = nuvra::core::lexicalCast<unsigned int>(empires.getItemName(index), true);
        if (empire != computer.getEmpire() && empire != 6) {
            chosenEmpire = empire;
            empires.setSelectedItem(index);
        }
    }
    ASSERT_NE(chosenEmpire, computer.getEmpire());
    empires.send("Selected");
    lobby().getAllianceList(1)->setSelectedItem(3u);
    lobby().getAllianceList(1)->send("Selected");
    lobby().getHandicapList(1)->setSelectedItem(2u);
    lobby().getHandicapList(1)->send("Selected");

    // The server's replies: every record as it holds them now, to everybody.
    auto chosen = [&](const std::optional<veltrane::test::PlayerRecord>& record) {
        return record && record->empire == static_cast<int>(chosenEmpire) && record->team == 3 &&
               record->handicap == 2;
    };
    std::vector<Frame> heard;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Both clients share this loop: the pass lets the host send his choices and read the answers,
    // while the receive collects what Raven is told. Three choices mean several answers, so the
    // loop goes on until a record has all three, or the deadline ends it.
    while (!chosen(computerRecordIn(heard)) && std::chrono::steady_clock::now() < deadline) {
        if (std::optional<Frame> frame = raven.receive(100ms)) {
            heard.push_back(*frame);
        }
        loopPass(1);
    }
    ASSERT_TRUE(chosen(computerRecordIn(heard))) << tree.readFile("Logs/VeltraneServer.log");
    ASSERT_TRUE(loopUntil([&] {
        return lobby().getAllianceList(1)->getSelectedItem() == 3 &&
               lobby().getHandicapList(1)->getSelectedItem() == 2 &&
               lobby().getEmpireList(1)->getItemName(static_cast<unsigned int>(
                   lobby().getEmpireList(1)->getSelectedItem())) == nuvra::core::toString(chosenEmpire);
    }));
    passes(5, 100);
    draw();
    saveScreenshot("GameLobbyPanelComputerPlayerChosen");

    // Raven's record for the computer player is refused, and nobody hears of it.
    veltrane::test::PlayerRecord ravens = *computerRecordIn(heard);
    // Team and handicap are 0 here, unlike the host's 3 and 2. Had the server accepted the record,
    // any copy it passed on would fail the check below.
    raven.send(shared::core::MessageType::Players, bytesOf({ravens.id, ravens.slot}) +
                                                       textBytes(ravens.name) +
                                                       bytesOf({0, ravens.empire, ravens.type, 0, 0, 0, 0}));
    ASSERT_TRUE(veltrane::test::waitForFileText(
        tree.path("Logs/VeltraneServer.log"), "Warning: Player list with the entry of another player.", 20s));
    // The chat line serves as a marker. The server has already logged the refusal, and frames
    // arrive in order, so whatever it sent because of the refused record would reach Raven before
    // this line.
    raven.send(shared::core::MessageType::Chat, veltrane::test::chat(0xFF, "mark"));
    std::vector<Frame> meanwhile = raven.receiveThrough(shared::core::MessageType::Chat, 20s);
    ASSERT_FALSE(meanwhile.empty());
    // Only the rest of the answers to the host's own choices came before it.
    std::optional<veltrane::test::PlayerRecord> last = computerRecordIn(meanwhile);
    EXPECT_TRUE(!last || chosen(last));

    // Both ready: the game's own records hold the host's choices.
    raven.send(shared::core::MessageType::Ready);
    lobby().getReadyButton()->send("Clicked");
    // Everything up to the seed still belongs to the lobby and is set aside. The records in the
    // second batch are those of the started game, so an old lobby frame cannot satisfy the last
    // check.
    std::vector<Frame> start = raven.receiveThrough(shared::core::MessageType::Seed, 30s);
    ASSERT_FALSE(start.empty()) << tree.readFile("Logs/VeltraneServer.log");
    std::vector<Frame> game = raven.receiveThrough(shared::core::MessageType::WorldUpdateEnd, 30s);
    ASSERT_TRUE(chosen(computerRecordIn(game))) << tree.readFile("Logs/VeltraneServer.log");
}

}  // namespace
}  // namespace veltrane::client::gui::test
