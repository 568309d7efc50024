/*
 * Drives the main menu pass by pass and follows single player from the click, through starting a
 * local server and waiting for it, to the join message, along with ways this can fail. The test
 * owns the clock: loopPass takes frame time in milliseconds, so the five-second wait runs out
 * without real waiting. The server is a separate process, so tests wait for what the stub reports
 * before they advance the client. Client, settings and server manager are singletons that outlive
 * a test, so the fixture prepares and clears them around it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/System/Process.h"
#include "Nuvra/System/ProcessManager.h"
#include "Support/InstallationTree.h"
#include "Support/LoopbackListener.h"
#include "Support/ServerStub.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/Core/ServerManager.h"
#include "Veltrane/Shared/Core/ProcessControl.h"
#include "Veltrane/Shared/Core/Version.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using std::chrono::seconds;
using veltrane::test::ServerStub;

// Counting this log line tells a server that had to be killed from one that had already ended by
// itself.
const std::string FORCING = "Forcing termination of server process...";

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

std::string text(const std::string& key) {
    return Singleton<nuvra::core::StringManager>::getInstance().get(key);
}

// The main menu of the client's root, on the menus, with the stand-in server
// in the working directory; the registry's server slot is the machine's, so
// the test holds it alone.
class MainMenuPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        // The port has to be in the settings before a start, since the stub listens on it and the
        // client connects to it. The tests that use their own listener bind the same number.
        Singleton<nuvra::core::StringManager>::getInstance().set("gServerPort", std::to_string(port));
        showMenus();
    }

    void TearDown() override {
        // The server is a child process and would outlive the test, so it is ended before the
        // connection and the fixture go.
        Singleton<core::ServerManager>::getInstance().terminate();
        client().disconnect(-1);
        ClientGUIFixture::TearDown();
    }

    // Static, so that lambdas without a capture can call it.
    static MainMenuPanel& mainMenu() { return *menus().getMainMenuPanel(); }

    // Single player up to the registry naming the stub ready.
    void startSinglePlayer() {
        // The click only moves the menu to START_SERVER. The pass after it moves on to
        // WAIT_FOR_SERVER, so callers find the start already made and the wait just begun.
        mainMenu().getSinglePlayerButton()->send("Clicked");
        loopPass(1);
    }

    // Null when the process manager holds nothing under this name, which is how the tests see that
    // an ended server was also cleared away.
    static nuvra::system::Process* serverProcess() {
        return static_cast<nuvra::system::Process*>(
            Singleton<nuvra::system::ProcessManager>::getInstance().find("Server"));
    }

    // The box is open with that title and text over the hidden main menu; OK brings the menu back.
    void expectMessageAndClose(const std::string& titleKey, const std::string& textKey) {
        expectMessage(titleKey, textKey, mainMenu());
        MessagePanel& box = *menus().getMessagePanel();
        // No component is polled while the box is open; OK has to restore the main menu as the
        // polled one, or later network messages would not reach it.
        EXPECT_EQ(root->getScreen(), nullptr);
        box.getOKButton()->send("Clicked");
        EXPECT_TRUE(mainMenu().isShown());
        EXPECT_EQ(root->getScreen(), &mainMenu());
        EXPECT_TRUE(mainMenu().getSinglePlayerButton()->isActive());
        EXPECT_EQ(mainMenu().getState(), MainMenuPanel::IDLE);
    }

    // A member, so it is taken before SetUp runs and released after TearDown has ended the server.
    // Another test process therefore cannot meet this test's server in the slot.
    veltrane::test::TestLock registry{"VeltraneProcessControl"};
    std::uint16_t port = veltrane::test::findFreePort();
};

TEST_F(MainMenuPanelTest, ShowsFiveButtonsAndIsThePolledComponent) {
    EXPECT_EQ(mainMenu().getSize(), nuvra::core::Vector(200, 205));
    EXPECT_EQ(words(mainMenu().getTitle()), "Main Menu");
    struct Row {
        nuvra::gui::Button* button;
        const char* caption;
        float y;
    };
    // The rows are 30 apart, from 45 to 45 + 4 * 30 = 165, and the last one ends at 185, which
    // leaves 20 of the height of 205. Across, 20 + 160 leaves the same 20 of the width of 200.
    const Row rows[] = {{mainMenu().getSinglePlayerButton(), "Single Player", 45},
                        {mainMenu().getMultiplayerButton(), "Multiplayer", 75},
                        {mainMenu().getSettingsButton(), "Settings", 105},
                        {mainMenu().getCreditsButton(), "Credits", 135},
                        {mainMenu().getQuitButton(), "Quit", 165}};
    for (const Row& row : rows) {
        EXPECT_EQ(words(row.button->getCaption()), row.caption);
        EXPECT_EQ(row.button->getPosition(), nuvra::core::Vector(20, row.y)) << row.caption;
        EXPECT_EQ(row.button->getSize(), nuvra::core::Vector(160, 20)) << row.caption;
    }
    EXPECT_EQ(root->getScreen(), &mainMenu());
    EXPECT_EQ(mainMenu().getState(), MainMenuPanel::IDLE);
    draw();
    saveScreenshot("MainMenu");
}

TEST_F(MainMenuPanelTest, KeysLeadToTheirPanelsAndQuit) {
    struct KeyCase {
        SDLKey key;
        std::function<nuvra::gui::Component*()> panel;
        // The polled component afterwards; null: unchanged.
        bool polled;
    };
    const KeyCase cases[] = {
        {SDLK_m, [] { return menus().getLoginPanel(); }, true},
        {SDLK_e, [] { return menus().getSettingsPanel(); }, true},
        {SDLK_c, [] { return menus().getCreditsPanel(); }, false},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.key);
        pressKey(keyCase.key);
        EXPECT_FALSE(mainMenu().isShown());
        EXPECT_TRUE(keyCase.panel()->isShown());
        // The log-in and settings panels take over the polling. The credits panel does not, so the
        // main menu stays the polled component even while it is hidden.
        EXPECT_EQ(root->getScreen(), keyCase.polled ? keyCase.panel() : &mainMenu());
        // Undone by hand, so that the next key again starts from a visible main menu.
        keyCase.panel()->setShown(false, true);
        mainMenu().setShown(true, true);
        passes(5, 100);
    }
    for (SDLKey key : {SDLK_q, SDLK_ESCAPE}) {
        // Cleared before each key; otherwise Escape would pass on the flag that Q had set.
        root->setQuitting(false);
        pressKey(key);
        EXPECT_TRUE(root->isQuitting()) << key;
    }
}

TEST_F(MainMenuPanelTest, SinglePlayerJoinsTheLocalServerAndHandsItToTheLobby) {
    // Name, empire and handicap go into the join message, so they are set before the key that
    // starts everything.
    Singleton<nuvra::core::StringManager>::getInstance().set("pName", "Sky Owl");
    Singleton<nuvra::core::StringManager>::getInstance().set("pEmpire", "3");
    Singleton<nuvra::core::StringManager>::getInstance().set("pHandicap", "2");
    ServerStub stub(path("Binaries"), {});
    pressKey(SDLK_s);
    EXPECT_FALSE(mainMenu().getSinglePlayerButton()->isActive());
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()), text("lInitializingServer"));
    EXPECT_EQ(mainMenu().getState(), MainMenuPanel::START_SERVER);
    // A second click while the start is under way does nothing.
    mainMenu().getSinglePlayerButton()->send("Clicked");
    // One pass is enough to get from START_SERVER to WAIT_FOR_SERVER; the ignored second click has
    // not set the start back.
    loopPass(1);
    EXPECT_EQ(mainMenu().getState(), MainMenuPanel::WAIT_FOR_SERVER);
    ASSERT_TRUE(loopUntil([&] { return mainMenu().getState() == MainMenuPanel::JOINING; }));
    ASSERT_TRUE(
        stub.waitFor("frame 1D 00 12 00 00 53 6B 79 20 4F 77 6C 00 03 02 00 00 00 00 00 00 00 00 00 00 00 "
                     "00 00 00 00 00"));
    EXPECT_EQ(stub.getFrames().size(), 1u);
    EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()), text("lReceivingInfo"));
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    // The lobby takes over the polling as soon as the join is sent, while the main menu stays
    // visible and the wait box stays open until the server answers.
    EXPECT_EQ(root->getScreen(), menus().getGameLobbyPanel());
    EXPECT_TRUE(mainMenu().isShown());
    // A started stub writes its pid to this record, so counting those lines shows that the two
    // clicks led to one process.
    std::ifstream record(path("Binaries/StubServer.record"));
    std::string line;
    int starts = 0;
    while (std::getline(record, line)) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a test for the prefix.
        starts += line.rfind("pid ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(starts, 1);
    passes(5, 100);
    draw();
    saveScreenshot("MainMenuJoining");
}

TEST_F(MainMenuPanelTest, AServerReadyInThePassThatEndsTheWaitIsJoined) {
    ServerStub stub(path("Binaries"), {"on-file", true, false});
    startSinglePlayer();
    ASSERT_TRUE(stub.waitFor("listening " + std::to_string(port)));
    // The stub listens but registers only when told to, which lets the registration fall into the
    // very pass that uses up the time. Readiness must win over the timeout there.
    ASSERT_TRUE(registerInTheWaitsLastPass(stub));
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
    // IDLE does not mean that the start was given up: the connection has been asked for, and
    // JOINING follows once the Connected message is polled.
    EXPECT_EQ(mainMenu().getState(), MainMenuPanel::IDLE);
    EXPECT_TRUE(stub.waitFor("connected"));
}

TEST_F(MainMenuPanelTest, AServerNotReadyAfterFiveSecondsOfFrameTimeIsEnded) {
    ServerStub stub(path("Binaries"), {"on-file", true, false});
    startSinglePlayer();
    ASSERT_TRUE(stub.waitFor("listening " + std::to_string(port)));
    // Taken while the server runs, because the process manager no longer has it after the timeout.
    const pid_t pid = stub.getPid();
    // The pass that started the server is already over. Another 4999 ms leave the wait going, and
    // the single millisecond after them ends it.
    loopPass(4999);
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
    EXPECT_EQ(countLogLines(FORCING), 0);
    loopPass(1);
    EXPECT_EQ(countLogLines(FORCING), 1);
    // Checked with no further pass in between, so the server must be gone by the time the pass
    // that gives up returns.
    EXPECT_FALSE(nuvra::system::Process::isRunning(pid));
    EXPECT_EQ(serverProcess(), nullptr);
    expectMessageAndClose("lLocalError", "lInitializationFailed");
    // A registration that comes too late must not revive the start, so the stub gets its
    // permission now and still sees no connection.
    stub.allowRegistration();
    EXPECT_FALSE(stub.waitFor("connected", std::chrono::milliseconds(200)));
}

TEST_F(MainMenuPanelTest, AServerThatRegistersAndEndsIsNeverReadyAndEndsWithoutForce) {
    ServerStub stub(path("Binaries"), {"at-once", false, true});
    startSinglePlayer();
    ASSERT_TRUE(stub.waitFor("registered"));
    // The process has to be over before the wait goes on. The registry then names a server that no
    // longer runs, and the registration alone must not count as ready.
    ASSERT_TRUE(veltrane::test::hasEnded(stub.getPid()));
    // Five passes of 1000 ms make up the 5000 ms of the wait and give the menu several chances to
    // mistake the dead server for a ready one.
    for (int second = 0; second < 5; ++second) {
        loopPass(1000);
    }
    EXPECT_EQ(countLogLines(FORCING), 0);
    EXPECT_EQ(serverProcess(), nullptr);
    expectMessageAndClose("lLocalError", "lInitializationFailed");
    // Single player still starts one.
    startSinglePlayer();
    EXPECT_EQ(mainMenu().getState(), MainMenuPanel::WAIT_FOR_SERVER);
}

TEST_F(MainMenuPanelTest, ARefusedConnectionLeavesTheServerForTheNextStartToEnd) {
    // Registers without listening, so the menu finds the server ready but its connection is
    // refused.
    ServerStub stub(path("Binaries"), {"at-once", false, false});
    startSinglePlayer();
    ASSERT_TRUE(loopUntil([&] { return menus().getMessagePanel()->isShown(); }));
    const pid_t first = stub.getPid();
    EXPECT_TRUE(nuvra::system::Process::isRunning(first));
    expectMessageAndClose("lNetworkError", "lUnreachable");
    EXPECT_TRUE(nuvra::system::Process::isRunning(first));

    startSinglePlayer();
    // The server left over from the failed attempt is ended by the new start, by force because it
    // was still running.
    EXPECT_EQ(countLogLines(FORCING), 1);
    EXPECT_FALSE(nuvra::system::Process::isRunning(first));
    // An ended child stays a zombie until its parent collects its exit status, so this checks that
    // the forced end also did that.
    EXPECT_FALSE(veltrane::test::hasZombieChild(getpid()));
    ASSERT_NE(serverProcess(), nullptr);
    EXPECT_NE(serverProcess()->getPid(), first);
    EXPECT_TRUE(stub.waitFor("pid " + std::to_string(serverProcess()->getPid())));
    EXPECT_TRUE(stub.waitFor("registered"));
}

TEST_F(MainMenuPanelTest, LeavingDuringTheWaitAbandonsTheStart) {
    ServerStub stub(path("Binaries"), {"on-file", true, false});
    startSinglePlayer();
    ASSERT_TRUE(stub.waitFor("listening " + std::to_string(port)));
    pressKey(SDLK_m);
    EXPECT_FALSE(mainMenu().isShown());
    EXPECT_EQ(mainMenu().getState(), MainMenuPanel::IDLE);
    EXPECT_TRUE(mainMenu().getSinglePlayerButton()->isActive());
    stub.allowRegistration();
    // The registration must be visible before the passes below; otherwise they would prove nothing
    // about a ready server being ignored.
    ASSERT_TRUE(waitUntilRegistered(stub));
    // Ten passes of 1000 ms are twice the limit of the wait, so neither a late join nor a late
    // timeout message can be hiding.
    passes(10, 1000);
    EXPECT_FALSE(stub.waitFor("connected", std::chrono::milliseconds(200)));
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
}

TEST_F(MainMenuPanelTest, AConnectionOutsideAStartStillJoinsAndOtherGameMessagesAreDropped) {
    veltrane::test::LoopbackListener listener(port);
    // Connects directly, without the button, so the menu is still IDLE when Connected arrives and
    // has to join on that message alone.
    client().connect("127.0.0.1", port, 0);
    std::unique_ptr<veltrane::test::FrameClient> peer = listener.acceptFrames(seconds(20));
    ASSERT_NE(peer, nullptr);
    // Taken while nothing polls: the first message is Connected, and the pass stops after it.
    ASSERT_TRUE(loopUntil([&] { return mainMenu().getState() == MainMenuPanel::JOINING; }));
    std::optional<veltrane::test::Frame> join = peer->receiveType(18);
    ASSERT_TRUE(join);
    EXPECT_EQ(root->getScreen(), menus().getGameLobbyPanel());

    // Back in the main menu, a message that is neither Connected nor ConnectionLost changes nothing.
    mainMenu().setShown(false, true);
    // Showing the menu again returns it to IDLE and takes the polling back from the lobby.
    mainMenu().setShown(true, true);
    EXPECT_EQ(root->getScreen(), &mainMenu());
    peer->send(40, std::string(4, '\0'));
    peer->send(7);
    for (int passCount = 0; passCount < 50; ++passCount) {
        loopPass(1);
        // Frame time alone does not bring data over a socket; the short real sleep leaves the two
        // messages time to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(mainMenu().getState(), MainMenuPanel::IDLE);
    EXPECT_EQ(root->getScreen(), &mainMenu());
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
    // Nothing is left in the queue, so the messages were taken and dropped and not merely left
    // unread.
    EXPECT_EQ(client().receiveMessage(0).getType(), 0);
}

TEST_F(MainMenuPanelTest, AJoinRefusedBeforeTheServerTookThePlayerInLeavesTheMainMenuIdleForTheNext) {
    // The registered stand-in does not listen: the test's listener is the server.
    ServerStub stub(path("Binaries"), {"at-once", false, false});
    veltrane::test::LoopbackListener listener(port);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        pressKey(SDLK_s);
        std::unique_ptr<veltrane::test::FrameClient> server;
        // The client connects from its own loop, so accepting is tried for 1 ms at a time between
        // passes. One long blocking accept would hold up the loop that has to make the connection.
        ASSERT_TRUE(loopUntil(
            [&] { return (server = listener.acceptFrames(std::chrono::milliseconds(1))) != nullptr; }));
        ASSERT_TRUE(loopUntil([] { return mainMenu().getState() == MainMenuPanel::JOINING; }));
        ASSERT_TRUE(server->receiveType(18));
        server->send(19, veltrane::test::text("lServerInfo") + veltrane::test::text("lServerFull"));
        ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
        expectMessageAndClose("lServerInfo", "lServerFull");
    }
}

TEST_F(MainMenuPanelTest, TheMasterServersOutdatedVersionLeavesMultiplayerInactiveForGood) {
    const std::uint16_t masterPort = veltrane::test::findFreePort();
    veltrane::test::LoopbackListener listener(masterPort);
    client().connect("127.0.0.1", masterPort, 1);
    std::unique_ptr<veltrane::test::FrameClient> master = listener.acceptFrames(seconds(20));
    ASSERT_NE(master, nullptr);
    master->send(9, std::string("\x01\x02", 2));
    ASSERT_TRUE(loopUntil([] { return client().isConnected(1); }));
    // The first message raises no box and keeps the connection, so what follows is due to the
    // second message.
    for (int passCount = 0; passCount < 30; ++passCount) {
        loopPass(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(menus().getMessagePanel()->isShown());
    EXPECT_TRUE(client().isConnected(1));

    master->sendRaw(std::string("\x02\x00\x11\x00", 4));
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    EXPECT_TRUE(Singleton<shared::core::Version>::getInstance().isOutdated());
    EXPECT_TRUE(master->waitForEnd(seconds(20)));
    menus().getMessagePanel()->getOKButton()->send("Clicked");
    EXPECT_FALSE(mainMenu().getMultiplayerButton()->isActive());
    // Every later showing too, while single player still starts a server.
    mainMenu().setShown(false, true);
    // The new showing must not switch the button back on: the outdated mark is kept in the Version
    // singleton and not in the panel.
    mainMenu().setShown(true, true);
    EXPECT_FALSE(mainMenu().getMultiplayerButton()->isActive());
    // This stub does not register, which is enough here: the test only needs to see that a server
    // process was started.
    ServerStub stub(path("Binaries"), {"never", false, false});
    startSinglePlayer();
    EXPECT_TRUE(stub.waitFor("pid " + std::to_string(serverProcess()->getPid())));
    // The mark would otherwise stay for later tests in this process and switch off their
    // multiplayer button.
    Singleton<shared::core::Version>::getInstance().setOutdated(false);
}

}  // namespace
}  // namespace veltrane::client::gui::test
