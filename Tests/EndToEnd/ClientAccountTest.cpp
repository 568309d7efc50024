#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AccountClient.h"
#include "ClientUnderTest.h"
#include "MasterStandIn.h"
#include "MenuPictures.h"
#include "Nuvra/Core/LexicalCast.h"
#include "ProcessFiles.h"
#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

// A local server under load, started under a sanitizer, takes its time.
constexpr auto SERVER_START = 180s;

const std::string LOCAL_SERVER_LOG = "Logs/VeltraneServer.log";
const std::string ACCOUNT_FILE = "Config/Account.cfg";

// The log-in panel's name and password boxes, and its register button.
constexpr int LOGIN_BOX_X = 725;
constexpr int LOGIN_NAME_Y = 430 + 35 + 25 + 10;
constexpr int LOGIN_PASSWORD_Y = LOGIN_NAME_Y + 25;
constexpr int REGISTER_X = 465 + 85 + 90;
constexpr int REGISTER_Y = 430 + 140 + 10;

// The message box, beyond the log-in panel and the account forms.
bool showsTheMessageBoxEdge(const ScreenImage& picture) { return showsPanel(picture, MESSAGE_BOX); }

// The log-in panel without the box.
bool showsTheLoginPanelAlone(const ScreenImage& picture) {
    return showsPanel(picture, LOGIN_PANEL) && showsNoPanel(picture, MESSAGE_BOX);
}

// What the client logs when it ends a local server that did not come up in time.
const std::string SERVER_ENDED = "Forcing termination of server process...";

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t found = text.find(part); found != std::string::npos;
         found = text.find(part, found + 1)) {
        ++count;
    }
    return count;
}

// The two forms of a password: its hash, and the stretched digest the master keeps.
std::vector<std::string> secretsOf(const std::string& name, const std::string& password) {
    return {password, nuvra::core::toString(shared::core::hashPassword(name, password)),
            nuvra::core::toString(shared::core::createPasswordHash(name, password, ""))};
}

// The stand-in master on the master port, which the test holds alone, and
// the real client, whose games are created on port 5121 with the process
// registry to themselves.
class ClientAccountTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (masterRunning) {
            master.stop();
        }
    }

    void startMaster() {
        master.start();
        masterRunning = true;
    }

    std::unique_ptr<ClientUnderTest> startClient(const std::string& settings, const ClientSetup& setup) {
        ClientSetup alone = setup;
        alone.sharesRegistry = false;
        auto client = std::make_unique<ClientUnderTest>(screen, ClientUnderTest::FULL_SCREEN + settings,
                                                        std::vector<std::string>{},
                                                        std::map<std::string, std::string>{}, alone);
        EXPECT_TRUE(client->waitForLog("Complete.\n")) << client->readLog();
        // The curtain may still lie over the main menu: M again until the log-in is there.
        EXPECT_TRUE(eventually([&] {
            client->pressKeys("m");
            return eventually([&] { return showsTheLoginPanel(screen.captureScreen()); }, 2s);
        })) << client->readLog();
        return client;
    }

    // A click on the box, then the text, typed as a person types it.
    static void typeInto(ClientUnderTest& client, int x, int y, const std::string& text) {
        ASSERT_TRUE(client.click(x, y));
        ASSERT_TRUE(client.typeText(text));
    }

    // Once the panels' fades have ended.
    void keepScreenshot(const std::string& name) {
        std::this_thread::sleep_for(1s);
        screen.captureScreen().savePNG(screenshotPath(name));
    }

    // The account file written before the client starts, owner-only, as the client leaves it.
    static ClientSetup withAccountFile(const std::string& contents) {
        ClientSetup setup;
        setup.prepare = [contents](const InstallationTree& tree) {
            tree.writeFile(ACCOUNT_FILE, contents);
            chmod(tree.path(ACCOUNT_FILE).c_str(), S_IRUSR | S_IWUSR);
        };
        return setup;
    }

    // Create in the browser: the local server, logged in at the stand-in as
    // the account, hosts the game, which the client joins as its administrator.
    void createGame(ClientUnderTest& client, const std::string& accountName) {
        const std::string joined = accountName + " is an administrator.\n";
        // A server that has not logged in within the client's five seconds,
        // as on a machine under load, is ended and the message box says so:
        // Create again, as a player would.
        bool created = false;
        for (std::size_t attempt = 0; attempt < 3 && !created; ++attempt) {
            ASSERT_TRUE(client.pressKeys("c"));
            ASSERT_TRUE(eventually(
                [&] {
                    created = client.getTree().readFile(LOCAL_SERVER_LOG).find(joined) != std::string::npos;
                    return created || countOf(client.readLog(), SERVER_ENDED) > attempt;
                },
                SERVER_START))
                << client.readLog() << client.getTree().readFile(LOCAL_SERVER_LOG);
            if (!created) {
                ASSERT_TRUE(eventually([&] {
                    const ScreenImage picture = screen.captureScreen();
                    return showsTheMessageBoxEdge(picture) && !showsTheGameBrowser(picture);
                }));
                ASSERT_TRUE(client.pressKeys("Return"));
                ASSERT_TRUE(eventually([&] { return showsTheGameBrowser(screen.captureScreen()); }));
            }
        }
        ASSERT_TRUE(created) << client.readLog();
        ASSERT_TRUE(master.waitForRecord("GameListingReport", "port=5121", SERVER_START))
            << master.getOutput() << client.getTree().readFile(LOCAL_SERVER_LOG);
    }

    // The client closed, and the server it created gone with it.
    void stopClient(ClientUnderTest& client) {
        const std::vector<pid_t> servers = processesOf(client.getTree().path("Binaries/VeltraneServer"));
        client.stop();
        EXPECT_EQ(client.wait(), 0) << client.readLog();
        for (pid_t server : servers) {
            if (!eventually([&] { return commandLineOf(server).empty(); }, 30s)) {
                ADD_FAILURE() << "the created server did not end";
                ::kill(server, SIGKILL);
            }
        }
    }

    // Neither the client's log, nor its server's, nor the stand-in's output holds them.
    void expectNoSecretLogged(const ClientUnderTest& client, const std::vector<std::string>& secrets) {
        for (const std::string& log : {client.readLog(), client.readErrorLog(),
                                       client.getTree().readFile(LOCAL_SERVER_LOG), master.getOutput()}) {
            for (const std::string& secret : secrets) {
                EXPECT_EQ(log.find(secret), std::string::npos) << secret;
            }
        }
    }

    TestLock masterPort{"master-port"};
    // The info panel beside the browser asks the news host on port 80.
    TestLock newsHost{"http-port-80"};
    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    MasterStandIn master;
    bool masterRunning = false;
    PrivateXServer screen;
};

