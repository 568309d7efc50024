#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClientUnderTest.h"
#include "MasterStandIn.h"
#include "MenuPictures.h"
#include "Nuvra/Core/Packet.h"
#include "PictureFile.h"
#include "ProcessFiles.h"
#include "ServerUnderTest.h"
#include "Support/BuildPaths.h"
#include "Support/FrameClient.h"
#include "Support/HTTPStandIn.h"
#include "Support/LoopbackListener.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

const std::string SKY_OWL_PASSWORD = "owl feathers";
// Relative to the client's installation tree, because a server the client creates writes its log
// there.
const std::string LOCAL_SERVER_LOG = "Logs/VeltraneServer.log";

// The avatar inside the profile panel to the right of the browser.
constexpr int AVATAR_X = 855;
// With the width and height below, the area spans columns 855 to 974 and rows 395 to 544, which is
// 18000 pixels. meanOf reads each of them without a bounds check of its own, so the area must stay
// within the screen.
constexpr int AVATAR_Y = 395;
constexpr int AVATAR_WIDTH = 120;
constexpr int AVATAR_HEIGHT = 150;

// A picture reduced to one average colour, so that an avatar on the screen can be compared with
// its file even when the two differ in size.
struct MeanColour {
    double red = 0;
    double green = 0;
    double blue = 0;

    // The sum of the channels' absolute differences: (100, 50, 0) against (90, 70, 0) gives 10 +
    // 20 + 0 = 30. The values are only ranked against each other, so no root is needed.
    double distance(const MeanColour& other) const {
        return std::abs(red - other.red) + std::abs(green - other.green) + std::abs(blue - other.blue);
    }
};

// Adds up each channel and divides by the area. Width and height must be positive: an empty area
// would divide zero by zero, and the resulting NaN would lose every comparison in showsAvatar.
MeanColour meanOf(const ScreenImage& picture, int x, int y, int width, int height) {
    MeanColour mean;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const Pixel pixel = picture.at(column, row);
            mean.red += pixel.red;
            mean.green += pixel.green;
            mean.blue += pixel.blue;
        }
    }
    const double count = static_cast<double>(width) * height;
    return MeanColour{mean.red / count, mean.green / count, mean.blue / count};
}

// A picture that cannot be read fails the test but still yields black, since a function that
// returns a value cannot use the ASSERT macros.
MeanColour meanOfPicture(const std::string& path) {
    std::optional<ScreenImage> picture = readPicture(path);
    EXPECT_TRUE(picture) << path;
    return picture ? meanOf(*picture, 0, 0, picture->getWidth(), picture->getHeight()) : MeanColour{};
}

// The shown avatar is the rank's: closer to its picture than to any other.
bool showsAvatar(const ScreenImage& screenPicture, int rank) {
    const MeanColour shown = meanOf(screenPicture, AVATAR_X, AVATAR_Y, AVATAR_WIDTH, AVATAR_HEIGHT);
    // Higher than any real distance, which is at most 3 * 255 = 765, so the first candidate is
    // taken whatever its colour.
    double closest = 1e9;
    int closestRank = -1;
    for (int candidate = 0; candidate < 5; ++candidate) {
        const double distance = shown.distance(
            meanOfPicture(sourcePath("Data/Textures/Avatar" + std::to_string(candidate) + ".png")));
        // Strictly less, so on a tie the lower rank stays: distances of 12, 5 and 5 choose rank 1.
        if (distance < closest) {
            closest = distance;
            closestRank = candidate;
        }
    }
    return closestRank == rank;
}

// The games a peer of the stand-in is told of: a connection of its own, its
// challenge taken, asks for the list.
std::vector<shared::core::GameListing> requestGameList() {
    // The peer does not log in: it reads the challenge, leaves it unanswered and asks at once.
    // Request and reply both have type 31, and the request has no payload.
    FrameClient peer("127.0.0.1", MASTER_SERVER_PORT);
    EXPECT_TRUE(peer.receiveType(60));
    peer.send(31);
    std::optional<Frame> reply = peer.receiveType(31);
    std::vector<shared::core::GameListing> games;
    if (!reply) {
        ADD_FAILURE() << "no game list";
        return games;
    }
    // The list carries no count, so games are read until the packet has no more to give. The
    // validity check after the loop catches a last record that was cut short.
    nuvra::core::Packet payload(reply->payload);
    while (payload) {
        games.emplace_back();
        payload >> games.back();
    }
    EXPECT_TRUE(payload.isValid());
    return games;
}

