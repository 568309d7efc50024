#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ClientUnderTest.h"
#include "MasterStandIn.h"
#include "MenuPictures.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "WaveOutput.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

// Full screen at the screen's 1280 x 1024, with nothing to hear but the announcer.
const std::string SOUNDLESS = "aMusicVolume = 0\naEffectsVolume = 0\n";
const std::string ACCOUNT_FILE = "Config/Account.cfg";

// The log-in panel's top-left corner: centred in the screen, 30 below the middle.
constexpr int LOGIN_X = (1280 - 350) / 2;
// Adding 1 before halving rounds the odd gap up: (1024 - 225 + 1) / 2 = 400, plus 30 gives 430.
// Without it the division would give 399 and shift each row below by a pixel.
constexpr int LOGIN_Y = (1024 - 225 + 1) / 2 + 30;
// The form's controls stand on its right half, in rows 25 apart from its top.
constexpr int CONTROL_X = LOGIN_X + 10 + 165;
// With the panel at 465, 430 the controls start at x 640 and the rows at y 490, 515 and 540.
constexpr int NAME_ROW_Y = LOGIN_Y + 35 + 25;
constexpr int PASSWORD_ROW_Y = NAME_ROW_Y + 25;
constexpr int SAVE_PASSWORD_ROW_Y = PASSWORD_ROW_Y + 25;
// The middle of the register button.
constexpr int REGISTER_X = LOGIN_X + 85 + 90;
constexpr int REGISTER_Y = LOGIN_Y + 140 + 10;

// Taller than the log-in panel, the agreement reaches above it.
bool showsTheAgreement(const ScreenImage& picture) { return showsPanel(picture, AGREEMENT); }

// The stand-in master with the account "Sky Owl", password "Kestrel42", and a
// client on the log-in panel.
class ClientLoginTest : public ::testing::Test {
protected:
    // The account is added before the master starts, and its hash is kept to be compared with what
    // the client saves.
    void SetUp() override {
        storedHash = master.addAccount("Sky Owl", "Kestrel42");
        master.start();
        masterRunning = true;
    }
    // Runs after failed tests too, so the flag decides whether the master still has to be stopped.
    void TearDown() override {
        if (masterRunning) {
            master.stop();
        }
    }

    void stopMaster() {
        master.stop();
        masterRunning = false;
    }

    // Started, with Multiplayer chosen in the main menu.
    std::unique_ptr<ClientUnderTest> startOnTheLoginPanel() {
        auto client = std::make_unique<ClientUnderTest>(screen, ClientUnderTest::FULL_SCREEN + SOUNDLESS,
                                                        std::vector<std::string>{}, audio.getEnvironment());
        // ASSERT macros need a function returning void, so this helper uses EXPECT. After a failed
        // wait it goes on and still returns the client.
        EXPECT_TRUE(client->waitForLog("Complete.\n")) << client->readLog();
        EXPECT_TRUE(eventually([&] { return showsTheMainMenu(screen.captureScreen()); }))
            << client->readLog();
        // The key belongs to the main menu, so it is sent after the menu has been seen.
        EXPECT_TRUE(client->pressKeys("m"));
        EXPECT_TRUE(eventually([&] { return showsTheLoginPanel(screen.captureScreen()); }))
            << client->readLog();
        return client;
    }

    // Typed as a person types them, the save box ticked, Return not yet pressed.
    static void enterAccount(ClientUnderTest& client, const std::string& name, const std::string& password) {
        // Clicks land 10 below a row's top, here at 720, 500. A failed ASSERT leaves this helper
        // only; the calling test runs on.
        ASSERT_TRUE(client.click(CONTROL_X + 80, NAME_ROW_Y + 10));
        ASSERT_TRUE(client.typeText(name));
        ASSERT_TRUE(client.click(CONTROL_X + 10, SAVE_PASSWORD_ROW_Y + 10));
        // The password field is clicked last, after the save box, so that the typing goes there.
        ASSERT_TRUE(client.click(CONTROL_X + 80, PASSWORD_ROW_Y + 10));
        ASSERT_TRUE(client.typeText(password));
    }

    static std::string readAccountFile(const ClientUnderTest& client) {
        return client.getTree().readFile(ACCOUNT_FILE);
    }

    // Once the panel's fade has ended.
    void keepScreenshot(const std::string& name, const PanelPlace& shown) {
        waitForSettledPanel(screen, shown);
        screen.captureScreen().savePNG(screenshotPath(name));
    }

    // Declared first, the lock is taken before the master is built and released after the members
    // below are destroyed.
    TestLock masterPort{"master-port"};
    MasterStandIn master;
    bool masterRunning = false;
    std::string storedHash;
    // The client keeps running on this screen, and as a local of the test body it is destroyed
    // before the fixture's members.
    PrivateXServer screen;
    WaveOutput audio;
};