TEST_F(ClientAccountTest, ARegisteredAccountLogsInAndTheGameItCreatesLogsInAtTheMaster) {
    startMaster();
    std::unique_ptr<ClientUnderTest> client = startClient("", {});
    ASSERT_TRUE(client->click(REGISTER_X, REGISTER_Y));
    // The agreement's OK.
    ASSERT_TRUE(eventually([&] {
        client->pressKeys("Return");
        return eventually([&] { return showsTheRegistration(screen.captureScreen(), StatusColour::RED); },
                          2s);
    })) << client->readLog();
    keepScreenshot("ClientRegistrationForm");

    typeInto(*client, FORM_BOX_X, registrationBoxY(1), "Red Fox");
    typeInto(*client, FORM_BOX_X, registrationBoxY(2), "Kestrel42");
    typeInto(*client, FORM_BOX_X, registrationBoxY(3), "Kestrel42");
    typeInto(*client, FORM_BOX_X, registrationBoxY(5), "fox@example.org");
    EXPECT_TRUE(eventually([&] { return showsTheRegistration(screen.captureScreen(), StatusColour::GREEN); }))
        << client->readLog();
    keepScreenshot("ClientRegistrationComplete");
    // The first Return ends the editing of the address, the second registers.
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(master.waitForRecord("Account", "\"Red Fox\" registered.", 60s)) << master.getOutput();
    EXPECT_TRUE(eventually([&] { return showsTheMessageBoxEdge(screen.captureScreen()); }))
        << client->readLog();
    keepScreenshot("ClientRegistrationAccepted");

    // The pointer rests where the form's last box was, over the log-in's
    // Register button, whose hint would cover the panel's edge.
    ASSERT_TRUE(client->movePointer(5, 5));
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(eventually([&] { return showsTheLoginPanelAlone(screen.captureScreen()); }))
        << client->readLog();
    typeInto(*client, LOGIN_BOX_X, LOGIN_NAME_Y, "Red Fox");
    typeInto(*client, LOGIN_BOX_X, LOGIN_PASSWORD_Y, "Kestrel42");
    // Return in the password box logs in.
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(master.waitForRecord("LoginAccepted", " accountID=1", 60s)) << master.getOutput();
    EXPECT_TRUE(eventually([&] { return showsTheGameBrowser(screen.captureScreen()); })) << client->readLog();
    keepScreenshot("ClientRegisteredAccountLoggedIn");

    ASSERT_NO_FATAL_FAILURE(createGame(*client, "Red Fox"));
    // The client's log-in and then its server's, both as the new account.
    EXPECT_GE(master.getRecords("LoginAccepted").size(), 2u) << master.getOutput();
    EXPECT_TRUE(master.getRecords("LoginRefused").empty());
    stopClient(*client);
    expectNoSecretLogged(*client, secretsOf("Red Fox", "Kestrel42"));
}