// "Sky Owl", whose password the client keeps, logs in with the real client
// at a master server on the machine's master port, which the test holds alone.
class ClientBrowserTest : public ::testing::Test {
protected:
    // Started, its log-in asked for with M and Return; the tree as prepared.
    std::unique_ptr<ClientUnderTest> startLogIn(
        const std::string& passwordHash, bool sharesRegistry = true,
        const std::function<void(const InstallationTree&)>& prepare = {}, const std::string& settings = "") {
        ClientSetup setup;
        setup.sharesRegistry = sharesRegistry;
        // The lambda holds the parameters by reference, so it must have run by the time startLogIn
        // returns and cannot be kept for a later start.
        setup.prepare = [&](const InstallationTree& tree) {
            tree.writeFile("Config/Account.cfg",
                           "pAccountName = Sky Owl\npAccountPassword = " + passwordHash + "\n");
            // Readable and writable by the owner alone, as the client itself leaves the file that
            // holds the password's hash.
            chmod(tree.path("Config/Account.cfg").c_str(), S_IRUSR | S_IWUSR);
            // Calling an empty function object would throw, and the default argument is one. The
            // caller's step comes last, so it finds the account file written and may replace it.
            if (prepare) {
                prepare(tree);
            }
        };
        // The password kept, as after an earlier log-in.
        auto client = std::make_unique<ClientUnderTest>(
            screen, ClientUnderTest::FULL_SCREEN + "pSavePassword = 1\n" + settings,
            std::vector<std::string>{}, std::map<std::string, std::string>{}, setup);
        // The expectations here do not end the method: after a failure the client is still
        // returned, and the test's own assertions decide whether to go on.
        EXPECT_TRUE(client->waitForLog("Complete.\n")) << client->readLog();
        EXPECT_TRUE(eventually([&] { return showsTheMainMenu(screen.captureScreen()); }))
            << client->readLog();
        // The curtain may still lie over the main menu: M again until the log-in is there.
        EXPECT_TRUE(eventually([&] {
            client->pressKeys("m");
            return eventually([&] { return showsTheLoginPanel(screen.captureScreen()); }, 2s);
        }));
        // The saved name and password are already in the panel, so Return alone sends the log-in.
        // A master has to be listening by now.
        EXPECT_TRUE(client->pressKeys("Return"));
        return client;
    }

    // Takes the picture at once. A caller that wants no fade in it waits for the settled panel
    // first.
    void keepScreen(const std::string& name) { screen.captureScreen().savePNG(screenshotPath(name)); }

    TestLock masterPort{"master-port"};
    // The info panel beside the browser asks the news host on port 80.
    TestLock newsHost{"http-port-80"};
    // Shared by the fixture and the clients, which are local to the tests and so end before their
    // screen does.
    PrivateXServer screen;
};

// The stand-in master holds "Sky Owl" and, for dedicated servers, "Host".
class ClientGameBrowserTest : public ClientBrowserTest {
protected:
    // Accounts and results are entered before the start, so no client or server can reach a master
    // that does not know it yet.
    void SetUp() override {
        skyOwlHash = master.addAccount("Sky Owl", SKY_OWL_PASSWORD);
        hostHash = master.addAccount("Host", "host password");
        // Rank 1, whose avatar differs from the first one's.
        master.setResults("Sky Owl", 30, 2);
        master.start();
    }

    // Logged in and showing the browser and the profile.
    std::unique_ptr<ClientUnderTest> logIn(bool sharesRegistry = true, const std::string& settings = "") {
        std::unique_ptr<ClientUnderTest> client = startLogIn(skyOwlHash, sharesRegistry, {}, settings);
        // startLogIn returns once Return is pressed; the browser on the screen is the sign that
        // the master accepted the account.
        EXPECT_TRUE(eventually([&] { return showsTheGameBrowser(screen.captureScreen()); }))
            << client->readLog();
        return client;
    }

    MasterStandIn master;
    // Written into the client's account file, and later looked for in the environment of the
    // server the client creates.
    std::string skyOwlHash;
    // Given to the dedicated servers through their environment, so that they can log in as "Host".
    std::string hostHash;
};

