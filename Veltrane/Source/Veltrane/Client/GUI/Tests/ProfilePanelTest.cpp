/*
 * Feeds a profile panel account records and checks what it displays: the rank's avatar and title,
 * the statistics, the achievement rows and the hand-over to account management. Records come from
 * account() and pass through overTheWire(), so setProfile receives what survives being written to
 * a Packet and read back. The base fixture supplies root, to which the panel is added beside two
 * probes standing in for its neighbours. A derived fixture replaces the statistics strings by bare
 * placeholders, which lets lines be compared exactly. The test of the request works over a real
 * loopback connection instead of calling setProfile.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/List.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/FrameClient.h"
#include "Support/InstallationTree.h"
#include "Support/LoopbackListener.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/ProfilePanel.h"
#include "Veltrane/Client/GUI/Tests/MenuPanelTest.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::core::Vector;
using nuvra::gui::test::ComponentProbe;
using nuvra::video::Text;
using shared::core::PlayerAccount;
using testing::ElementsAre;
using testing::IsEmpty;

PlayerAccount account(unsigned short victories, unsigned short defeats = 0, unsigned int ranking = 0,
                      unsigned short rating = 0, std::vector<std::string> achievements = {}) {
    // No account name is set in the record: the name line of the panel follows the string
    // pAccountName, as AnAccountNameIsShownAsItIsSpelt shows by changing it.
    PlayerAccount record;
    record.accountID = 7;
    record.victories = victories;
    record.defeats = defeats;
    record.ranking = ranking;
    record.rating = rating;
    record.achievements = std::move(achievements);
    return record;
}

// The record as the master server's reply carries it, read back as the game browser reads it.
PlayerAccount overTheWire(const PlayerAccount& record) {
    nuvra::core::Packet reply;
    reply << record;
    // Starts from a fresh record, so a field the stream operators left out would come back with
    // its default and not with the value the test put in.
    PlayerAccount read;
    reply >> read;
    return read;
}

// The profile panel where the menu screen places it at 1024 x 768, with
// stand-ins for the game browser and the account management.
class ProfilePanelTest : public MenuPanelTest {
protected:
    void SetUp() override {
        MenuPanelTest::SetUp();
        panel = std::make_unique<ProfilePanel>();
        for (ComponentProbe* other : {&gameBrowser, &manageAccount}) {
            root->add(other);
        }
        // Starts hidden, so that finding it shown at the end of the hand-over test can only be the
        // work of the click.
        manageAccount.setShown(false, false);
        root->add(panel.get());
        panel->setPosition(Vector(720, 227));
        panel->setGameBrowserPanel(&gameBrowser);
        panel->setManageAccountPanel(&manageAccount);
    }
    void TearDown() override {
        // The order matters. The screen may still be the panel or the manageAccount probe, held as
        // a plain pointer, so root lets go of it before the panel is destroyed; the base fixture
        // comes last because root is needed until then.
        root->setScreen(nullptr);
        panel.reset();
        MenuPanelTest::TearDown();
    }

    std::vector<std::string> profileLines() const { return linesOf(panel->getProfileLabel()->getText()); }
    // Reads the rows by selecting them one after another, so although the method is const it
    // leaves the last row selected. A test that depends on the selection has to set it after
    // calling this. An empty list gives an empty vector.
    std::vector<std::string> achievementRows() const {
        std::vector<std::string> rows;
        nuvra::gui::List& list = *panel->getAchievementList();
        for (unsigned int item = 0; item < list.getItemCount(); ++item) {
            list.setSelectedItem(static_cast<int>(item), false);
            std::ostringstream text;
            text << list.getSelectedText();
            rows.push_back(text.str());
        }
        return rows;
    }

    // Both probes are declared before the panel and so are destroyed after it; the panel is handed
    // plain pointers to them.
    ComponentProbe gameBrowser{"GameBrowser", Vector(0, 0), Vector(10, 10)};
    ComponentProbe manageAccount{"ManageAccount", Vector(0, 0), Vector(10, 10)};
    std::unique_ptr<ProfilePanel> panel;
};

TEST_F(ProfilePanelTest, StartsWithTheFirstAvatarAndNoProfile) {
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(panel->getSize(), Vector(290, 375));
    EXPECT_EQ(panel->getTitle(), languageText("lProfile"));
    EXPECT_EQ(panel->getAvatarImage()->getTexture(), "tAvatar0");
    EXPECT_EQ(panel->getAvatarImage()->getPosition(), Vector(15, 40));
    // Wrapped to the label's width.
    std::string noProfile;
    // Joining the lines with single blanks undoes the wrapping, so the text can be compared whole;
    // the later check for more than one line proves that it was wrapped at all.
    for (const std::string& line : profileLines()) {
        noProfile += (noProfile.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(noProfile, languageText("lNoProfileInfo"));
    EXPECT_GT(profileLines().size(), 1u);
    EXPECT_EQ(panel->getAchievementList()->getItemCount(), 0u);
    EXPECT_TRUE(panel->getNoAchievementsLabel()->isShown());
    EXPECT_EQ(panel->getManageAccountButton()->getPosition(), Vector(100, 345));
    EXPECT_EQ(panel->getManageAccountButton()->getSize(), Vector(180, 20));
}

TEST_F(ProfilePanelTest, TheVictoriesGiveTheRankItsAvatarAndItsGreyTitle) {
    struct Case {
        unsigned short victories;
        unsigned int rank;
    };
    // The cases sit in pairs on both sides of a threshold. 24 victories still give rank 0 and 25
    // give rank 1; the next ranks begin at 75, 150 and 250, so a limit that is off by one fails on
    // one side.
    for (const Case& step : {Case{24, 0}, Case{25, 1}, Case{74, 1}, Case{75, 2}, Case{149, 2}, Case{150, 3},
                             Case{249, 3}, Case{250, 4}}) {
        SCOPED_TRACE(step.victories);
        panel->setProfile(overTheWire(account(step.victories)));
        EXPECT_EQ(panel->getAvatarImage()->getTexture(), "tAvatar" + std::to_string(step.rank));
        const Text::Line& title = panel->getProfileLabel()->getText().getLines().front();
        // A single fragment means that one colour covers the whole title. Stopping here also keeps
        // front() below from being called on an empty line.
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title.front().text, languageText("lAvatar" + std::to_string(step.rank)));
        EXPECT_EQ(title.front().getColor(), Color(0.5f, 0.5f, 0.5f, 1));
    }
}

// Statistics that show their four arguments as they are.
class ProfileStatisticsTest : public ProfilePanelTest {
protected:
    void SetUp() override {
        ProfilePanelTest::SetUp();
        auto& strings = Singleton<StringManager>::getInstance();
        // The bars separate the arguments: %1% is the ranking, %2% the rating, %3% the victories
        // and %4% the defeats. The panel already exists at this point, which does no harm because
        // the strings are looked up no earlier than setProfile.
        strings.set("lProfileStatistics", "%1%|%2%|%3%|%4%");
        strings.set("lProfileStatisticsNote", "Note");
    }
};

TEST_F(ProfileStatisticsTest, TheTextHoldsTheTitleTheAccountNameTheStatisticsAndTheNote) {
    // 30 victories lie between 25 and 74, hence the title of rank 1.
    panel->setProfile(overTheWire(account(30, 2, 15, 1500)));
    EXPECT_THAT(profileLines(),
                ElementsAre(languageText("lAvatar1"), "Sky Owl", "", "15|1500|30|2", "", "Note"));
}

TEST_F(ProfileStatisticsTest, TheRankingShowsOnceAGameHasBeenWonOrLost) {
    struct Case {
        unsigned short victories;
        unsigned short defeats;
        std::string ranking;
    };
    // The record holds ranking 15 in all three cases. Without a game it gives way to "N/A", while
    // a single victory or a single defeat is enough to show it; the rating of 1500 appears either
    // way.
    for (const Case& record : {Case{0, 0, "N/A"}, Case{1, 0, "15"}, Case{0, 1, "15"}}) {
        SCOPED_TRACE(std::to_string(record.victories) + " victories, " + std::to_string(record.defeats) +
                     " defeats");
        panel->setProfile(overTheWire(account(record.victories, record.defeats, 15, 1500)));
        EXPECT_EQ(profileLines().at(3), record.ranking + "|1500|" + std::to_string(record.victories) + "|" +
                                            std::to_string(record.defeats));
    }
}

TEST_F(ProfileStatisticsTest, AnAccountNameIsShownAsItIsSpelt) {
    // The name contains \cz, which has the shape of the \cg code in the achievement text below;
    // here the characters must stay visible.
    Singleton<StringManager>::getInstance().set("pAccountName", "Back\\slash\\cz");
    panel->setProfile(overTheWire(account(3)));
    EXPECT_EQ(profileLines().at(1), "Back\\slash\\cz");
}

TEST_F(ProfilePanelTest, AchievementsWithAnIconAndATextFillTheListFromScratch) {
    panel->setProfile(overTheWire(account(3)));
    EXPECT_THAT(achievementRows(), IsEmpty());
    EXPECT_TRUE(panel->getNoAchievementsLabel()->isShown());

    addPlainTexture("tFirst", 32, 32, nuvra::video::test::YELLOW);
    // The name "First" leads to the texture tFirst and the string lFirst. The leading \cg is
    // formatting, so the row reads just "First Victory".
    Singleton<StringManager>::getInstance().set("lFirst", "\\cgFirst Victory");
    const PlayerAccount earned = overTheWire(account(3, 0, 0, 0, {"First", "Unknown"}));
    // The same record arrives twice, and the second time must still leave one row: the list is
    // emptied before it is filled.
    for (int reply = 0; reply < 2; ++reply) {
        panel->setProfile(earned);
        EXPECT_THAT(achievementRows(), ElementsAre("First Victory"));
        EXPECT_FALSE(panel->getNoAchievementsLabel()->isShown());
    }

    // None with an icon: an empty list, and no word of missing achievements.
    panel->setProfile(overTheWire(account(3, 0, 0, 0, {"Unknown"})));
    EXPECT_THAT(achievementRows(), IsEmpty());
    EXPECT_FALSE(panel->getNoAchievementsLabel()->isShown());

    // An icon without its text, as the master server may name one, and no name at all.
    addPlainTexture("tVictory", 32, 32, nuvra::video::test::YELLOW);
    // "First" stands behind two entries that give no row, which shows that skipping an entry does
    // not end the pass. Its texture and string are still registered from above.
    panel->setProfile(overTheWire(account(3, 0, 0, 0, {"Victory", "", "First", "Nonexistent"})));
    EXPECT_THAT(achievementRows(), ElementsAre("First Victory"));
}

TEST_F(ProfilePanelTest, TheProfileAsAPlayerSeesIt) {
    addPlainTexture("tFirst", 32, 32, nuvra::video::test::YELLOW);
    Singleton<StringManager>::getInstance().set("lFirst", "First Victory");
    open(*panel);
    screenshot("ProfilePanelWaiting");
    panel->setProfile(overTheWire(account(80, 12, 1432, 1610, {"First"})));
    panel->getAchievementList()->setSelectedItem(-1, false);
    draw();
    // The rank's avatar fills its frame; the first achievement's icon is drawn in its row.
    const veltrane::test::ScreenImage frame = readPixels();
    // The icon is a plain yellow square of 32 x 32. The sample of 10 x 10 begins 10 pixels in from
    // the list's corner, well inside it, so all 10 * 10 = 100 pixels must be yellow.
    const Vector icon = panel->getAchievementList()->getAbsolutePosition() + Vector(10, 10, 0, 0);
    EXPECT_EQ(frame.count(nuvra::video::test::YELLOW, static_cast<int>(icon.getX()),
                          static_cast<int>(icon.getY()), 10, 10),
              100);
    saveScreenshot("ProfilePanel");
}

TEST_F(ProfilePanelTest, EveryShowingAsksTheMasterServerForTheProfile) {
    const std::uint16_t port = veltrane::test::findFreePort();
    veltrane::test::LoopbackListener masterServer(port);
    auto& client = Singleton<nuvra::network::TCPClient>::getInstance();
    client.connect("127.0.0.1", port, MASTER_SERVER_CONNECTION);
    std::unique_ptr<veltrane::test::FrameClient> master = masterServer.acceptFrames(std::chrono::seconds(20));
    ASSERT_NE(master, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The listener may have accepted before the client counts itself connected, so this polls
    // every 10 ms until it does or 20 seconds have passed.
    while (!client.isConnected(MASTER_SERVER_CONNECTION) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(client.isConnected(MASTER_SERVER_CONNECTION));

    for (int showing = 0; showing < 2; ++showing) {
        open(*panel);
        std::optional<veltrane::test::Frame> request = master->receive();
        ASSERT_TRUE(request);
        // The frame is rebuilt from its type and payload and compared byte for byte; the second
        // showing must send the same request again.
        EXPECT_EQ(veltrane::test::toHex(veltrane::test::frameOf(request->type, request->payload)),
                  "0A 00 32 00 53 6B 79 20 4F 77 6C 00");
        panel->setShown(false, true);
    }
}

TEST_F(ProfilePanelTest, ManagingTheAccountHidesTheBrowserAndHandsOverToTheAccountManagement) {
    open(*panel);
    // Half the button's size leads to its middle: for 180 x 20 that is 90 to the right and 10
    // down.
    const Vector centre = panel->getManageAccountButton()->getAbsolutePosition() +
                          panel->getManageAccountButton()->getSize() * 0.5f;
    // click() takes no position and acts where the pointer was left.
    pointAt(*root, static_cast<int>(centre.getX()), static_cast<int>(centre.getY()));
    click();
    EXPECT_FALSE(gameBrowser.isShown());
    EXPECT_TRUE(manageAccount.isShown());
    EXPECT_EQ(root->getScreen(), &manageAccount);
}

}  // namespace
}  // namespace veltrane::client::gui::test
