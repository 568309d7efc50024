/*
 * Plays a real game against a server as a spectator and compares what the map and statistics
 * panels show with the client's own World. SetUp goes through the lobby up to the first turn,
 * waiting after each request until the World reflects the change, because the next step builds on
 * it. The test then ends turns until a settlement has an owner, checks the map's squares both as
 * widgets and as pixels, and opens the statistics panel after that, so that it cannot hide the
 * map. Helpers work out the expected cell lines and find centres crossed by the camera outline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ContextMenuEntries.h"
#include "MenuPanelTest.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/Network/TCPClient.h"
#include "RealGameServerFixture.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MapPanel.h"
#include "Veltrane/Client/GUI/StatisticsPanel.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Player;
using shared::world::Territory;
using shared::world::World;
using namespace std::chrono_literals;

World& watchedWorld() { return Singleton<World>::getInstance(); }
WorldScreen& watchingScreen() { return Singleton<WorldScreen>::getInstance(); }

// The counts' cell as the panel must write it.
std::vector<std::string> watchedCountLines(const std::vector<unsigned int>& counts, const std::string& stem) {
    // The index is the type number, and types with a zero count are left out. With counts {0, 1,
    // 3} and stem "lUnit" the lines are "1 " plus the text of lUnit1NC and "3 " plus the text of
    // lUnit2NCPl. Counts that are empty or all zero give the single line "---".
    std::vector<std::string> lines;
    for (unsigned int type = 0; type < counts.size(); ++type) {
        if (counts[type] > 0) {
            lines.push_back(
                nuvra::core::toString(counts[type]) + " " +
                languageText(stem + nuvra::core::toString(type) + (counts[type] == 1 ? "NC" : "NCPl")));
        }
    }
    return lines.empty() ? std::vector<std::string>{"---"} : lines;
}

// Within two pixels of an edge of the outline, given as (x, y) pairs on the map.
bool onOutline(const std::vector<float>& outline, const Vector& point) {
    // Steps over whole pairs, and an empty outline falls through to false. The modulo closes the
    // shape: with eight floats, corner 6 is joined to corner 0.
    for (std::size_t corner = 0; corner + 1 < outline.size(); corner += 2) {
        const std::size_t next = (corner + 2) % outline.size();
        const Vector from(outline[corner], outline[corner + 1]);
        const Vector edge = Vector(outline[next], outline[next + 1]) - from;
        // The product of a vector with itself is the squared length, which is the divisor the
        // projection below needs.
        const float length = edge * edge;
        // Clamping keeps the nearest point on the edge itself, not on its endless line, and an
        // edge of no length avoids a division by zero. For an edge from (0,0) to (10,0) and the
        // point (4,1), along is 40 / 100 = 0.4, the nearest point is (4,0) and the distance 1
        // counts as on the outline.
        const float along = length > 0 ? std::clamp((point - from) * edge / length, 0.0f, 1.0f) : 0;
        const Vector off = point - (from + edge * along);
        if (std::hypot(off.getX(), off.getY()) <= 2) {
            return true;
        }
    }
    return false;
}

// The client hosts the game in its lobby, makes a second slot a computer
// player, takes a spectator slot and watches the computer players' game.
class MapAndStatisticsGameTest : public RealGameServerFixture {
protected:
    void SetUp() override {
        RealGameServerFixture::SetUp();
        // A failed ASSERT in a called function returns from that function alone, so SetUp has to
        // look for the failure itself before it goes on.
        ASSERT_FALSE(HasFatalFailure());
        join();
        ASSERT_FALSE(HasFatalFailure());
        chooseSlotType(2, World::COMPUTER);
        ASSERT_TRUE(communicateUntil([] {
            // The id is negative while no player sits in the slot, so it is tested before the cast
            // to unsigned.
            const int id = watchedWorld().getPlayerIDBySlot(2);
            return id >= 0 && watchedWorld().getPlayer(static_cast<unsigned int>(id))->isComputer();
        })) << readServerLog();
        // The slot must already be a spectator slot in the World before the click below asks for
        // the seat.
        chooseSlotType(3, World::SPECTATOR);
        ASSERT_TRUE(communicateUntil([] { return watchedWorld().getSlot(3) == World::SPECTATOR; }));
        lobby().getSlotButton(3)->send("Clicked");
        ASSERT_TRUE(communicateUntil([] { return watchedWorld().getLocalPlayer()->getSlot() == 3; }))
            << readServerLog();
        // Ready comes after the seat has changed, so that the game starts with the local player as
        // a spectator.
        lobby().getReadyButton()->send("Clicked");
        // The server counts five seconds down, then the first turn's batch ends in a refresh.
        ASSERT_TRUE(loopUntil(
            [] { return watchingScreen().isShown() && watchingScreen().getRefreshCount() > 0; }, 60s))
            << readServerLog();
        ASSERT_TRUE(WorldScreen::getLocalPlayer()->isSpectator());
        // The curtain lifts off the world.
        passes(20, 100);
    }

    // Settlements without an owner do not count, since the map would show them in plain white and
    // prove nothing about holders' colours.
    static bool anySettlementHeld() {
        for (const Territory* territory : watchedWorld().getTerritories()) {
            if (territory->getSettlement() > 0 && territory->getOwner() != nullptr) {
                return true;
            }
        }
        return false;
    }

    // The menu entry is found by the type's number written as text, so the right press that opens
    // the menu has to come first.
    static void chooseSlotType(unsigned int row, unsigned int type) {
        lobby().getSlotButton(row)->send("RightPressed");
        pressContextMenuEntry(lobby().getGUI().getContextMenu(), nuvra::core::toString(type));
    }
};

TEST_F(MapAndStatisticsGameTest,
       ASpectatorSeesEverySettlementInItsHoldersColourAndEveryComputerPlayersFigures) {
    // The spectator's Ready ends each turn, until the computer players hold a settlement.
    for (int turns = 0; turns < 12 && !anySettlementHeld(); ++turns) {
        // Taken before Ready is sent, so that the wait below cannot mistake the current turn for
        // the next one.
        const unsigned int turn = watchedWorld().getTurn();
        Singleton<nuvra::network::TCPClient>::getInstance().sendMessage(
            shared::core::MessageType::Ready, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
        ASSERT_TRUE(loopUntil(
            [turn] { return watchedWorld().getTurn() > turn && watchingScreen().getRefreshCount() > 0; },
            60s))
            << readServerLog();
    }
    // The loop also ends after twelve turns without success, which has to fail here.
    ASSERT_TRUE(anySettlementHeld());
    passes(5, 100);

    MapPanel& map = *watchingScreen().getMapPanel();
    // Collected in the order of the World's territories, because the panel's images are matched to
    // them by index below.
    std::vector<const Territory*> settlements;
    for (const Territory* territory : watchedWorld().getTerritories()) {
        if (territory->getSettlement() > 0) {
            settlements.push_back(territory);
        }
    }
    ASSERT_FALSE(settlements.empty());
    ASSERT_EQ(map.getPointImages().size(), settlements.size());
    map.bringToFront();
    root->dispatchMessages();
    draw();
    const veltrane::test::ScreenImage frame = readPixels();
    // The squares' positions are relative to the map field, while the frame is in window pixels,
    // so this origin is added to each centre.
    const Vector mapOrigin = map.getMapField()->getAbsolutePosition();
    int checkedPixels = 0;
    for (std::size_t i = 0; i < settlements.size(); ++i) {
        const Player* holder = settlements[i]->getOwner();
        const Color color = holder == nullptr ? Color::White : holder->getColor(false);
        nuvra::gui::Image& point = *map.getPointImages()[i];
        EXPECT_EQ(point.getColor(), color) << i;
        const Vector centre = point.getPosition() + point.getSize() / 2;
        // A later square drawn over this one's centre hides it.
        bool covered = false;
        for (std::size_t later = i + 1; later < settlements.size(); ++later) {
            const nuvra::gui::Image& over = *map.getPointImages()[later];
            const Vector offset = centre - over.getPosition();
            // The one-pixel margin also counts centres just beside the later square as covered. A
            // 6 by 6 square at (100,50) covers centres from x 99 to 107 and y 49 to 57.
            covered = covered || (offset.getX() >= -1 && offset.getY() >= -1 &&
                                  offset.getX() <= over.getSize().getX() + 1 &&
                                  offset.getY() <= over.getSize().getY() + 1);
        }
        if (covered) {
            continue;
        }
        const veltrane::test::Pixel seen = frame.at(static_cast<int>(mapOrigin.getX() + centre.getX()),
                                                    static_cast<int>(mapOrigin.getY() + centre.getY()));
        // Allows two steps of rounding either way: a value of 0.5 becomes 128, and 126 to 130
        // pass.
        auto near = [](std::uint8_t channel, float value) {
            return std::abs(static_cast<int>(channel) - static_cast<int>(std::lround(value * 255))) <= 2;
        };
        // Where the camera's smoothed white outline crosses a square, it blends into the square's colour.
        auto blended = [](std::uint8_t channel, float value) {
            // Blending with white can only brighten a channel, so there is a lower limit and no
            // upper one.
            return static_cast<int>(channel) >= static_cast<int>(std::lround(value * 255)) - 2;
        };
        // The looser test applies only where the centre lies near the outline; elsewhere the
        // colour must match in both directions.
        const bool outline = onOutline(map.getOutlineVertices(), centre) && blended(seen.red, color.getR()) &&
                             blended(seen.green, color.getG()) && blended(seen.blue, color.getB());
        EXPECT_TRUE(outline || (near(seen.red, color.getR()) && near(seen.green, color.getG()) &&
                                near(seen.blue, color.getB())))
            << "settlement " << i << " at " << centre.getX() << "," << centre.getY() << " shows "
            << int(seen.red) << "," << int(seen.green) << "," << int(seen.blue);
        ++checkedPixels;
    }
    // Covered squares are skipped, so without this the pixel check could pass having looked at
    // nothing.
    EXPECT_GT(checkedPixels, 0);
    saveScreenshot("MapPanelInGame");

    // Opened as its button opens it.
    StatisticsPanel& statistics = *watchingScreen().getStatisticsPanel();
    statistics.setShown(true, true);
    statistics.bringToFront();
    root->dispatchMessages();
    passes(5, 100);
    // The player list can hold null entries, and spectators have no row. The order kept here is
    // the order of the panel's rows.
    std::vector<Player*> playing;
    for (Player* player : watchedWorld().getPlayers()) {
        if (player != nullptr && !player->isSpectator()) {
            playing.push_back(player);
        }
    }
    ASSERT_GE(playing.size(), 2u);
    // Goes through the unused rows too: with two players, rows 0 and 1 must be shown and the
    // others hidden.
    for (unsigned int row = 0; row < StatisticsPanel::ROWS; ++row) {
        SCOPED_TRACE(row);
        const std::vector<nuvra::gui::Label*> cells = statistics.getRowCells(row);
        EXPECT_EQ(statistics.getRowSurface(row)->isShown(), row < playing.size());
        if (row >= playing.size()) {
            continue;
        }
        Player& player = *playing[row];
        // The one human took the spectator slot and was filtered out above, so whoever is left is
        // a computer player.
        EXPECT_TRUE(player.isComputer());
        EXPECT_EQ(linesOf(cells[0]->getText()), std::vector<std::string>{player.getName(true)});
        EXPECT_EQ(linesOf(cells[1]->getText()), watchedCountLines(player.getReceivedUnits(), "lUnit"));
        EXPECT_EQ(linesOf(cells[2]->getText()), watchedCountLines(player.getLostUnits(), "lUnit"));
        EXPECT_EQ(linesOf(cells[3]->getText()), watchedCountLines(player.getUsedOperations(), "lOperation"));
        // The share is rounded to the nearest whole number, not cut off: 33.6 reads "34%".
        EXPECT_EQ(linesOf(cells[4]->getText()),
                  std::vector<std::string>{
                      nuvra::core::toString(static_cast<int>(std::lround(player.getTotalShare()))) + "%"});
    }
    for (const nuvra::gui::Label* header : statistics.getHeaders()) {
        EXPECT_EQ(header->getColor(), Color::White);
    }
    EXPECT_FALSE(statistics.getNoStatisticsLabel()->isShown());
    draw();
    saveScreenshot("StatisticsPanelInGame");
}

}  // namespace
}  // namespace veltrane::client::gui::test