TEST_F(ClientGameBrowserTest, ADoublePressJoinsTheListedDedicatedGameWhichTheStandInVerifies) {
    ServerUnderTest server({"--account-name=Host"}, "gServerName = Lan Party\n", true,
                           {{"VELTRANE_ACCOUNT_PASSWORD", hostHash}});
    ASSERT_TRUE(server.waitForLog("Lobby entered.\n", 60s)) << server.readLog();
    // Reported before the client logs in, so the first list it receives already holds the game and
    // no Refresh is needed.
    ASSERT_TRUE(master.waitForRecord("GameListingReport", "name=\"Lan Party\"", 60s));

    std::unique_ptr<ClientUnderTest> client = logIn();
    // Row 0: its turn a green 0; the profile the stand-in sent, with the account's rank.
    ASSERT_TRUE(eventually([&] { return showsALobbyInTheFirstRow(screen.captureScreen()); }))
        << client->readLog();
    // Checked once, without waiting: the first row has been seen, so the list has arrived and a
    // second game would be there too.
    EXPECT_FALSE(showsALobbyInTheSecondRow(screen.captureScreen()));
    EXPECT_TRUE(eventually([&] { return showsAvatar(screen.captureScreen(), 1); }));
    keepScreen("ClientGameBrowserListsTheGame");

    ASSERT_TRUE(client->doubleClick(FIRST_ROW_X, FIRST_ROW_Y));
    // The stand-in's address query after the next listing brings the verification.
    ASSERT_TRUE(server.waitForLog("Sky Owl has joined the game.\n", 60s))
        << server.readLog() << client->readLog();
    EXPECT_TRUE(eventually([&] {
        // One picture answers both questions; two captures could mix different moments of a fade.
        const ScreenImage picture = screen.captureScreen();
        return showsTheLobby(picture) && showsNoProfile(picture);
    })) << client->readLog();
    // A player, not the administrator: the rules are only to be viewed.
    EXPECT_EQ(server.countInLog("Sky Owl is an administrator."), 0u);
    keepScreen("ClientGameBrowserJoinedTheLobby");
    client->stop();
    EXPECT_EQ(client->wait(), 0);
}

