/*
 * Drives the multiplayer game browser through its real widgets while the test plays the servers it
 * talks to. The fixture connects a scripted master server on connection 1, shows the browser and
 * takes its first list request, so a test body starts with that request unanswered. Most bodies
 * then call reply(), which sends listings and waits for the browser to take them, and go on to
 * click, type or join and check panels, states and bytes on the wire. Joining uses connection 0,
 * against a scripted listener or a stub server process started by the create button. Messages and
 * network events are handled in passes, so the order of clicks, dispatches and passes matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/uuid/uuid.hpp>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/AnimatedImage.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Table.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/System/Process.h"
#include "Support/InstallationTree.h"
#include "Support/ServerStub.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/Core/ServerManager.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"
#include "Veltrane/Shared/Core/ProcessControl.h"
#include "Veltrane/Shared/World/Player.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Text;
using shared::core::GameListing;
using std::chrono::seconds;
using veltrane::test::Frame;
using veltrane::test::ServerStub;

// The master server's request for the list, as a whole frame.
const std::string GAME_LIST_REQUEST("\x02\x00\x1F\x00", 4);
// The colour expected for a client whose state is 2, whatever its empire.
const Color SPECTATOR_GREY(0.5f, 0.5f, 0.5f, 1);

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
std::string text(const std::string& key) {
    return Singleton<nuvra::core::StringManager>::getInstance().get(key);
}

// Drops the colours and keeps the characters exactly, which is what comparisons of cells and hints
// need; piecesOf() is the counterpart that keeps the colours.
std::string plain(const Text& shown) {
    std::ostringstream characters;
    characters << shown;
    return characters.str();
}

// An unranked, open game at turn 0 with nobody in it. The two slot counts differ on purpose: the
// players column counts against 4 and the clients line of the hint against 5, so a mix-up of the
// two shows. Tests that need a distinct or reachable game overwrite the port.
GameListing listing(const std::string& name, const std::string& host = "127.0.0.2", bool ranked = false) {
    GameListing game;
    game.host = host;
    game.port = 5300;
    game.name = name;
    game.ranked = ranked;
    game.maxTurns = 5;
    game.playerSlotCount = 4;
    game.openSlotCount = 5;
    return game;
}

// The listings are written back to back with no count in front, so an empty vector gives an empty
// payload, which is the reply for "no games".
std::string payloadOf(const std::vector<GameListing>& games) {
    nuvra::core::Packet payload;
    for (const GameListing& game : games) {
        payload << game;
    }
    return payload.getData();
}

// The segments of a line with their colours.
struct Piece {
    std::string characters;
    Color color;
};
// A line beyond the last one throws from at() and fails the test instead of reading past the end.
// Cutting follows the text's own segments, so the number of pieces is itself something tests
// check.
std::vector<Piece> piecesOf(const Text& shown, std::size_t line = 0) {
    std::vector<Piece> pieces;
    for (const Text::Segment& segment : shown.getLines().at(line)) {
        pieces.push_back({segment.text, segment.getColor()});
    }
    return pieces;
}

// The game browser of the client's root on the menus, logged in as "Sky Owl"
// to a scripted master server on connection 1, which has taken the request
// the browser sent when it was shown.
class GameBrowserPanelTest : public ClientGUIFixture {
protected:
    // The order matters: the account name and port are set before the menus exist, and the master
    // connection stands before the browser is shown, because showing it without connection 1 sends
    // no request. Taking that request here means a later expectRequest() can be met by a new one
    // alone.
    void SetUp() override {
        ClientGUIFixture::SetUp();
        auto& strings = Singleton<nuvra::core::StringManager>::getInstance();
        strings.set("pAccountName", "Sky Owl");
        strings.set("gServerPort", std::to_string(localPort));
        showMenus();
        master.emplace(1);
        ASSERT_NE(master->peer, nullptr);
        menus().getMainMenuPanel()->setShown(false, true);
        root->setScreen(&browser());
        browser().setShown(true, true);
        expectRequest();
        passes(4, 100);
    }

    // Runs even when the body stopped at a failed assertion. The server manager goes first because
    // a test may end with its server process still running, as the cancel test does.
    void TearDown() override {
        Singleton<core::ServerManager>::getInstance().terminate();
        client().disconnect(-1);
        ClientGUIFixture::TearDown();
    }

    static GameBrowserPanel& browser() { return *menus().getGameBrowserPanel(); }
    static nuvra::gui::Table& table() { return *browser().getGameTable(); }

    void expectRequest() {
        // Past the profile panel's requests.
        std::optional<Frame> request = master->peer->receiveType(31);
        // Leaves this helper alone, not the calling test, and keeps the empty optional from being
        // dereferenced below.
        ASSERT_TRUE(request);
        // Rebuilding the whole frame also proves the payload empty: the length field is 2, which
        // covers just the two bytes of type 31 (1F 00).
        EXPECT_EQ(veltrane::test::frameOf(request->type, request->payload), GAME_LIST_REQUEST);
    }

    // The master server's reply, taken by the browser.
    void reply(const std::vector<GameListing>& games) {
        // Needs a request that is still out. The refresh button is inactive while the browser
        // waits, so its return marks the list as taken; if it were active already, the wait below
        // would prove nothing.
        master->peer->send(31, payloadOf(games));
        ASSERT_TRUE(loopUntil([&] { return browser().getRefreshButton()->isActive(); }));
    }

    // Top to bottom as displayed, so comparing the result checks the sorting as well as the
    // contents.
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (unsigned int row = 0; row < table().getRowCount(); ++row) {
            shown.push_back(plain(table().getCell(0, row)));
        }
        return shown;
    }

    // Ends the name field's edit with the text typed into it.
    void typeName(const std::string& name) {
        nuvra::gui::TextBox& field = *browser().getNameTextBox();
        field.startEditing();
        // Raised in front of the buttons, whose shortcuts it then takes.
        root->dispatchMessages();
        // Selecting a row fills this field, so old text may be present and has to go before the
        // new name is typed.
        while (!field.getText().empty()) {
            pressKey(SDLK_BACKSPACE);
        }
        typeText(name);
        field.endEditing();
        // Callers check the selected row straight after this returns, so the messages caused by
        // ending the edit are delivered here.
        root->dispatchMessages();
    }

    // "Lan Party" listed at a scripted game server on 127.0.0.2, which the listener is.
    veltrane::test::LoopbackListener& listScriptedGame() {
        const std::uint16_t port = veltrane::test::findFreePort();
        // The listener is open before the game is listed, so a join can connect at once. The
        // listing is kept in scriptedGame for tests that answer a second request with the same
        // game.
        gameServer.emplace(port, "127.0.0.2");
        scriptedGame = listing("Lan Party");
        scriptedGame.port = port;
        reply({scriptedGame});
        return *gameServer;
    }

    // The box is open with that title and text over the hidden, idle browser.
    void expectBrowserMessage(const std::string& titleKey, const std::string& textKey) {
        expectMessage(titleKey, textKey, browser());
        // The state must be idle while the box is still open, since closing it brings the browser
        // back and the buttons have to work then.
        EXPECT_EQ(browser().getState(), GameBrowserPanel::IDLE);
    }

    // Given to the client as gServerPort in SetUp() and expected again in the arguments of the
    // server that the create button starts.
    std::uint16_t localPort = veltrane::test::findFreePort();
    // Showing the info panel asks the news host.
    veltrane::test::TestLock newsHost{"http-port-80"};
    // Empty until SetUp() has shown the menus, because the connection is made at that point and
    // not when the fixture is constructed.
    std::optional<HeldConnection> master;
    std::optional<veltrane::test::LoopbackListener> gameServer;
    GameListing scriptedGame;
};

TEST_F(GameBrowserPanelTest, ShowsTheQueryWithItsSpinnerUntilTheEmptyListArrives) {
    EXPECT_EQ(browser().getSize(), Vector(390, 375));
    EXPECT_EQ(words(browser().getTitle()), text("lGameBrowser"));
    EXPECT_EQ(table().getPosition(), Vector(10, 55));
    EXPECT_EQ(table().getSize(), Vector(370, 200));
    // The base class pointer lets one loop check both buttons and text boxes.
    struct Placed {
        nuvra::gui::Component* widget;
        Vector position;
    };
    for (const Placed& placed : {Placed{browser().getRefreshButton(), Vector(260, 260)},
                                 Placed{browser().getNameTextBox(), Vector(135, 290)},
                                 Placed{browser().getPasswordTextBox(), Vector(135, 315)},
                                 Placed{browser().getCreateButton(), Vector(10, 345)},
                                 Placed{browser().getJoinButton(), Vector(135, 345)},
                                 Placed{browser().getCancelButton(), Vector(260, 345)}}) {
        EXPECT_EQ(placed.widget->getPosition(), placed.position);
    }
    EXPECT_TRUE(browser().getPasswordTextBox()->isPasswordMode());

    // While the request is out.
    EXPECT_FALSE(browser().getJoinButton()->isActive());
    EXPECT_FALSE(browser().getRefreshButton()->isActive());
    nuvra::gui::Label& status = *browser().getStatusLabel();
    EXPECT_TRUE(status.isShown());
    EXPECT_EQ(words(status.getText()), text("lMSQuery"));
    EXPECT_TRUE(browser().getLoadingImage()->isShown());
    // The spinner hangs on the text, not on the label's box: 14 to the left of where the words
    // begin and 3 down, so it moves along with a longer or shorter translation.
    EXPECT_EQ(browser().getLoadingImage()->getPosition(), status.getTextPosition() + Vector(-14, 3));
    EXPECT_EQ(browser().getLoadingImage()->getTexture(), "tLoading");
    // The info panel waits for the list; it is checked again after the reply, when it must be
    // open.
    EXPECT_FALSE(menus().getInfoPanel()->isShown());
    draw();
    saveScreenshot("GameBrowserQuery");

    reply({});
    EXPECT_TRUE(status.isShown());
    EXPECT_EQ(words(status.getText()), text("lNoGames"));
    EXPECT_FALSE(browser().getLoadingImage()->isShown());
    EXPECT_TRUE(browser().getRefreshButton()->isActive());
    EXPECT_FALSE(browser().getJoinButton()->isActive());
    EXPECT_EQ(table().getRowCount(), 0u);
    EXPECT_TRUE(menus().getInfoPanel()->isShown());
    EXPECT_TRUE(menus().getProfilePanel()->isShown());
    // The profile panel asked for the profile when it was shown.
    std::optional<Frame> profileRequest = master->peer->receiveType(50);
    ASSERT_TRUE(profileRequest);
    // The explicit length keeps the terminator: seven characters and one zero byte make 8. Without
    // it the literal would be cut at the zero.
    EXPECT_EQ(profileRequest->payload, std::string("Sky Owl\0", 8));

    // R and F5 ask again.
    for (SDLKey key : {SDLK_r, SDLK_F5}) {
        // Each round ends with a reply, so the browser is no longer waiting when the next key is
        // pressed.
        pressKey(key);
        expectRequest();
        reply({});
    }
}

TEST_F(GameBrowserPanelTest, WithoutTheMasterServerNothingIsAsked) {
    reply({});
    // Hidden first because the request is tied to showing the browser; the connection is dropped
    // in between so that the second showing finds none.
    browser().setShown(false, true);
    client().disconnect(1);
    browser().setShown(true, true);
    EXPECT_FALSE(browser().getStatusLabel()->isShown());
    EXPECT_FALSE(browser().getLoadingImage()->isShown());
    EXPECT_TRUE(browser().getRefreshButton()->isActive());
    // The stream ends with no request in it.
    EXPECT_FALSE(master->peer->receiveType(31));
    // Tells an ended stream from one that is merely silent, which makes the absence of a request
    // final.
    EXPECT_TRUE(master->peer->isClosed());
}

TEST_F(GameBrowserPanelTest, OrdersTheGamesAndColoursTheirCells) {
    GameListing zeta = listing("Zeta", "127.0.0.1");
    zeta.passwordProtected = true;
    zeta.turn = 12;
    zeta.maxTurns = 2;
    zeta.activePlayerCount = 2;
    GameListing omega = listing("Omega", "127.0.0.2", true);
    omega.activePlayerCount = 4;
    omega.port = 5301;
    GameListing beta = listing("Beta");
    GameListing alpha = listing("Alpha");
    GameListing firstAlp = listing("Alp");
    firstAlp.port = 1;
    GameListing secondAlp = listing("Alp");
    secondAlp.port = 2;
    reply({beta, secondAlp, alpha, omega, firstAlp, zeta});
    EXPECT_EQ(names(), (std::vector<std::string>{"Zeta", "Omega", "Alp", "Alp", "Alpha", "Beta"}));
    // Equal keys in the order the reply listed them.
    EXPECT_EQ(plain(table().getCell(4, 2)), "2");
    EXPECT_EQ(plain(table().getCell(4, 3)), "1");
    EXPECT_FALSE(browser().getStatusLabel()->isShown());

    // A password makes the name red, in the cell and in the hint.
    EXPECT_EQ(piecesOf(table().getCell(0, 0)).front().color, Color(0.75f, 0, 0, 1));
    EXPECT_EQ(piecesOf(table().getRowHint(0)).front().color, Color(0.75f, 0, 0, 1));
    EXPECT_EQ(piecesOf(table().getCell(0, 1)).front().color, Color::None);

    // The expected segments of the turn and players cells of one row. The colour applies to the
    // first segment; any further one must be uncoloured.
    struct Cells {
        unsigned int row;
        std::vector<std::string> turn;
        Color turnColor;
        std::vector<std::string> players;
        Color playersColor;
    };
    const Cells cases[] = {
        {0, {"12 / " + text("lMaxTurns2")}, Color::None, {"2", " / 4"}, Color::Green},
        {1, {"0"}, Color::Green, {"4 / 4"}, Color::None},
        {5, {"0"}, Color::Green, {"0 / 4"}, Color::None},
    };
    // Zeta at turn 12 shows the limit after the turn, while games at turn 0 show a green "0"
    // without it. Zeta's players split into a green "2" and a plain " / 4", but the full game (4
    // of 4) and the empty one (0 of 4) stay one plain segment.
    for (const Cells& cells : cases) {
        SCOPED_TRACE(cells.row);
        std::vector<Piece> turn = piecesOf(table().getCell(1, cells.row));
        std::vector<Piece> players = piecesOf(table().getCell(2, cells.row));
        // The sizes are asserted first because the loops below index the expected vectors by the
        // actual piece count.
        ASSERT_EQ(turn.size(), cells.turn.size());
        ASSERT_EQ(players.size(), cells.players.size());
        for (std::size_t piece = 0; piece < turn.size(); ++piece) {
            EXPECT_EQ(turn[piece].characters, cells.turn[piece]);
            EXPECT_EQ(turn[piece].color, piece == 0 ? cells.turnColor : Color::None);
        }
        for (std::size_t piece = 0; piece < players.size(); ++piece) {
            EXPECT_EQ(players[piece].characters, cells.players[piece]);
            EXPECT_EQ(players[piece].color, piece == 0 ? cells.playersColor : Color::None);
        }
    }
    EXPECT_EQ(plain(table().getCell(3, 0)), "127.0.0.1");
    EXPECT_EQ(plain(table().getCell(3, 1)), "127.0.0.2");
    EXPECT_EQ(plain(table().getCell(4, 1)), "5301");
    draw();
    saveScreenshot("GameBrowserList");
}

TEST_F(GameBrowserPanelTest, HintsNameTheClientsInTheirColoursAndTheRules) {
    GameListing party = listing("Party");
    party.playerNames = {"Raven", "Heron"};
    // Raven has empire 3 and state 0, Heron empire 1 and state 2. Heron must come out grey, which
    // shows that the state overrides the empire's colour.
    party.empires = {3, 1};
    party.playerStates = {0, 2};
    party.ruleSet = 2;
    GameListing empty = listing("Quiet");
    empty.ruleSet = 9;
    // Counted before the reply because the hints are made from the listing, and a total from the
    // whole log could include earlier warnings.
    const long warningsBefore = countLogLines("\"lRuleSet9\" does not exist.");
    reply({party, empty});
    ASSERT_EQ(names(), (std::vector<std::string>{"Party", "Quiet"}));

    const Text partyHint = table().getRowHint(0);
    ASSERT_EQ(partyHint.getLines().size(), 3u);
    EXPECT_EQ(plain(partyHint.getLine(1)), "> " + text("lClients") + ": Raven, Heron (2 / 5)");
    std::vector<Piece> clients = piecesOf(partyHint, 1);
    // The five pieces are the heading, "Raven", the comma, "Heron" and the count. The count of 2
    // comes from the names, as the active player count of this listing was left alone, and the 5
    // is the open slot count.
    ASSERT_EQ(clients.size(), 5u);
    EXPECT_EQ(clients[1].characters, "Raven");
    EXPECT_EQ(clients[1].color, shared::world::Player::getEmpireColor(3));
    EXPECT_EQ(clients[2].characters, ", ");
    EXPECT_EQ(clients[3].characters, "Heron");
    EXPECT_EQ(clients[3].color, SPECTATOR_GREY);
    EXPECT_EQ(clients[4].characters, " (2 / 5)");
    EXPECT_EQ(plain(partyHint.getLine(2)), "> " + text("lRules") + ": " + text("lRuleSet2"));

    const Text emptyHint = table().getRowHint(1);
    EXPECT_EQ(plain(emptyHint.getLine(1)), "> " + text("lClients") + ": " + text("lNone") + " (0 / 5)");
    // A rule set this version does not know is shown by its key.
    EXPECT_EQ(plain(emptyHint.getLine(2)), "> " + text("lRules") + ": lRuleSet9");
    // Exactly one more: the missing key is looked up a single time, and reading the hint does not
    // look it up again.
    EXPECT_EQ(countLogLines("\"lRuleSet9\" does not exist."), warningsBefore + 1);
}

TEST_F(GameBrowserPanelTest, TheNameFieldTakesTheLettersOfTheButtonsShortcuts) {
    reply({listing("Alpha")});
    // A selected row makes the join button active, so its shortcut could really fire while the
    // name is typed.
    table().setSelectedRow(0);
    root->dispatchMessages();
    ASSERT_TRUE(browser().getJoinButton()->isActive());
    nuvra::gui::TextBox& field = *browser().getNameTextBox();
    // Selecting the row has put "Alpha" into the field, which would otherwise remain in the text
    // compared below.
    field.setText(Text(""));
    // A click on the field, and the first letter in the same pass: the
    // field has not been raised in front of the buttons yet.
    const Vector middle = field.getAbsolutePosition() + field.getSize() / 2;
    SDL_Event over{};
    over.type = SDL_MOUSEMOTION;
    over.motion.x = static_cast<Uint16>(middle.getX());
    over.motion.y = static_cast<Uint16>(middle.getY());
    // The press carries no position, its coordinates being zero, so the motion event has to be
    // handled before it to put the pointer over the field.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    // Handled one at a time and without dispatching messages in between, which keeps the field in
    // the unraised state this test is about.
    for (SDL_Event event : {over, press, release}) {
        ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        display().pumpEvents();
        ASSERT_TRUE(display().nextEvent());
        root->handleInput();
    }
    for (char letter : std::string("jacob")) {
        pressKey(static_cast<SDLKey>(letter), static_cast<Uint16>(letter));
    }
    EXPECT_EQ(field.getText(), "jacob");
    EXPECT_TRUE(field.isEditing());
    // A shortcut that got through would show here: joining or creating leaves the idle state and
    // opens the wait box, and cancelling hides the browser.
    EXPECT_EQ(browser().getState(), GameBrowserPanel::IDLE);
    EXPECT_TRUE(browser().isShown());
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
}

TEST_F(GameBrowserPanelTest, TheNameFieldSelectsTheRowOfItsName) {
    GameListing secondBeta = listing("Beta");
    secondBeta.port = 2;
    reply({listing("Alpha"), listing("Beta"), secondBeta});
    typeName("Beta");
    // Rows are Alpha, Beta, Beta; of two equal names the first is taken, so row 1 and not 2.
    EXPECT_EQ(table().getSelectedRow(), 1);
    EXPECT_TRUE(browser().getJoinButton()->isActive());
    typeName("Gamma");
    EXPECT_EQ(table().getSelectedRow(), -1);
    EXPECT_FALSE(browser().getJoinButton()->isActive());

    // Selecting a row fills the field; a refresh selects it again, the first of two.
    table().setSelectedRow(2);
    root->dispatchMessages();
    EXPECT_EQ(browser().getNameTextBox()->getText(), "Beta");
    EXPECT_TRUE(browser().getJoinButton()->isActive());
    browser().getRefreshButton()->send("Clicked");
    expectRequest();
    EXPECT_FALSE(browser().getJoinButton()->isActive());
    // Sorted, this gives Alpha, Beta with port 2, Beta with port 5300. The selection was at row 2
    // and must now be at row 1, so it is found again by name and not kept by index.
    reply({secondBeta, listing("Beta"), listing("Alpha")});
    EXPECT_EQ(table().getSelectedRow(), 1);
    EXPECT_EQ(plain(table().getCell(4, 1)), "2");
    EXPECT_TRUE(browser().getJoinButton()->isActive());
}

TEST_F(GameBrowserPanelTest, JoinSendsThePasswordTheAccountAndTheSessionKeyOnce) {
    veltrane::test::LoopbackListener& gameServer = listScriptedGame();
    boost::uuids::uuid challenge{};
    // Sixteen different bytes, so that a reversed or shifted key would be visible in the frame.
    // The length is explicit because the bytes are not text.
    const std::string challengeBytes("\x0F\x1E\x2D\x3C\x4B\x5A\x69\x78\x87\x96\xA5\xB4\xC3\xD2\xE1\xF0", 16);
    std::copy(challengeBytes.begin(), challengeBytes.end(), challenge.begin());
    Singleton<shared::core::Account>::getInstance().setSessionKey(challenge);
    browser().getPasswordTextBox()->setText(Text("pw"));
    table().setSelectedRow(0);
    // The message of the table itself, a second way to join beside the button; it takes effect
    // when the messages are dispatched.
    table().send("Execute");
    root->dispatchMessages();
    EXPECT_EQ(browser().getState(), GameBrowserPanel::CONNECTING);
    EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()), text("lConnecting"));
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    EXPECT_FALSE(browser().getCreateButton()->isActive());
    EXPECT_FALSE(browser().getRefreshButton()->isActive());
    loopPass(1);

    std::unique_ptr<veltrane::test::FrameClient> server = gameServer.acceptFrames(seconds(20));
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(loopUntil([] { return browser().getState() == GameBrowserPanel::JOINING; }));
    std::optional<Frame> join = server->receive();
    ASSERT_TRUE(join);
    // The length 1F is 31: two bytes of type (12 00), "pw" with its zero (3), "Sky Owl" with its
    // zero (8), the two bytes 06 00 and the 16 of the session key. The length field does not count
    // itself.
    EXPECT_EQ(
        veltrane::test::toHex(veltrane::test::frameOf(join->type, join->payload)),
        "1F 00 12 00 70 77 00 53 6B 79 20 4F 77 6C 00 06 00 0F 1E 2D 3C 4B 5A 69 78 87 96 A5 B4 C3 D2 E1 "
        "F0");
    EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()), text("lReceivingInfo"));
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getGameLobbyPanel());

    // A double press while joining changes nothing.
    table().send("Execute");
    root->dispatchMessages();
    // Gives a wrongly started second join time to reach the listener before its absence is
    // checked.
    for (int passCount = 0; passCount < 20; ++passCount) {
        loopPass(1);
    }
    EXPECT_EQ(browser().getState(), GameBrowserPanel::JOINING);
    // No second connection has arrived, and the next check makes sure the first one was not
    // dropped either.
    EXPECT_EQ(gameServer.acceptFrames(std::chrono::milliseconds(200)), nullptr);
    EXPECT_FALSE(server->waitForEnd(std::chrono::milliseconds(200)));
}

TEST_F(GameBrowserPanelTest, AnUnreachableGameLeadsBackToAFreshList) {
    GameListing game = listing("Nobody", "127.0.0.3");
    // A port found free and never opened by this test, so the connection attempt has nobody to
    // answer it.
    game.port = veltrane::test::findFreePort();
    reply({game});
    table().setSelectedRow(0);
    root->dispatchMessages();
    browser().getJoinButton()->send("Clicked");
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectBrowserMessage("lNetworkError", "lUnreachable");
    EXPECT_FALSE(menus().getInfoPanel()->isShown());
    EXPECT_FALSE(menus().getProfilePanel()->isShown());
    menus().getMessagePanel()->getOKButton()->send("Clicked");
    EXPECT_TRUE(browser().isShown());
    EXPECT_EQ(root->getScreen(), &browser());
    // Closing the box asks for the list again, so the game that could not be reached is not
    // offered from old data.
    expectRequest();
}

TEST_F(GameBrowserPanelTest, AJoinLostBeforeTheServerTookThePlayerInBringsBackAnIdleBrowser) {
    veltrane::test::LoopbackListener& gameServer = listScriptedGame();
    table().setSelectedRow(0);
    root->dispatchMessages();
    browser().getJoinButton()->send("Clicked");
    std::unique_ptr<veltrane::test::FrameClient> server;
    // Waiting one millisecond at a time keeps the client's passes running between attempts; a long
    // blocking accept would stop the loop that has to make the connection.
    ASSERT_TRUE(loopUntil(
        [&] { return (server = gameServer.acceptFrames(std::chrono::milliseconds(1))) != nullptr; }));
    ASSERT_TRUE(loopUntil([] { return browser().getState() == GameBrowserPanel::JOINING; }));
    // Type 18 is the 12 00 of the join frame. Taking it before closing fixes the moment of the
    // loss: the player has asked to join and has had no answer.
    ASSERT_TRUE(server->receiveType(18));
    server->close();
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectBrowserMessage("lNetworkError", "lConnectionLost");
    menus().getMessagePanel()->getOKButton()->send("Clicked");
    EXPECT_EQ(root->getScreen(), &browser());
    expectRequest();
    reply({scriptedGame});
    // The join button is among them because the name field still holds "Lan Party", so the new
    // list selects that row again.
    for (nuvra::gui::Button* button :
         {browser().getCreateButton(), browser().getJoinButton(), browser().getRefreshButton()}) {
        EXPECT_TRUE(button->isActive());
    }
}

TEST_F(GameBrowserPanelTest, NamesInTheListAreShownAsTheListSpellsThem) {
    // The backslash sequences must come out character for character, including the one that ends
    // the string with nothing after it, both in the name cell and in the hint.
    GameListing party = listing("\\cqParty\\c");
    party.playerNames = {"\\cqRaven", "\\c"};
    party.empires = {3, 1};
    reply({party});
    ASSERT_EQ(names(), std::vector<std::string>{"\\cqParty\\c"});
    const Text hint = table().getRowHint(0);
    EXPECT_EQ(plain(hint.getLine(0)), "\\cqParty\\c");
    EXPECT_EQ(plain(hint.getLine(1)), "> " + text("lClients") + ": \\cqRaven, \\c (2 / 5)");
}

TEST_F(GameBrowserPanelTest, LosingTheMasterServerLeadsToTheLogIn) {
    reply({});
    master->peer->close();
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectBrowserMessage("lNetworkError", "lConnectionLost");
    menus().getMessagePanel()->getOKButton()->send("Clicked");
    // The same words as for a lost game server, but a different way back: without the master
    // server there is no list to return to.
    EXPECT_TRUE(menus().getLoginPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getLoginPanel());
}

TEST_F(GameBrowserPanelTest, TheMasterServersProfileReachesTheProfilePanel) {
    reply({});
    shared::core::PlayerAccount account;
    account.accountID = 7;
    account.victories = 30;
    account.defeats = 2;
    account.rating = 1500;
    nuvra::core::Packet profile;
    profile << account;
    // The avatar is used as the sign that the profile has been taken; reading the label before
    // that could find the old text.
    master->peer->send(53, profile.getData());
    ASSERT_TRUE(
        loopUntil([] { return menus().getProfilePanel()->getAvatarImage()->getTexture() == "tAvatar1"; }));
    // The account's numbers, as the shipped statistics text lays them out.
    const std::string shown = words(menus().getProfilePanel()->getProfileLabel()->getText());
    for (const char* line : {"Rating: 1500", "Victories: 30", "Defeats: 2"}) {
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in " << shown;
    }
}

TEST_F(GameBrowserPanelTest, CancelLeavesMultiplayerAfterTheLastRequestWentOut) {
    reply({});
    browser().getRefreshButton()->send("Clicked");
    // Clicked with no pass in between, so the refresh request may still be waiting to go out when
    // the cancel closes connection 1. The peer must receive it before the stream ends.
    browser().getCancelButton()->send("Clicked");
    expectRequest();
    EXPECT_TRUE(master->peer->waitForEnd(seconds(20)));
    EXPECT_FALSE(client().isConnected(1));
    passes(4, 100);
    EXPECT_FALSE(browser().isShown());
    EXPECT_FALSE(menus().getInfoPanel()->isShown());
    EXPECT_FALSE(menus().getProfilePanel()->isShown());
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
}

// Creating a game on the stand-in server; the registry's server slot is the
// machine's, so the test holds it alone.
class GameBrowserCreateTest : public GameBrowserPanelTest {
protected:
    void SetUp() override {
        GameBrowserPanelTest::SetUp();
        Singleton<shared::core::Account>::getInstance().setPasswordHash("c2FzqvD0TBcdh4l=");
        // Ends the query that SetUp() left open. Otherwise the refresh button would be inactive
        // already and the check in create() would show nothing.
        reply({});
    }

    // The wait text and the inactive refresh button follow from the click at once, but the state
    // that waits for the server is reached one pass later. The stub must exist before this is
    // called, since this is what starts it.
    void create() {
        browser().getCreateButton()->send("Clicked");
        EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()), text("lInitializingServer"));
        EXPECT_FALSE(browser().getRefreshButton()->isActive());
        loopPass(1);
        EXPECT_EQ(browser().getState(), GameBrowserPanel::WAIT_FOR_SERVER);
    }

    // A member, so it is taken before SetUp() and released after TearDown(), which covers shutting
    // down the server manager too.
    veltrane::test::TestLock registry{"VeltraneProcessControl"};
};

TEST_F(GameBrowserCreateTest, AServerReadyInThePassThatEndsTheWaitIsJoinedWithTheAccount) {
    ServerStub stub(path("Binaries"), {"on-file", true, false});
    create();
    // The stub has to be listening before it is registered as ready, because the client connects
    // as soon as it sees the registration.
    ASSERT_TRUE(stub.waitFor("listening " + std::to_string(localPort)));
    const std::vector<std::string> arguments = stub.getArguments();
    ASSERT_FALSE(arguments.empty());
    // The first argument, the program itself, is skipped. The account name must stay a single
    // argument despite its space.
    EXPECT_EQ(std::vector<std::string>(arguments.begin() + 1, arguments.end()),
              (std::vector<std::string>{"--account-name=Sky Owl", "--port=" + std::to_string(localPort),
                                        "--no-update", "--no-dedicated", "--run"}));
    const std::vector<std::string> variables = stub.getVariables();
    // The hash travels in the environment and not among the arguments, whose full list was
    // compared above.
    EXPECT_NE(std::find(variables.begin(), variables.end(), "VELTRANE_ACCOUNT_PASSWORD=c2FzqvD0TBcdh4l="),
              variables.end());
    // The server becomes ready in the same pass in which the wait would run out. Readiness has to
    // win: no message box, and the browser goes on to connect.
    ASSERT_TRUE(registerInTheWaitsLastPass(stub));
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
    EXPECT_EQ(browser().getState(), GameBrowserPanel::CONNECTING);
    ASSERT_TRUE(loopUntil([] { return browser().getState() == GameBrowserPanel::JOINING; }));
    // The length 1D is 29, two less than a join with the password "pw": the empty password is just
    // its zero byte, followed by the same name, 06 00 and key fields.
    ASSERT_TRUE(
        stub.waitFor("frame 1D 00 12 00 00 53 6B 79 20 4F 77 6C 00 06 00 00 00 00 00 00 00 00 00 00 00 00 "
                     "00 00 00 00 00"));
}

TEST_F(GameBrowserCreateTest, CancelAfterTheServerIsReadyAbortsTheJoinAndKeepsTheServer) {
    ServerStub stub(path("Binaries"), {"at-once", true, false});
    create();
    ASSERT_TRUE(waitUntilRegistered(stub));
    // One pass is enough to notice the registration and start connecting, but the test stops there
    // so that the cancel comes before the connection is reported.
    loopPass(1);
    ASSERT_EQ(browser().getState(), GameBrowserPanel::CONNECTING);
    // Before the Connected is taken.
    browser().getCancelButton()->send("Clicked");
    EXPECT_EQ(browser().getState(), GameBrowserPanel::IDLE);
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
    EXPECT_TRUE(browser().getCreateButton()->isActive());
    EXPECT_TRUE(browser().getRefreshButton()->isActive());
    EXPECT_EQ(root->getScreen(), &browser());
    // Connection 0 is the one to the game and must be gone, even if it was still being set up;
    // connection 1 to the master server stays, as the browser returns to the list.
    EXPECT_FALSE(client().isConnecting(0));
    EXPECT_FALSE(client().isConnected(0));
    EXPECT_TRUE(client().isConnected(1));
    // At least 100 milliseconds of passes, enough for a late connection event to turn up. It must
    // not revive the join: the state stays idle and the stub receives no frame.
    for (int passCount = 0; passCount < 50; ++passCount) {
        loopPass(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(browser().getState(), GameBrowserPanel::IDLE);
    EXPECT_TRUE(stub.getFrames().empty());
    // Cancelling gives up the join, not the server, which the next attempt could still use.
    EXPECT_TRUE(nuvra::system::Process::isRunning(stub.getPid()));
    EXPECT_TRUE(browser().isShown());
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
}

}  // namespace
}  // namespace veltrane::client::gui::test