TEST_F(ClientAccountTest, AChangedPasswordLogsInTheCreatedGameAndTheRestartedClientButTheOldOneNoLonger) {
    const std::string oldHash = master.addAccount("Sky Owl", "Kestrel42");
    const std::string newHash = nuvra::core::toString(shared::core::hashPassword("Sky Owl", "Falcon77"));
    startMaster();
    // The password saved by an earlier log-in, which Return uses.
    std::unique_ptr<ClientUnderTest> client =
        startClient("pSavePassword = 1\n",
                    withAccountFile("pAccountName = Sky Owl\npAccountPassword = " + oldHash + "\n"));
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(eventually([&] { return showsTheGameBrowser(screen.captureScreen()); })) << client->readLog();

    ASSERT_TRUE(client->click(MANAGE_ACCOUNT_X, MANAGE_ACCOUNT_Y));
    EXPECT_TRUE(eventually([&] {
        return showsTheAccountManagement(screen.captureScreen(), StatusColour::RED);
    })) << client->readLog();
    keepScreenshot("ClientAccountManagementForm");
    typeInto(*client, FORM_BOX_X, managementBoxY(0), "Kestrel42");
    typeInto(*client, FORM_BOX_X, managementBoxY(1), "Falcon77");
    typeInto(*client, FORM_BOX_X, managementBoxY(2), "Falcon77");
    EXPECT_TRUE(eventually([&] {
        return showsTheAccountManagement(screen.captureScreen(), StatusColour::GREEN);
    })) << client->readLog();
    keepScreenshot("ClientAccountManagementComplete");
    // The first Return ends the editing, the second sends the update.
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(client->pressKeys("Return"));
    EXPECT_TRUE(eventually([&] { return showsTheMessageBoxEdge(screen.captureScreen()); }))
        << client->readLog();
    keepScreenshot("ClientAccountUpdated");

    // Back in the browser, whose list comes with the profile: the connection is still up.
    ASSERT_TRUE(client->pressKeys("Return"));
    EXPECT_TRUE(eventually([&] { return showsTheGameBrowser(screen.captureScreen()); })) << client->readLog();
    EXPECT_TRUE(master.getRecords("ConnectionEnded").empty()) << master.getOutput();
    EXPECT_NO_THROW(AccountClient("Sky Owl", newHash));
    ASSERT_NO_FATAL_FAILURE(createGame(*client, "Sky Owl"));
    const std::vector<pid_t> servers = processesOf(client->getTree().path("Binaries/VeltraneServer"));
    ASSERT_EQ(servers.size(), 1u);
    const std::vector<std::string> environment = environmentOf(servers.front());
    EXPECT_NE(std::find(environment.begin(), environment.end(), "VELTRANE_ACCOUNT_PASSWORD=" + newHash),
              environment.end());
    stopClient(*client);
    const std::string accountFile = client->getTree().readFile(ACCOUNT_FILE);
    EXPECT_NE(accountFile.find("pAccountPassword = " + newHash + "\n"), std::string::npos) << accountFile;

    // Started again with what the first left: the saved password is the new one.
    std::unique_ptr<ClientUnderTest> restarted =
        startClient("pSavePassword = 1\n", withAccountFile(accountFile));
    const std::size_t logIns = master.getRecords("LoginAccepted").size();
    ASSERT_TRUE(restarted->pressKeys("Return"));
    ASSERT_TRUE(master.waitForRecords("LoginAccepted", logIns + 1, 60s)) << master.getOutput();
    EXPECT_TRUE(eventually([&] { return showsTheGameBrowser(screen.captureScreen()); }))
        << restarted->readLog();
    // Cancel leaves multiplayer; the old password typed on the log-in is refused.
    ASSERT_TRUE(restarted->pressKeys("Escape"));
    EXPECT_TRUE(eventually([&] {
        restarted->pressKeys("m");
        return eventually([&] { return showsTheLoginPanelAlone(screen.captureScreen()); }, 2s);
    }));
    typeInto(*restarted, LOGIN_BOX_X, LOGIN_PASSWORD_Y, "Kestrel42");
    ASSERT_TRUE(restarted->pressKeys("Return"));
    ASSERT_TRUE(master.waitForRecords("LoginRefused", 1, 60s)) << master.getOutput();
    EXPECT_TRUE(eventually([&] { return showsTheMessageBoxEdge(screen.captureScreen()); }))
        << restarted->readLog();
    stopClient(*restarted);

    std::vector<std::string> secrets = secretsOf("Sky Owl", "Kestrel42");
    for (const std::string& secret : secretsOf("Sky Owl", "Falcon77")) {
        secrets.push_back(secret);
    }
    expectNoSecretLogged(*client, secrets);
    expectNoSecretLogged(*restarted, secrets);
}

}  // namespace
}  // namespace veltrane::test