TEST_F(ClientGameBrowserTest, LeavingAGameOrLosingItsServerLeadsBackToTheGameBrowser) {
    ServerUnderTest server({"--account-name=Host"}, "gServerName = Lan Party\n", true,
                           {{"VELTRANE_ACCOUNT_PASSWORD", hostHash}});
    ASSERT_TRUE(server.waitForLog("Lobby entered.\n", 60s)) << server.readLog();
    ASSERT_TRUE(master.waitForRecord("GameListingReport", "name=\"Lan Party\"", 60s));
    // A player who knows the game, in a world the software renderer draws quickly enough.
    std::unique_ptr<ClientUnderTest> client =
        logIn(true, ClientUnderTest::PLAIN_FILTERING + "pFirstGame = 0\ngPopupTips = 0\n" +
                        // The weather would keep the world moving, which the waits need still.
                        "vEnvironmentalEffects = 0\n");
    // Joined from the browser's first row, Ready in the lobby plays against its computer player.
    const auto showsTheBrowserAlone = [&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheGameBrowser(picture) && showsNoWorldScreen(picture);
    };
    // Takes the number of joins so far, because the server's log keeps the lines of earlier
    // rounds: in round 2 a wait for a first "has joined" line would succeed at once on the old
    // one.
    const auto playTheListedGame = [&](std::size_t joins) {
        // The game in its lobby again, and the list as the master server has it then (Refresh, F5).
        ASSERT_EQ(server.waitForLogCount("Lobby entered.\n", joins, 60s), joins) << server.readLog();
        ASSERT_TRUE(client->pressKeys("F5"));
        // The double click goes to fixed coordinates, so the refreshed list has to be at rest
        // before it.
        ASSERT_TRUE(waitForSettledPanel(screen, GAME_BROWSER));
        ASSERT_TRUE(client->doubleClick(FIRST_ROW_X, FIRST_ROW_Y));
        ASSERT_EQ(server.waitForLogCount("Sky Owl has joined the game.\n", joins, 60s), joins)
            << server.readLog() << client->readLog();
        ASSERT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); })) << client->readLog();
        ASSERT_TRUE(waitForSettledPanel(screen, LOBBY));
        const int lobbyX = lobbyLeft(PrivateXServer::WIDTH);
        const int lobbyY = lobbyTop(PrivateXServer::HEIGHT);
        // The Ready button, hit 420 right of and 405 below the lobby's corner: 360 and 395 lead to
        // the button, 60 and 10 on into it, away from its edge.
        ASSERT_TRUE(client->click(lobbyX + 360 + 60, lobbyY + 395 + 10));
        ASSERT_TRUE(waitForTheLaidOutWorld(*client, screen)) << client->readLog() << server.readLog();
    };
    playTheListedGame(1);
    // An ASSERT inside the lambda leaves only the lambda, so the test itself has to stop here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(client->pressKeys("Escape"));
    // Each key waits for what the one before it brought up: the title in full before L, the
    // picture at rest before Return. A key pressed during a fade could be lost.
    ASSERT_TRUE(eventually([&] { return showsTitleInFull(screen.captureScreen(), 540, 425, 200); }));
    ASSERT_TRUE(client->pressKeys("l"));
    ASSERT_TRUE(waitForStillWorld(screen));
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(eventually(showsTheBrowserAlone)) << client->readLog();
    // The browser shows only the client's side of leaving; this line proves that the server let
    // the player go as well.
    ASSERT_TRUE(server.waitForLog("Sky Owl has left the game.\n", 60s)) << server.readLog();
    ASSERT_TRUE(waitForSettledPanel(screen, GAME_BROWSER));
    keepScreen("ClientGameBrowserAfterLeavingTheGame");

    // The server, back in its lobby without a human, takes the player in again; then it dies.
    playTheListedGame(2);
    ASSERT_FALSE(HasFatalFailure());
    // Killed instead of asked to stop, so the client has to learn of the end from the lost
    // connection.
    server.getProcess().kill();
    ASSERT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheMessageBox(picture) && showsNoWorldScreen(picture);
    })) << client->readLog();
    ASSERT_TRUE(waitForSettledPanel(screen, MESSAGE_BOX));
    keepScreen("ClientGameBrowserLostTheGame");
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(eventually(showsTheBrowserAlone)) << client->readLog();
    // Neither leaving a game nor losing its server may count as an error in the client's log.
    EXPECT_EQ(client->readLog().find(": Error: "), std::string::npos) << client->readLog();
    client->stop();
    EXPECT_EQ(client->wait(), 0) << client->readLog();
}

TEST_F(ClientGameBrowserTest, CreateStartsAListedServerForTheAccountAndJoinsItAsItsAdministrator) {
    // Taken here because this test creates a game: the new server uses port 5121, and the client,
    // started with false below, does not share the registry. Declared before the client, both
    // locks outlast it.
    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    std::unique_ptr<ClientUnderTest> client = logIn(false);
    ASSERT_TRUE(client->pressKeys("c"));
    const std::string serverLog = client->getTree().path(LOCAL_SERVER_LOG);
    // The server has to be up before its process, arguments and environment are read.
    ASSERT_TRUE(waitForFileText(serverLog, "Lobby entered.\n", 60s)) << client->readLog();
    const std::vector<pid_t> servers = processesOf(client->getTree().path("Binaries/VeltraneServer"));
    ASSERT_EQ(servers.size(), 1u);
    const std::vector<std::string> arguments = commandLineOf(servers.front());
    ASSERT_FALSE(arguments.empty());
    // The first argument is the program itself, so the comparison starts behind it; the assertion
    // above keeps begin() + 1 within the vector. Comparing the whole list also shows that the
    // password is not on the command line.
    EXPECT_EQ(std::vector<std::string>(arguments.begin() + 1, arguments.end()),
              (std::vector<std::string>{"--account-name=Sky Owl", "--port=5121", "--no-update",
                                        "--no-dedicated", "--run"}));
    const std::vector<std::string> environment = environmentOf(servers.front());
    EXPECT_NE(std::find(environment.begin(), environment.end(), "VELTRANE_ACCOUNT_PASSWORD=" + skyOwlHash),
              environment.end());

    ASSERT_TRUE(waitForFileText(serverLog, "Sky Owl is an administrator.\n", 60s))
        << client->getTree().readFile(LOCAL_SERVER_LOG) << client->readLog();
    EXPECT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheLobby(picture) && showsNoProfile(picture);
    })) << client->readLog();
    keepScreen("ClientGameBrowserCreatedGame");

    std::vector<shared::core::GameListing> games;
    // Each attempt opens a new connection, and games keeps the last reply for the checks below. An
    // attempt without a reply fails the test even if a later one succeeds.
    EXPECT_TRUE(eventually([&] { return (games = requestGameList()).size() == 1; }, 30s));
    ASSERT_EQ(games.size(), 1u);
    // The test sets no gServerName, so the game is listed under the default name.
    EXPECT_EQ(games.front().name, "Veltrane Game");
    EXPECT_EQ(games.front().port, 5121);

    client->stop();
    EXPECT_EQ(client->wait(), 0);
    // Its host gone, the server ends itself; one that does not is not left behind.
    if (!eventually([&] { return commandLineOf(servers.front()).empty(); }, 30s)) {
        // An empty command line means that the process is gone. A server left running would keep
        // port 5121 from the next test that creates a game.
        ADD_FAILURE() << "the created server did not end";
        ::kill(servers.front(), SIGKILL);
    }
}

}  // namespace
}  // namespace veltrane::test

