/*
 * Tests the list of players with their points, shares and handicap markers. The first tests fill
 * the world singleton through seat() and call refresh() on a panel of their own, which reads the
 * world anew each time. Another feeds the world screen raw frames from a held server connection,
 * and the last one plays in a real game, where a change has to come back from the server before it
 * shows. The rows are fixed and reused, so several checks are about what an earlier player may
 * leave behind in a row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/format.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FontManager.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/PlayersPanel.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldScreenFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Player;
using shared::world::World;
using veltrane::test::Pixel;

constexpr unsigned int LISTED_COMPUTER = 1;
constexpr unsigned int LISTED_SPECTATOR_STATE = 2;

World& listedWorld() { return Singleton<World>::getInstance(); }
WorldScreen& listedWorldScreen() { return Singleton<WorldScreen>::getInstance(); }

// The marker's expected width is measured in the font itself, so it follows the font and is not a
// fixed number.
float widthOfH() {
    return Singleton<nuvra::video::FontManager>::getInstance()
        .get(nuvra::video::Text::DEFAULT_FONT)
        .getWidth('H', 16);
}

std::vector<std::string> listedNames(const PlayersPanel& panel) {
    std::vector<std::string> names;
    // A hidden row is entered as "-" whatever text its label still holds, so the result has one
    // entry for each row and leftovers cannot pass for a player.
    for (unsigned int row = 0; row < panel.getRowCount(); ++row) {
        names.push_back(panel.getNameLabel(row)->isShown() ? words(panel.getNameLabel(row)->getText()) : "-");
    }
    return names;
}

Pixel pixelAtMiddle(const veltrane::test::ScreenImage& frame, const nuvra::gui::Component& component) {
    const Vector middle = component.getAbsolutePosition() + component.getSize() * 0.5f;
    const Vector& scale = Singleton<nuvra::video::Display>::getInstance().getVirtualScale();
    // Components are placed in virtual coordinates, while the frame holds real pixels. With a
    // scale of 1.25, for example, a middle at x 1000 is read at x 800.
    return frame.at(static_cast<int>(middle.getX() / scale.getX()),
                    static_cast<int>(middle.getY() / scale.getY()));
}

// The players panel of its own at the top right of the client's root, where
// the world screen places it, over a world the test fills.
class PlayersPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
        // Every slot is opened first, so that seat() can use any id from 0 to 7.
        for (unsigned int slot = 0; slot < 8; ++slot) {
            listedWorld().setSlot(slot, World::OPEN);
        }
        panel = std::make_unique<PlayersPanel>();
        root->add(panel.get());
        panel->setPosition(Vector(1280 - panel->getSize().getX() - 5, 45));
    }
    void TearDown() override {
        // The root holds a plain pointer to the panel, so the panel leaves it before it is
        // destroyed. The world is a singleton and is emptied only then, when no panel shows its
        // players any more.
        root->remove(panel.get());
        panel.reset();
        listedWorld().clear(false);
        listedWorld().setLocalPlayerID(-1);
        ClientGUIFixture::TearDown();
    }

    // Adds a player to the shared world. The reference may be used only until the player is
    // removed or the world is cleared.
    static Player& seat(unsigned int id, const std::string& name, float share = 0,
                        unsigned int handicap = 0) {
        Player* player = listedWorld().createPlayer(id, name, -1);
        EXPECT_NE(player, nullptr) << name;
        player->setShare(share);
        player->setHandicap(handicap);
        return *player;
    }

    std::unique_ptr<PlayersPanel> panel;
};

TEST_F(PlayersPanelTest, PlayersComeBeforeSpectatorsWithTheirShareAndTheHandicapMarker) {
    EXPECT_EQ(panel->getSize(), Vector(220, 165));
    EXPECT_EQ(panel->getRowCount(), 8u);
    panel->refresh();
    EXPECT_EQ(listedNames(*panel), std::vector<std::string>(8, "-"));

    // The players are seated out of order. The list has to sort them by id, 1, 4 and 6, and put
    // the spectator last although his id, 0, is the lowest.
    Player& watcher = seat(0, "Watcher");
    watcher.setState(LISTED_SPECTATOR_STATE, 0);
    Player& heron = seat(6, "Heron", 99.5f);
    Player& computer = seat(4, "7", 0.4f, 5);
    computer.setType(LISTED_COMPUTER);
    seat(1, "Sky Owl", 12.5f);
    panel->refresh();
    EXPECT_EQ(listedNames(*panel), (std::vector<std::string>{"Sky Owl", languageText("lAI7"), "Heron",
                                                             "Watcher", "-", "-", "-", "-"}));
    // Shares are rounded to whole percents, a half upwards: 12.5 becomes 13, 0.4 becomes 0 and
    // 99.5 becomes 100.
    EXPECT_EQ(words(panel->getShareLabel(0)->getText()), "13%");
    EXPECT_EQ(words(panel->getShareLabel(1)->getText()), "0%");
    EXPECT_EQ(words(panel->getShareLabel(2)->getText()), "100%");
    EXPECT_EQ(panel->getShareLabel(2)->getColor(), heron.getColor(false));
    for (unsigned int row = 4; row < 8; ++row) {
        EXPECT_FALSE(panel->getPointImage(row)->isShown()) << row;
        EXPECT_FALSE(panel->getShareLabel(row)->isShown()) << row;
        EXPECT_FALSE(panel->getHandicapLabel(row)->isShown()) << row;
    }

    // The spectator: his name only, grey, over the whole width.
    EXPECT_FALSE(panel->getPointImage(3)->isShown());
    EXPECT_FALSE(panel->getShareLabel(3)->isShown());
    EXPECT_FALSE(panel->getHandicapLabel(3)->isShown());
    EXPECT_EQ(panel->getNameLabel(3)->getColor(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(panel->getNameLabel(3)->getSize().getX(), 145);

    // Handicap 5 narrows the name by the marker, which ends where the share starts.
    const nuvra::gui::Label& marker = *panel->getHandicapLabel(1);
    // With an H of 10, for example, the marker is 14 wide and runs from 161 to 175, and the name
    // keeps 145 - 14 = 131.
    const float markerWidth = widthOfH() + 4;
    EXPECT_TRUE(marker.isShown());
    EXPECT_EQ(words(const_cast<nuvra::gui::Label&>(marker).getText()), "H");
    // A handicap counts in steps of ten percent, so 5 is shown as 50.
    EXPECT_EQ(words(marker.getHint()), (boost::format(languageText("lHandicapPercentage")) % 50).str());
    EXPECT_FLOAT_EQ(marker.getSize().getX(), markerWidth);
    EXPECT_FLOAT_EQ(marker.getPosition().getX() + marker.getSize().getX(), 175);
    EXPECT_FLOAT_EQ(panel->getNameLabel(1)->getSize().getX(), 145 - markerWidth);
    EXPECT_FALSE(panel->getHandicapLabel(0)->isShown());
    // Without a handicap the marker is not just hidden but has no width, and the name gets the
    // full 145.
    EXPECT_EQ(panel->getHandicapLabel(0)->getSize().getX(), 0);
    EXPECT_EQ(panel->getNameLabel(0)->getSize().getX(), 145);
    passes(5, 100);
    draw();
    saveScreenshot("PlayersPanel");

    // The handicapped player leaves: the rows close up and the last one goes.
    listedWorld().removePlayer(4);
    panel->refresh();
    EXPECT_EQ(listedNames(*panel),
              (std::vector<std::string>{"Sky Owl", "Heron", "Watcher", "-", "-", "-", "-", "-"}));
    // Row 1 belonged to the handicapped player and now shows Heron, so the refresh has to take
    // back both the marker and the narrowed name.
    EXPECT_FALSE(panel->getHandicapLabel(1)->isShown());
    EXPECT_EQ(panel->getNameLabel(1)->getSize().getX(), 145);
}

TEST_F(PlayersPanelTest, ThePointOfAPlayerWhoHasNotEndedTheTurnIsFadedButNotHisName) {
    Player& heron = seat(2, "Heron", 40);
    heron.setEmpire(1);
    panel->refresh();
    nuvra::gui::Image& point = *panel->getPointImage(0);
    // The fading is in the alpha of the point's colour. The name and the share keep the player's
    // full colour.
    EXPECT_FLOAT_EQ(point.getColor().getA(), heron.getColor(false).getA() * 0.33f);
    EXPECT_EQ(panel->getNameLabel(0)->getColor(), heron.getColor(false));
    EXPECT_EQ(panel->getShareLabel(0)->getColor(), heron.getColor(false));
    // The backdrop shines through the faded point, so its colour at that place is read first, with
    // the point hidden.
    point.setShown(false, true);
    passes(5, 100);
    draw();
    const Pixel behind = pixelAtMiddle(readPixels(), point);
    point.setShown(true, true);
    passes(5, 100);
    draw();
    const Pixel drawn = pixelAtMiddle(readPixels(), point);
    const Color color = heron.getColor(false);
    auto expected = [](float player, std::uint8_t background) {
        // Ordinary blending with an alpha of 0.33: a full channel, 1, over a background of 100
        // gives 84.15 + 67, about 151. The comparison allows 8 levels either way.
        return 0.33f * player * 255 + 0.67f * static_cast<float>(background);
    };
    EXPECT_NEAR(drawn.red, expected(color.getR(), behind.red), 8);
    EXPECT_NEAR(drawn.green, expected(color.getG(), behind.green), 8);
    EXPECT_NEAR(drawn.blue, expected(color.getB(), behind.blue), 8);

    heron.setReady(true);
    panel->refresh();
    EXPECT_FLOAT_EQ(point.getColor().getA(), 1);
}

TEST_F(PlayersPanelTest, AMissingHandicapTextFailsTheRefreshAfterTheRowsBeforeIt) {
    seat(0, "Sky Owl", 60);
    seat(3, "Heron", 40, 2);
    // Only a row with a handicap needs this text, so the refresh gets through Sky Owl's row and
    // fails at Heron's.
    Singleton<nuvra::core::StringManager>::getInstance().remove("lHandicapPercentage");
    EXPECT_NE(
        failureOf([this] { panel->refresh(); }).find(": Error: \"lHandicapPercentage\" does not exist."),
        std::string::npos);
    EXPECT_EQ(countLogLines(": Error: \"lHandicapPercentage\" does not exist."), 1);
    // The failure does not undo the finished row: it stays shown with its name and share.
    EXPECT_TRUE(panel->getNameLabel(0)->isShown());
    EXPECT_EQ(words(panel->getNameLabel(0)->getText()), "Sky Owl");
    EXPECT_EQ(words(panel->getShareLabel(0)->getText()), "60%");
}

TEST_F(PlayersPanelTest, AComputerPlayerTheTableCannotNameIsShownByHisNumberAndTheGameGoesOn) {
    HeldConnection server(GAME_SERVER_CONNECTION);
    ASSERT_TRUE(server.peer);
    // The root polls its screen, so the world screen has to be set for the frames to be read at
    // all.
    root->setScreen(&listedWorldScreen());
    WorldScreen::setLocalPlayerID(0);
    using veltrane::test::bytesOf;
    using veltrane::test::frameOf;
    using veltrane::test::text;
    // Sky Owl, and a computer player "99" with a tenth of the settlements.
    const std::string players = bytesOf({0, 0}) + text("Sky Owl") + bytesOf({0, 2, 2, 0, 0, 90, 0}) +
                                bytesOf({3, 1}) + text("99") + bytesOf({0, 4, 1, 0, 0, 10, 0});
    // The turn is sent behind the players on the same connection. Once the world has turn 7, the
    // players have been taken in as well, and waiting for the turn is enough.
    server.peer->sendRaw(frameOf(24, players) + frameOf(45, veltrane::test::u32(7)));
    ASSERT_TRUE(communicateUntil([] { return listedWorld().getTurn() == 7; }));
    ASSERT_NE(listedWorld().getPlayer(3), nullptr);
    listedWorldScreen().getAlliancesPanel()->refresh();
    listedWorldScreen().getPlayersPanel()->refresh();
    // The same player is in row 0 here but in row 1 of the players panel, because the alliances
    // leave out the local player.
    EXPECT_EQ(words(listedWorldScreen().getAlliancesPanel()->getNameLabel(0)->getText()), "99");
    EXPECT_EQ(words(listedWorldScreen().getPlayersPanel()->getNameLabel(1)->getText()), "99");
    // Warned about once, however often the name is shown.
    EXPECT_EQ(countLogLines(": Warning: \"lAI99\" does not exist."), 1);
}

// The world screen's players panel in the game of Sky Owl, a computer player and Heron.
class PlayersPanelGameTest : public WorldScreenFixture {};

TEST_F(PlayersPanelGameTest, HeronsPointIsFadedUntilHisReadyReachesTheWorld) {
    // Waits for a refresh as well as for the first turn, since the panel's rows are filled only by
    // a refresh.
    ASSERT_TRUE(playUntil([] {
        return listedWorld().getTurn() == 1 && worldScreen().getRefreshCount() >= 1;
    })) << readServerLog();
    PlayersPanel& panel = *worldScreen().getPlayersPanel();
    const Player* heronPlayer = listedWorld().getPlayer(static_cast<unsigned int>(heronID));
    ASSERT_NE(heronPlayer, nullptr);
    std::vector<std::string> expected;
    // The world's list has a null entry for an empty slot. The others are taken in slot order, the
    // order in which the panel lists players.
    for (const Player* player : listedWorld().getPlayers()) {
        if (player != nullptr) {
            expected.push_back(player->getName(true));
        }
    }
    ASSERT_EQ(expected.size(), 3u);
    expected.resize(8, "-");
    EXPECT_EQ(listedNames(panel), expected);
    // If Heron were missing, the index would be 8, the size of the list. The assertion below stops
    // the test before that is used as a row.
    const unsigned int heronRow =
        static_cast<unsigned int>(std::find(expected.begin(), expected.end(), "Heron") - expected.begin());
    ASSERT_LT(heronRow, 3u);
    EXPECT_FALSE(heronPlayer->isReady());
    EXPECT_FLOAT_EQ(panel.getPointImage(heronRow)->getColor().getA(), 0.33f);
    panel.setPosition(Vector(1280 - panel.getSize().getX() - 5, 45));
    // This alpha is the component's fade, apart from the alpha of its colour that marks who is
    // ready. The picture waits until the panel has fully appeared.
    ASSERT_TRUE(playUntil([&panel] { return panel.getPointImage(0)->getAlpha() == 1; }));
    draw();
    saveScreenshot("PlayersPanelInGame");

    heron->send(veltrane::test::READY);
    // Heron is a client of his own: his message goes to the server, and this client's world learns
    // of it only from the server's answer.
    ASSERT_TRUE(playUntil([heronPlayer] { return heronPlayer->isReady(); })) << readServerLog();
    // What the world screen does on the ReadyChanged that follows the Players.
    panel.refresh();
    EXPECT_FLOAT_EQ(panel.getPointImage(heronRow)->getColor().getA(), 1);
}

}  // namespace
}  // namespace veltrane::client::gui::test
