/*
 * Exercises the rules panel from its form to the bytes it sends. The fixture fills the world
 * singleton with known rules, puts the panel and a lobby under one root, and lets each test choose
 * the local player's type before opening the panel, because that type decides whether the form can
 * be edited. The two tests about sending first connect the client singleton to a loopback socket,
 * then send OK's message and compare what arrived with a hex string. World, client and resource
 * managers are singletons shared with the code under test, so the tests change the panel's
 * surroundings through them.
 */
#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MenuBackdropData.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Client/GUI/RulesPanel.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::CheckBox;
using nuvra::gui::DropList;
using shared::world::World;

// The game server's end of connection 0: a loopback socket of the test that
// takes the client's connection and reads what arrives on it.
class GameServerEnd {
public:
    // Binding with port 0 lets the system pick a free port, which getsockname then writes back
    // into the same address, so parallel runs do not collide. A failure is recorded without
    // leaving the constructor, since googletest's fatal assertions cannot be used there.
    GameServerEnd() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "No loopback port to listen on.";
        }
        port = ntohs(address.sin_port);
    }
    // Both descriptors start at -1, so a server that was never connected closes only its listener.
    ~GameServerEnd() {
        for (int descriptor : {peer, listener}) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
    }

    // Connects the client's connection 0 here and waits until both ends see it.
    void connect() {
        nuvra::network::TCPClient& client = Singleton<nuvra::network::TCPClient>::getInstance();
        client.connect("127.0.0.1", port, 0);
        // Polling first bounds the wait to 20 seconds; accept alone would block for good if the
        // client never came.
        pollfd waiting{listener, POLLIN, 0};
        ASSERT_EQ(::poll(&waiting, 1, 20000), 1);
        peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The accepted socket only proves this end. The client marks its connection on its own
        // while this loop waits, and the poll without a valid descriptor serves as a 5 ms sleep
        // between looks.
        while (!client.isConnected(0) && std::chrono::steady_clock::now() < deadline) {
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 5);
        }
        ASSERT_TRUE(client.isConnected(0));
    }
    // Whatever arrives within the time, as "0C 00 1C ..." (keep-alive pings
    // come only every ten seconds).
    std::string readFor(std::chrono::milliseconds time) {
        // Collects until the time is up rather than until a frame is complete, so the result also
        // shows surplus bytes and can prove silence. A closed or failed connection ends the wait
        // early and returns what came before it.
        std::string received;
        const auto end = std::chrono::steady_clock::now() + time;
        for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
            pollfd readable{peer, POLLIN, 0};
            // Rounded down to whole milliseconds, so in the last fraction of one the poll returns
            // at once and the loop condition ends the wait.
            const int left =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
            if (::poll(&readable, 1, left) == 1) {
                char buffer[256];
                const ssize_t count = ::recv(peer, buffer, sizeof(buffer), 0);
                if (count <= 0) {
                    break;
                }
                received.append(buffer, static_cast<std::size_t>(count));
            }
        }
        return test::toHex(received);
    }
    // The first bytes that arrive, waiting up to the deadline for them.
    std::string readFrame() {
        // Waits up to 20 seconds for the first byte, then gathers for another 200 ms, so a frame
        // split over several segments arrives whole and a second frame sent right behind it would
        // show up too. Silence gives an empty string, which fails the caller's comparison.
        pollfd readable{peer, POLLIN, 0};
        if (::poll(&readable, 1, 20000) != 1) {
            return "";
        }
        return readFor(std::chrono::milliseconds(200));
    }

private:
    int listener = -1;
    int peer = -1;
    std::uint16_t port = 0;
};