namespace veltrane::test {
namespace {

// The tests vary the name, the host and the turn, where turn 0 means a game still in its lobby. A
// test that joins the game sets its own port afterwards.
shared::core::GameListing listedGame(const std::string& name, const std::string& host, unsigned int turn) {
    shared::core::GameListing game;
    game.host = host;
    game.port = 5300;
    game.name = name;
    game.turn = turn;
    game.maxTurns = 5;
    game.playerSlotCount = 6;
    game.openSlotCount = 8;
    return game;
}

TEST_F(ClientBrowserTest, AScriptedMasterGetsTheRequestsOrdersItsListAndItsLossLeadsBackToTheLogIn) {
    // Opened before the client starts, so that its connection finds a listener. This master never
    // looks into the log-in it receives, so the password hash below does not have to match an
    // account.
    LoopbackListener scripted(MASTER_SERVER_PORT);
    std::unique_ptr<ClientUnderTest> client = startLogIn("c2VjcmV0IGhhc2g=");
    std::unique_ptr<FrameClient> master = scripted.acceptFrames(60s);
    ASSERT_NE(master, nullptr) << client->readLog();
    // The log-in in its fixed order: the challenge (60) with 16 bytes, the client's log-in (11),
    // then the acceptance (12) with account ID 7 and the name.
    master->send(60, std::string(16, '\x5A'));
    ASSERT_TRUE(master->receiveType(11));
    master->send(12, u32(7) + text("Sky Owl"));
    // Takes the next frame whatever its type, so the list request has to be the very first thing
    // the client sends once it is accepted.
    std::optional<Frame> request = master->receive();
    ASSERT_TRUE(request) << client->readLog();
    // Both numbers are little-endian: 02 00 is the length, covering just the two bytes of the
    // type, and 1F 00 is type 31. No payload follows.
    EXPECT_EQ(toHex(frameOf(request->type, request->payload)), "02 00 1F 00");

    // The game at the master's own address first, whatever its name; the other still in its lobby.
    nuvra::core::Packet list;
    // Alpha comes first both in the list sent and by name, so Zeta in the first row can only
    // result from its address. Zeta is in turn 3 and Alpha in turn 0, so the lobby mark has to
    // appear in the second row and not in the first.
    list << listedGame("Alpha", "127.0.0.2", 0) << listedGame("Zeta", "127.0.0.1", 3);
    master->send(31, list.getData());
    ASSERT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheGameBrowser(picture) && showsALobbyInTheSecondRow(picture);
    })) << client->readLog();
    EXPECT_FALSE(showsALobbyInTheFirstRow(screen.captureScreen()));
    keepScreen("ClientGameBrowserScriptedList");
    // The profile panel, shown with the list, asks for the profile.
    std::optional<Frame> profileRequest = master->receiveType(50);
    ASSERT_TRUE(profileRequest);
    EXPECT_EQ(profileRequest->payload, text("Sky Owl"));
    // Each reply makes Refresh usable again.
    for (const char* key : {"r", "F5"}) {
        ASSERT_TRUE(eventually([&] {
            client->pressKeys(key);
            // Waits one second for each press, then presses again, since a press made before the
            // client has handled the last reply has no effect. The request that ends the wait is
            // kept for the check below.
            return (request = master->receiveType(31, 1s)).has_value();
        })) << key;
        EXPECT_EQ(request->payload, "");
        master->send(31, list.getData());
    }

    master->close();
    ASSERT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheMessageBox(picture) && showsNoProfile(picture);
    })) << client->readLog();
    keepScreen("ClientGameBrowserMasterLost");
    ASSERT_TRUE(client->pressKeys("Return"));
    EXPECT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheLoginPanel(picture) && !showsTheGameBrowser(picture);
    }));
    // The picture once the box has faded out.
    waitForSettledPanel(screen, LOGIN_PANEL);
    keepScreen("ClientGameBrowserBackAtTheLogIn");
    client->stop();
    EXPECT_EQ(client->wait(), 0);
}

