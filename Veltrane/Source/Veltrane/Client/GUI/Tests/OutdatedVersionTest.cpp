/*
 * Tests what the client does once it is found to be outdated: it drops both server connections and
 * the cached checksums, marks the version and explains itself in the message box. The handler gets
 * the panel that was at work, and OK on the box returns to it. The test runs the handler twice,
 * the second time with nothing left to close or delete.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ClientGUIFixture.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/InstallationTree.h"
#include "Support/LoopbackListener.h"
#include "Veltrane/Client/GUI/OutdatedVersion.h"
#include "Veltrane/Shared/Core/Version.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using std::chrono::seconds;

class OutdatedVersionTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        showMenus();
    }
    // The box the handler leaves open, and OK on it.
    void expectExplainedAndClose() {
        MessagePanel& box = *menus().getMessagePanel();
        ASSERT_TRUE(box.isShown());
        EXPECT_EQ(words(box.getTitle()), "Master Server");
        EXPECT_EQ(words(box.getTextLabel()->getText()),
                  "Your version of the game is outdated. Please update.");
        // Until OK is pressed nothing else is shown or polled. Afterwards the panel passed to the
        // handler has both back.
        EXPECT_FALSE(menus().getMainMenuPanel()->isShown());
        EXPECT_FALSE(menus().getWaitContainer()->isShown());
        EXPECT_EQ(root->getScreen(), nullptr);
        box.getOKButton()->send("Clicked");
        EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
        EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
    }
};

TEST_F(OutdatedVersionTest, ClosesBothServersDropsTheChecksumsAndExplainsItBeforeTheMainMenu) {
    writeFile("Logs/Checksums.cache", "stale");
    // Connection 1 is the master server and connection 0 the game server. The test holds the far
    // end of each.
    HeldConnection master(1);
    HeldConnection game(0);
    ASSERT_NE(master.peer, nullptr);
    ASSERT_NE(game.peer, nullptr);
    menus().getWaitContainer()->setShown(true, false);
    MainMenuPanel* sender = menus().getMainMenuPanel();
    root->setScreen(sender);

    handleOutdatedVersion(sender);
    // Asking the far end proves that the connection was really closed, not just forgotten by the
    // client.
    EXPECT_TRUE(master.peer->waitForEnd(seconds(20)));
    EXPECT_TRUE(game.peer->waitForEnd(seconds(20)));
    EXPECT_FALSE(std::filesystem::exists(path("Logs/Checksums.cache")));
    EXPECT_TRUE(Singleton<shared::core::Version>::getInstance().isOutdated());
    expectExplainedAndClose();

    // Again, with nothing left to close or remove.
    handleOutdatedVersion(sender);
    expectExplainedAndClose();
    EXPECT_TRUE(Singleton<shared::core::Version>::getInstance().isOutdated());
    // A missing file and connections that are already closed must not be logged as errors.
    EXPECT_EQ(countLogLines("Error"), 0);
}

}  // namespace
}  // namespace veltrane::client::gui::test