// The rules panel under the client's root with the real language table, over
// a world whose local player is or is not its administrator; the lobby it
// returns to is a panel of the test, which polls the game server.
class RulesPanelTest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        // Selects OpenAL Soft's null output, so the test needs no sound device. It is set before
        // the base class and the client are brought up, while no device has been chosen yet.
        setenv("ALSOFT_DRIVERS", "null", 1);
        InstalledResourceTest::SetUp();
        core::registerClientSettings();
        Singleton<nuvra::core::StringManager>::getInstance().setFromFile(
            test::sourcePath("Data/Languages/English.lng"), nullptr);
        Singleton<nuvra::video::TextureManager>::getInstance().addDirectory(
            test::sourcePath("Data/Textures/"));
        Singleton<nuvra::video::FontManager>::getInstance().addDirectory(test::sourcePath("Data/Fonts/"));
        loadMenuBackdropData();
        root = std::make_unique<ClientGUI>();
        lobby = std::make_unique<nuvra::gui::Panel>(Vector(0, 0), Vector(615, 425), "Lobby");
        root->add(lobby.get());
        root->setScreen(lobby.get());
        panel = std::make_unique<RulesPanel>();
        panel->setLobbyPanel(lobby.get());
        root->add(panel.get());
        World& world = Singleton<World>::getInstance();
        // These values come back as the ten bytes of the sent frame, in the order of these calls.
        world.setCivilization(1);
        world.setClimate(3);
        world.setDynamicAlliances(false);
        world.setInvasionForce(1);
        world.setLakeDensity(3);
        world.setMaxTurns(2);
        world.setMountainDensity(3);
        world.setPublicSpectatorChat(false);
        world.setSize(5);
        world.setTurnTimeLimit(1);
    }
    // The root and the panel were handed raw pointers, so the panel goes before the lobby it
    // returns to, and both go before the root.
    void TearDown() override {
        panel.reset();
        lobby.reset();
        root.reset();
        InstalledResourceTest::TearDown();
    }

    // The local player, of the type: 0 the administrator, 2 another human.
    static void joinAs(unsigned int type) {
        World& world = Singleton<World>::getInstance();
        shared::world::Player* player = world.createPlayer(0, "Snow Owl", 0);
        ASSERT_NE(player, nullptr);
        // The panel already exists when the type is set, so it can only take the type into account
        // when it is opened afterwards.
        player->setType(type);
        world.setLocalPlayerID(0);
    }
    void open() {
        lobby->setShown(false, true);
        panel->setShown(true, true);
        panel->setAlpha(1);
    }
    void clickOK() {
        // What a click does: the button's listeners hear "Clicked".
        panel->getOKButton()->send("Clicked");
    }
    DropList& list(const std::string& name) const { return *panel->getRulesForm()->getDropList(name); }
    CheckBox& box(const std::string& name) const { return *panel->getRulesForm()->getCheckBox(name); }

    std::unique_ptr<ClientGUI> root;
    std::unique_ptr<nuvra::gui::Panel> lobby;
    std::unique_ptr<RulesPanel> panel;
};

TEST_F(RulesPanelTest, HoldsTheTenRulesWithTheirChoicesAndNoShortcut) {
    EXPECT_EQ(panel->getSize(), Vector(390, 320));
    EXPECT_EQ(panel->getTitle(), std::string("Rules"));
    EXPECT_EQ(panel->getRulesForm()->getPosition(), Vector(10, 35));
    EXPECT_EQ(panel->getRulesForm()->getSize(), Vector(370, 245));
    EXPECT_EQ(panel->getOKButton()->getPosition(), Vector(260, 290));
    EXPECT_EQ(panel->getOKButton()->getCaption(), std::string("OK"));
    struct Case {
        const char* name;
        unsigned int items;
        const char* last;
    };
    for (const Case& rule : std::vector<Case>{{"wClimate", 4, "Random"},
                                              {"wSize", 6, "By player count"},
                                              {"wMountainDensity", 4, "Random"},
                                              {"wLakeDensity", 4, "Random"},
                                              {"wCivilization", 3, "High"},
                                              {"wInvasionForce", 3, "Large"},
                                              {"wTurnTimeLimit", 6, "No limit"},
                                              {"wMaxTurns", 6, "No limit"}}) {
        SCOPED_TRACE(rule.name);
        ASSERT_EQ(list(rule.name).getItemCount(), rule.items);
        EXPECT_EQ(list(rule.name).getItem(rule.items - 1).text, std::string(rule.last));
    }
    // The eight lists above and these two boxes make up the ten rules.
    box("wDynamicAlliances");
    box("wPublicSpectatorChat");
    joinAs(0);
    open();
    panel->center();
    display().clear();
    panel->render();
    saveScreenshot("RulesPanel");
    // OK takes no key: the rules are sent only by a click.
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_RETURN;
    press.key.state = SDL_PRESSED;
    // The root works on the display's current event, so the key goes through SDL's queue and is
    // made current by nextEvent before handleInput sees it.
    ASSERT_EQ(SDL_PushEvent(&press), 0);
    display().pumpEvents();
    ASSERT_TRUE(display().nextEvent());
    root->handleInput();
    EXPECT_TRUE(panel->isShown());
}

