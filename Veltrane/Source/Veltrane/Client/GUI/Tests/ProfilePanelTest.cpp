#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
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
    PlayerAccount read;
    reply >> read;
    return read;
}

// The master server's end of the client's connection 1, on a free loopback port.
class MasterServerPeer {
public:
    MasterServerPeer() {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("The master-server peer could not listen.");
        }
        port = ntohs(address.sin_port);
    }
    ~MasterServerPeer() {
        if (connection >= 0) {
            close(connection);
        }
        close(listener);
    }

    unsigned short getPort() const { return port; }
    bool accept() {
        pollfd entry{listener, POLLIN, 0};
        if (poll(&entry, 1, 20000) <= 0) {
            return false;
        }
        connection = ::accept(listener, nullptr, nullptr);
        return connection >= 0;
    }
    // The first bytes the client sent, as many as asked for unless the time runs out.
    std::string read(std::size_t count) {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{connection, POLLIN, 0};
            if (poll(&entry, 1, 50) > 0) {
                char buffer[256];
                const ssize_t got =
                    recv(connection, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
                if (got <= 0) {
                    break;
                }
                bytes.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return bytes;
    }

private:
    int listener = -1;
    int connection = -1;
    unsigned short port = 0;
};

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
        manageAccount.setShown(false, false);
        root->add(panel.get());
        panel->setPosition(Vector(720, 227));
        panel->setGameBrowserPanel(&gameBrowser);
        panel->setManageAccountPanel(&manageAccount);
    }
    void TearDown() override {
        root->setScreen(nullptr);
        panel.reset();
        MenuPanelTest::TearDown();
    }

    std::vector<std::string> profileLines() const { return linesOf(panel->getProfileLabel()->getText()); }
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
    for (const Case& step : {Case{24, 0}, Case{25, 1}, Case{74, 1}, Case{75, 2}, Case{149, 2}, Case{150, 3},
                             Case{249, 3}, Case{250, 4}}) {
        SCOPED_TRACE(step.victories);
        panel->setProfile(overTheWire(account(step.victories)));
        EXPECT_EQ(panel->getAvatarImage()->getTexture(), "tAvatar" + std::to_string(step.rank));
        const Text::Line& title = panel->getProfileLabel()->getText().getLines().front();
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
        strings.set("lProfileStatistics", "%1%|%2%|%3%|%4%");
        strings.set("lProfileStatisticsNote", "Note");
    }
};

TEST_F(ProfileStatisticsTest, TheTextHoldsTheTitleTheAccountNameTheStatisticsAndTheNote) {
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
    for (const Case& record : {Case{0, 0, "N/A"}, Case{1, 0, "15"}, Case{0, 1, "15"}}) {
        SCOPED_TRACE(std::to_string(record.victories) + " victories, " + std::to_string(record.defeats) +
                     " defeats");
        panel->setProfile(overTheWire(account(record.victories, record.defeats, 15, 1500)));
        EXPECT_EQ(profileLines().at(3), record.ranking + "|1500|" + std::to_string(record.victories) + "|" +
                                            std::to_string(record.defeats));
    }
}

TEST_F(ProfileStatisticsTest, AnAccountNameIsShownAsItIsSpelt) {
    Singleton<StringManager>::getInstance().set("pAccountName", "Back\\slash\\cz");
    panel->setProfile(overTheWire(account(3)));
    EXPECT_EQ(profileLines().at(1), "Back\\slash\\cz");
}

TEST_F(ProfilePanelTest, AchievementsWithAnIconFillTheListFromScratch) {
    panel->setProfile(overTheWire(account(3)));
    EXPECT_THAT(achievementRows(), IsEmpty());
    EXPECT_TRUE(panel->getNoAchievementsLabel()->isShown());

    addPlainTexture("tFirst", 32, 32, nuvra::video::test::YELLOW);
    Singleton<StringManager>::getInstance().set("lFirst", "\\cgFirst Victory");
    const PlayerAccount earned = overTheWire(account(3, 0, 0, 0, {"First", "Unknown"}));
    for (int reply = 0; reply < 2; ++reply) {
        panel->setProfile(earned);
        EXPECT_THAT(achievementRows(), ElementsAre("First Victory"));
        EXPECT_FALSE(panel->getNoAchievementsLabel()->isShown());
    }

    // None with an icon: an empty list, and no word of missing achievements.
    panel->setProfile(overTheWire(account(3, 0, 0, 0, {"Unknown"})));
    EXPECT_THAT(achievementRows(), IsEmpty());
    EXPECT_FALSE(panel->getNoAchievementsLabel()->isShown());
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
    const Vector icon = panel->getAchievementList()->getAbsolutePosition() + Vector(10, 10, 0, 0);
    EXPECT_EQ(frame.count(nuvra::video::test::YELLOW, static_cast<int>(icon.getX()),
                          static_cast<int>(icon.getY()), 10, 10),
              100);
    saveScreenshot("ProfilePanel");
}

TEST_F(ProfilePanelTest, EveryShowingAsksTheMasterServerForTheProfile) {
    MasterServerPeer master;
    auto& client = Singleton<nuvra::network::TCPClient>::getInstance();
    client.connect("127.0.0.1", master.getPort(), 1);
    ASSERT_TRUE(master.accept());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!client.isConnected(1) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(client.isConnected(1));

    const std::string request("\x0A\x00\x32\x00Sky Owl\x00", 12);
    open(*panel);
    EXPECT_EQ(master.read(12), request);
    panel->setShown(false, true);
    open(*panel);
    EXPECT_EQ(master.read(12), request);
}

TEST_F(ProfilePanelTest, ManagingTheAccountHidesTheBrowserAndHandsOverToTheAccountManagement) {
    open(*panel);
    const Vector centre = panel->getManageAccountButton()->getAbsolutePosition() +
                          panel->getManageAccountButton()->getSize() * 0.5f;
    pointAt(*root, static_cast<int>(centre.getX()), static_cast<int>(centre.getY()));
    click();
    EXPECT_FALSE(gameBrowser.isShown());
    EXPECT_TRUE(manageAccount.isShown());
    EXPECT_EQ(root->getScreen(), &manageAccount);
}

}  // namespace
}  // namespace veltrane::client::gui::test