TEST_F(ClientLoginTest, ATypedAndSavedPasswordLogsInWelcomesTheCommanderAndShowsTheBrowser) {
    std::unique_ptr<ClientUnderTest> client = startOnTheLoginPanel();
    enterAccount(*client, "Sky Owl", "Kestrel42");
    keepScreenshot("ClientLoginPanelTyped", LOGIN_PANEL);
    // Silence up to here.
    std::optional<float> before;
    // No value means no measurement yet, which is different from silence. The wait must succeed
    // before the value is dereferenced below.
    ASSERT_TRUE(eventually([&] { return (before = audio.getLoudest(1)).has_value(); }));
    EXPECT_EQ(*before, 0.0f);

    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(master.waitForRecord("LoginAccepted", " accountID=1", 60s)) << client->readLog();
    EXPECT_TRUE(eventually([&] { return showsTheGameBrowser(screen.captureScreen()); })) << client->readLog();
    // Music and effects are at volume 0, so a peak above 0.01 is taken as the announcer's welcome.
    EXPECT_TRUE(eventually([&] {
        const std::optional<float> peak = audio.getLoudest(0);
        return peak && *peak > 0.01f;
    }));
    keepScreenshot("ClientLoginGameBrowser", GAME_BROWSER);
    EXPECT_TRUE(master.getRecords("LoginRefused").empty());

    // The files are read after the process has ended, so whatever it writes on its way out is
    // included.
    client->stop();
    ASSERT_EQ(client->wait(), 0) << client->readLog();
    const std::string account = readAccountFile(*client);
    EXPECT_NE(account.find("pAccountName = Sky Owl\n"), std::string::npos) << account;
    // The file must hold the hash the master stored, not the typed password.
    EXPECT_NE(account.find("pAccountPassword = " + storedHash + "\n"), std::string::npos) << account;
    // Compared for equality: one more permission bit, such as reading by the group, fails the
    // test.
    EXPECT_EQ(std::filesystem::status(client->getTree().path(ACCOUNT_FILE)).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(client->readSettings().find("pSavePassword = 1\n"), std::string::npos)
        << client->readSettings();
    // Neither the hash nor the typed password may appear in either log.
    for (const std::string& log : {client->readLog(), client->readErrorLog()}) {
        EXPECT_EQ(log.find(storedHash), std::string::npos) << log;
        EXPECT_EQ(log.find("Kestrel42"), std::string::npos) << log;
    }
}

TEST_F(ClientLoginTest, ARefusalAndAnUnreachableMasterLeadBackToTheLoginPanel) {
    std::unique_ptr<ClientUnderTest> client = startOnTheLoginPanel();
    // Another name gives another hash.
    enterAccount(*client, "sky owl", "Kestrel42");
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(master.waitForRecords("LoginRefused", 1, 60s)) << client->readLog();
    EXPECT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); })) << client->readLog();
    keepScreenshot("ClientLoginRefused", MESSAGE_BOX);
    EXPECT_TRUE(master.waitForRecords("ConnectionEnded", 1, 60s));
    EXPECT_TRUE(master.getRecords("LoginAccepted").empty());

    // OK closes the box; the log-in panel is back and its OK, by Return, active.
    ASSERT_TRUE(client->pressKeys("Return"));
    // Both conditions are checked on one picture, so they hold at the same moment.
    EXPECT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheLoginPanel(picture) && !showsTheMessageBox(picture);
    }));
    ASSERT_TRUE(client->pressKeys("Return"));
    // The count includes the first refusal, so two records show that the second attempt reached
    // the master as well.
    EXPECT_TRUE(master.waitForRecords("LoginRefused", 2, 60s)) << client->readLog();
    EXPECT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); })) << client->readLog();
    ASSERT_TRUE(client->pressKeys("Return"));
    // The box must be gone before the next Return, which is meant for the log-in panel and not for
    // the box.
    EXPECT_TRUE(eventually([&] { return !showsTheMessageBox(screen.captureScreen()); }));

    // Also clears the flag, so TearDown does not stop the master a second time. From here on the
    // message box is the sign of the failed attempt.
    stopMaster();
    ASSERT_TRUE(client->pressKeys("Return"));
    EXPECT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); })) << client->readLog();
    keepScreenshot("ClientLoginUnreachable", MESSAGE_BOX);
    ASSERT_TRUE(client->pressKeys("Return"));
    EXPECT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheLoginPanel(picture) && !showsTheMessageBox(picture);
    }));
    client->stop();
    EXPECT_EQ(client->wait(), 0) << client->readLog();
}

TEST_F(ClientLoginTest, EveryClickOnRegisterShowsTheAgreementAgain) {
    std::unique_ptr<ClientUnderTest> client = startOnTheLoginPanel();
    // The second pass shows that cancelling the agreement does not keep it from appearing again.
    for (int registration = 0; registration < 2; ++registration) {
        SCOPED_TRACE(registration);
        ASSERT_TRUE(client->click(REGISTER_X, REGISTER_Y));
        EXPECT_TRUE(eventually([&] { return showsTheAgreement(screen.captureScreen()); }))
            << client->readLog();
        if (registration == 0) {
            keepScreenshot("ClientLoginAgreement", AGREEMENT);
        }
        // Cancel leads back to the log-in panel.
        ASSERT_TRUE(client->pressKeys("Escape"));
        EXPECT_TRUE(eventually([&] {
            const ScreenImage picture = screen.captureScreen();
            return showsTheLoginPanel(picture) && !showsTheAgreement(picture);
        }));
    }
    EXPECT_TRUE(master.getRecords("LoginRefused").empty());
    client->stop();
    EXPECT_EQ(client->wait(), 0) << client->readLog();
}

}  // namespace
}  // namespace veltrane::test