// The scripted master's side of the log-in: its challenge, the account
// accepted, and the first list request answered with the games.
std::unique_ptr<FrameClient> logInAt(LoopbackListener& scripted, ClientUnderTest& client,
                                     const std::vector<shared::core::GameListing>& games) {
    // Without a connection the result is null, which the callers assert against before they use
    // it.
    std::unique_ptr<FrameClient> master = scripted.acceptFrames(60s);
    EXPECT_NE(master, nullptr) << client.readLog();
    if (master == nullptr) {
        return master;
    }
    master->send(60, std::string(16, '\x5A'));
    EXPECT_TRUE(master->receiveType(11)) << client.readLog();
    master->send(12, u32(7) + text("Sky Owl"));
    EXPECT_TRUE(master->receiveType(31)) << client.readLog();
    nuvra::core::Packet list;
    for (const shared::core::GameListing& game : games) {
        // The games follow one another without a count, so an empty vector makes an empty payload
        // and the browser shows no games.
        list << game;
    }
    master->send(31, list.getData());
    return master;
}

TEST_F(ClientBrowserTest, AProfileShowsOnlyTheAchievementsThisVersionHasAnIconAndATextFor) {
    LoopbackListener scripted(MASTER_SERVER_PORT);
    // One achievement the data knows, its icon all magenta.
    std::unique_ptr<ClientUnderTest> client =
        startLogIn("c2VjcmV0IGhhc2g=", true, [](const InstallationTree& tree) {
            ScreenImage icon(32, 32);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    icon.set(x, y, Pixel{255, 0, 255});
                }
            }
            icon.savePNG(tree.path("ModData/Textures/FirstVictory.png"));
            // Appended to the existing texts instead of replacing them, because the menus on the
            // way to the browser need theirs. The key is the achievement's name with an "l" in
            // front.
            tree.writeFile("Data/Languages/English.lng",
                           tree.readFile("Data/Languages/English.lng") + "lFirstVictory = First Victory\n");
        });
    std::unique_ptr<FrameClient> master = logInAt(scripted, *client, {});
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(master->receiveType(50)) << client->readLog();
    // "Victory" has an icon but no text, the others neither.
    shared::core::PlayerAccount account;
    account.accountID = 7;
    // The achievement that can be shown comes last, so its icon on the screen proves that the
    // client got past the three it has to skip, the empty name among them.
    account.achievements = {"Victory", "Nonexistent", "", "FirstVictory"};
    nuvra::core::Packet profile;
    profile << account;
    master->send(53, profile.getData());
    const Pixel magenta{255, 0, 255};
    // The icon has 32 * 32 = 1024 magenta pixels; asking for more than 500 leaves room for blended
    // or covered ones.
    ASSERT_TRUE(eventually([&] { return screen.captureScreen().count(magenta, 840, 300, 440, 500) > 500; }))
        << client->readLog();
    keepScreen("ClientProfileAchievements");
    EXPECT_TRUE(client->getProcess().isRunning());
    client->stop();
    EXPECT_EQ(client->wait(), 0) << client->readLog();
    const std::string log = client->readLog();
    EXPECT_EQ(log.find(": Error: "), std::string::npos) << log;
    // A missing text is only a warning, logged under the prefixed key, while the check above rules
    // out errors.
    EXPECT_NE(log.find(": Warning: \"lVictory\" does not exist."), std::string::npos) << log;
}