TEST_F(RulesPanelTest, AnotherPlayerOnlyViewsTheRulesAndOKSendsNothing) {
    // A live connection is what gives the silence checked at the end its meaning: without one,
    // nothing could arrive in any case.
    GameServerEnd server;
    server.connect();
    joinAs(2);
    open();
    for (const char* name : {"wClimate", "wSize", "wMountainDensity", "wLakeDensity", "wCivilization",
                             "wInvasionForce", "wTurnTimeLimit", "wMaxTurns"}) {
        EXPECT_FALSE(list(name).isActive()) << name;
    }
    // Index 5 is the size set in the world, so the form is filled in for a viewer as well, only
    // not editable.
    EXPECT_EQ(list("wSize").getSelectedItem(), 5);
    EXPECT_FALSE(box("wDynamicAlliances").isActive());
    EXPECT_FALSE(box("wPublicSpectatorChat").isActive());
    clickOK();
    EXPECT_FALSE(panel->isShown());
    EXPECT_TRUE(lobby->isShown());
    EXPECT_EQ(root->getScreen(), lobby.get());
    EXPECT_EQ(server.readFor(std::chrono::milliseconds(300)), "");
}

TEST_F(RulesPanelTest, TheAdministratorsOKSendsTheTenRulesAlsoUnchanged) {
    GameServerEnd server;
    server.connect();
    joinAs(0);
    open();
    EXPECT_TRUE(list("wSize").isActive());
    EXPECT_TRUE(box("wDynamicAlliances").isActive());
    clickOK();
    // The first two bytes are the length of what follows, low byte first: 0C 00 is 12, and 14
    // bytes arrive in all. After 1C 00 come the ten rules in the order SetUp sets them:
    // civilization 1, climate 3, dynamic alliances 0, invasion force 1, lakes 3, turns 2,
    // mountains 3, spectator chat 0, size 5, time limit 1.
    EXPECT_EQ(server.readFrame(), "0C 00 1C 00 01 03 00 01 03 02 03 00 05 01");
    EXPECT_FALSE(panel->isShown());
    EXPECT_TRUE(lobby->isShown());
    EXPECT_EQ(root->getScreen(), lobby.get());

    // Edits that were not sent go when the panel opens again, and rules that
    // arrive while it is open replace the edits.
    open();
    list("wSize").setSelectedItem(2u);
    box("wPublicSpectatorChat").setChecked(true);
    panel->setShown(false, true);
    open();
    EXPECT_EQ(list("wSize").getSelectedItem(), 5);
    EXPECT_FALSE(box("wPublicSpectatorChat").isChecked());
    list("wClimate").setSelectedItem(0u);
    // Changing the world leaves the open form to loadRules, which has to overwrite the edit to
    // index 0 with the world's 1.
    Singleton<World>::getInstance().setClimate(1);
    panel->loadRules();
    EXPECT_EQ(list("wClimate").getSelectedItem(), 1);

    list("wSize").setSelectedItem(2u);
    box("wDynamicAlliances").setChecked(true);
    clickOK();
    // Against the first frame, climate is 1 from the reloaded world, dynamic alliances 1 and size
    // 2 from the edits just made. Spectator chat is still 0, because that edit was dropped when
    // the panel was reopened.
    EXPECT_EQ(server.readFrame(), "0C 00 1C 00 01 01 01 01 03 02 03 00 02 01");
    EXPECT_EQ(root->getScreen(), lobby.get());
}

}  // namespace
}  // namespace veltrane::client::gui