TEST_F(ClientBrowserTest, AJoinLostBeforeTheServerTookThePlayerInLeavesTheBrowserReadyForTheNext) {
    LoopbackListener scripted(MASTER_SERVER_PORT);
    const std::uint16_t port = findFreePort();
    // Takes the place of the game server: it accepts the connection and reads the join request,
    // but never admits the player.
    LoopbackListener gameServer(port);
    shared::core::GameListing game = listedGame("Lan Party", "127.0.0.1", 0);
    game.port = port;
    nuvra::core::Packet list;
    list << game;
    std::unique_ptr<ClientUnderTest> client = startLogIn("c2VjcmV0IGhhc2g=");
    std::unique_ptr<FrameClient> master = logInAt(scripted, *client, {game});
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(eventually([&] { return showsALobbyInTheFirstRow(screen.captureScreen()); }))
        << client->readLog();
    ASSERT_TRUE(client->doubleClick(FIRST_ROW_X, FIRST_ROW_Y));
    std::unique_ptr<FrameClient> server = gameServer.acceptFrames(60s);
    ASSERT_NE(server, nullptr) << client->readLog();
    // Reading the join first makes sure that the connection is lost in the middle of joining and
    // not before the client has asked.
    ASSERT_TRUE(server->receiveType(18)) << client->readLog();
    server->close();
    ASSERT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); })) << client->readLog();
    keepScreen("ClientGameBrowserJoinLost");
    ASSERT_TRUE(client->pressKeys("Return"));

    // Back, the browser asks for a fresh list; Refresh asks again, and J joins the game it names.
    ASSERT_TRUE(master->receiveType(31)) << client->readLog();
    // Answered so that Refresh becomes usable again; without this reply the presses below would
    // bring no request.
    master->send(31, list.getData());
    ASSERT_TRUE(eventually([&] {
        client->pressKeys("r");
        return master->receiveType(31, 1s).has_value();
    })) << client->readLog();
    master->send(31, list.getData());
    ASSERT_TRUE(eventually([&] {
        client->pressKeys("j");
        // Replaces the closed connection with the new one, on which the client has to send its
        // join request again.
        return (server = gameServer.acceptFrames(2s)) != nullptr;
    })) << client->readLog();
    EXPECT_TRUE(server->receiveType(18)) << client->readLog();
    client->stop();
    EXPECT_EQ(client->wait(), 0) << client->readLog();
}

TEST_F(ClientBrowserTest, QuittingAbortsANewsDownloadThatWouldLastAnHour) {
    HTTPStandIn news(80);
    // 3600 bytes in 3600 pieces over an hour make one byte a second, so the download is certain to
    // be still running when the client quits.
    HTTPStandIn::Response trickle{200, std::string(3600, 'n'), std::chrono::hours(1)};
    trickle.pieces = 3600;
    news.serve("/News.txt", trickle);
    LoopbackListener scripted(MASTER_SERVER_PORT);
    std::unique_ptr<ClientUnderTest> client = startLogIn("c2VjcmV0IGhhc2g=");
    std::unique_ptr<FrameClient> master = logInAt(scripted, *client, {});
    ASSERT_NE(master, nullptr);
    // Quitting before the request has arrived would prove nothing, as there would be no download
    // to abort.
    ASSERT_TRUE(eventually([&] {
        for (const HTTPStandIn::Request& request : news.getRequests()) {
            if (request.path == "/News.txt") {
                return true;
            }
        }
        return false;
    })) << client->readLog();
    // Cancel leads back to the main menu, which quits.
    ASSERT_TRUE(client->pressKeys("a"));
    ASSERT_TRUE(eventually([&] { return showsTheMainMenu(screen.captureScreen()); })) << client->readLog();
    ASSERT_TRUE(client->pressKeys("q"));
    // No stop() comes before this wait: the client has to end by itself after Q, with the download
    // still open.
    EXPECT_EQ(client->wait(), 0) << client->readLog();
    const std::string log = client->readLog();
    // The reason given is libcurl's message for a transfer stopped by its callback, which tells
    // the abort from a download that finished or failed in another way.
    EXPECT_NE(log.find("Could not download \"http://127.0.0.1/News.txt\": Operation was aborted by an "
                       "application callback"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace veltrane::test
