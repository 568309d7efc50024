/*
 * Runs a statistics panel against the shared world and checks its title, picture and table after
 * changes to player states, counts and the local player. The fixture fills the world and builds a
 * fresh panel for every test; a test then alters the world, calls refresh() and compares what the
 * widgets hold. One helper goes further and compares drawn pixels with the picture files. World,
 * curtain and string table are singletons, so the fixture has to set up and clear the world around
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "MenuPanelTest.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/Video/Tests/Support/DecodedImage.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/StatisticsPanel.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::gui::Label;
using shared::world::Player;
using shared::world::World;

World& statisticsTestWorld() { return Singleton<World>::getInstance(); }

// A game of the world: players 0, 1 and 4 play, 3 is a computer player, 6 watches.
class StatisticsPanelTest : public ClientGUIFixture {
protected:
    // The root must exist before anything is removed from or added to it. With the curtain and the
    // menus taken out, neither can cover the spot shownPicture() reads or catch a click meant for
    // the panel.
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
        root->remove(&Singleton<CurtainScreen>::getInstance());
        root->remove(&menus());
        for (unsigned int slot = 0; slot < 8; ++slot) {
            statisticsTestWorld().setSlot(slot, World::OPEN);
        }
        // The players are created out of order on purpose: the tests expect rows 0, 1, 3, 4, so a
        // table that merely followed the order of creation would start with 4 and fail.
        for (const auto& [id, name] : std::vector<std::pair<unsigned int, std::string>>{
                 {4, "Sky Owl"}, {0, "Heron"}, {6, "Kestrel"}, {3, "3"}, {1, "Plover"}}) {
            statisticsTestWorld().createPlayer(id, name, -1);
        }
        player(3).setType(1);
        player(6).setState(2, 0);
        statisticsTestWorld().setLocalPlayerID(4);
        panel = std::make_unique<StatisticsPanel>();
        root->add(panel.get());
        panel->center();
        root->dispatchMessages();
    }
    // The panel is destroyed first, while the world and the root it was added to still exist.
    // Clearing the world and resetting the local player keeps this game from leaking into the next
    // test through the singleton.
    void TearDown() override {
        panel.reset();
        statisticsTestWorld().clear(false);
        statisticsTestWorld().setLocalPlayerID(-1);
        ClientGUIFixture::TearDown();
    }

    // The pointer is dereferenced unchecked, so the id must belong to a player that exists; after
    // removePlayer(4), for example, player(4) may not be called.
    static Player& player(unsigned int id) { return *statisticsTestWorld().getPlayer(id); }

    // Rows shown and the table's state, as the panel shows them.
    void expectEmptyTable() const {
        // All rows are walked, not just those of the players, so a leftover row from an earlier
        // refresh is caught too. Grey headers and the visible notice belong to the same state and
        // have to change together with the rows.
        for (unsigned int row = 0; row < StatisticsPanel::ROWS; ++row) {
            EXPECT_FALSE(panel->getRowSurface(row)->isShown()) << row;
            for (const Label* cell : panel->getRowCells(row)) {
                EXPECT_FALSE(cell->isShown()) << row;
            }
        }
        for (const Label* header : panel->getHeaders()) {
            EXPECT_EQ(header->getColor(), Color(0.33f, 0.33f, 0.33f, 1));
        }
        EXPECT_TRUE(panel->getNoStatisticsLabel()->isShown());
    }
    // The rows hold those players in this order, the rest hidden.
    void expectRows(const std::vector<unsigned int>& ids) const {
        for (unsigned int row = 0; row < StatisticsPanel::ROWS; ++row) {
            const bool filled = row < ids.size();
            EXPECT_EQ(panel->getRowSurface(row)->isShown(), filled) << row;
            for (const Label* cell : panel->getRowCells(row)) {
                EXPECT_EQ(cell->isShown(), filled) << row;
            }
            if (filled) {
                EXPECT_EQ(linesOf(panel->getRowCells(row)[0]->getText()),
                          std::vector<std::string>{player(ids[row]).getName(true)})
                    << row;
            }
        }
        for (const Label* header : panel->getHeaders()) {
            EXPECT_EQ(header->getColor(), Color::White);
        }
        EXPECT_FALSE(panel->getNoStatisticsLabel()->isShown());
    }
    // Checks the values set on the widgets without drawing; shownPicture() covers what reaches the
    // screen.
    void expectOutcome(const std::string& titleKey, const std::string& picture) const {
        EXPECT_EQ(words(panel->getTitle()), languageText(titleKey));
        EXPECT_EQ(panel->getPicture()->getTexture(), picture);
    }
    // Which of the three pictures the drawn panel shows, told by the decoded
    // files at a spot of the ground that no row covers.
    std::string shownPicture() {
        draw();
        const veltrane::test::ScreenImage frame = readPixels();
        const nuvra::core::Vector spot =
            panel->getPicture()->getAbsolutePosition() + nuvra::core::Vector(40, 330);
        const veltrane::test::Pixel seen =
            frame.at(static_cast<int>(spot.getX()), static_cast<int>(spot.getY()));
        std::string closest;
        int closestDistance = 0;
        for (const std::string name : {"War", "Victory", "Defeat"}) {
            const nuvra::video::test::DecodedImage file =
                nuvra::video::test::decode(veltrane::test::sourcePath("Data/Textures/" + name + ".png"));
            // The spot is given in a picture of 512 by 350 and scaled to the size of the file: one
            // of 1024 by 700 would be read at (80, 660).
            const veltrane::test::Pixel texel = file.at(40 * file.width / 512, 330 * file.height / 350);
            // The distance is the sum of the red, green and blue differences; (100, 50, 20)
            // against (90, 55, 20) gives 15.
            const int distance = std::abs(seen.red - texel.red) + std::abs(seen.green - texel.green) +
                                 std::abs(seen.blue - texel.blue);
            // The empty name lets the first file in whatever its distance, since closestDistance
            // starts at 0 and nothing could be below that.
            if (closest.empty() || distance < closestDistance) {
                closest = "t" + name;
                closestDistance = distance;
            }
        }
        EXPECT_LT(closestDistance, 30) << closest;
        return closest;
    }

    // Owned here; the root is handed a plain pointer.
    std::unique_ptr<StatisticsPanel> panel;
};

// The first argument of setState() is 0 for playing, 1 for defeated, 2 for watching and 3 for
// victorious. A change in the world is followed by refresh() before the panel is checked again.
TEST_F(StatisticsPanelTest, TheTableWaitsForTheGameToBeDecidedUnlessThePlayerWatches) {
    // As built: the cells stand empty, the bars and the rows' players wait for a refresh.
    expectOutcome("lStatistics", "tWar");
    for (unsigned int row = 0; row < StatisticsPanel::ROWS; ++row) {
        EXPECT_FALSE(panel->getRowSurface(row)->isShown()) << row;
        for (Label* cell : panel->getRowCells(row)) {
            EXPECT_TRUE(cell->getText().getLines().empty()) << row;
        }
    }
    EXPECT_TRUE(panel->getNoStatisticsLabel()->isShown());

    panel->refresh();
    expectOutcome("lStatistics", "tWar");
    expectEmptyTable();
    EXPECT_EQ(shownPicture(), "tWar");
    saveScreenshot("StatisticsPanelRunningGame");

    // Defeated while the others play on: the outcome shows, the table stays empty.
    player(4).setState(1, 3);
    panel->refresh();
    expectOutcome("lPlayerDefeated0", "tDefeat");
    expectEmptyTable();
    EXPECT_EQ(shownPicture(), "tDefeat");

    // Every player defeated and nobody victorious: the game is decided.
    for (unsigned int id : {0u, 1u, 3u}) {
        player(id).setState(1, 4);
    }
    panel->refresh();
    expectOutcome("lPlayerDefeated0", "tDefeat");
    expectRows({0, 1, 3, 4});

    player(4).setState(3, 5);
    panel->refresh();
    expectOutcome("lPlayerVictorious0", "tVictory");
    expectRows({0, 1, 3, 4});
    EXPECT_EQ(shownPicture(), "tVictory");
    saveScreenshot("StatisticsPanelVictory");

    // A spectator sees the table while the game runs; a game going on again empties it.
    for (unsigned int id : {0u, 1u, 3u}) {
        player(id).setState(0, 6);
    }
    player(4).setState(0, 6);
    statisticsTestWorld().setLocalPlayerID(6);
    panel->refresh();
    expectOutcome("lStatistics", "tWar");
    expectRows({0, 1, 3, 4});
    // The world is the same as for the spectator a moment ago; the viewer alone decides whether
    // the table is filled.
    statisticsTestWorld().setLocalPlayerID(4);
    panel->refresh();
    expectEmptyTable();

    // Without a local player nothing changes.
    player(4).setState(3, 7);
    panel->refresh();
    statisticsTestWorld().setLocalPlayerID(-1);
    player(4).setState(1, 8);
    panel->refresh();
    expectOutcome("lPlayerVictorious0", "tVictory");
    expectRows({0, 1, 3, 4});
}

// A count's index is its type. Zero counts are skipped, a count of 1 takes the singular key and a
// larger one the key ending in Pl, so {0, 5, 1} gives a line for 5 of type 1 and a line for 1 of
// type 2. A cell without lines shows three dashes.
TEST_F(StatisticsPanelTest, CellsCountEachTypeThatOccurredAndTheShareRoundsToAWholePercent) {
    statisticsTestWorld().removePlayer(4);
    // The game is still undecided, so the viewer has to be the spectator for the table to fill.
    statisticsTestWorld().setLocalPlayerID(6);
    player(0).setReceivedUnits({0, 5, 1});
    player(0).setLostUnits({1, 0, 4});
    player(0).setUsedOperations({0, 0, 0});
    // 66.5 is exact in a float and must become 67, which rules out truncation and rounding halves
    // to even. The share of 120 further down shows that the panel does not cap it at 100.
    player(0).setTotalShare(66.5f);
    player(1).setUsedOperations({1, 0, 0});
    player(1).setTotalShare(66.4f);
    player(3).setTotalShare(120);
    panel->refresh();
    expectRows({0, 1, 3});

    struct Cells {
        unsigned int row;
        std::vector<std::string> received, lost, used, controlled;
    };
    const std::vector<Cells> table = {
        {0,
         {"5 " + languageText("lUnit1NCPl"), "1 " + languageText("lUnit2NC")},
         {"1 " + languageText("lUnit0NC"), "4 " + languageText("lUnit2NCPl")},
         {"---"},
         {"67%"}},
        {1, {"---"}, {"---"}, {"1 " + languageText("lOperation0NC")}, {"66%"}},
        {2, {"---"}, {"---"}, {"---"}, {"120%"}},
    };
    // Maps a row to its player, so row 2 takes its colour from player 3.
    const std::vector<unsigned int> ids = {0, 1, 3};
    for (const Cells& cells : table) {
        SCOPED_TRACE(cells.row);
        const std::vector<Label*> row = panel->getRowCells(cells.row);
        EXPECT_EQ(linesOf(row[1]->getText()), cells.received);
        EXPECT_EQ(linesOf(row[2]->getText()), cells.lost);
        EXPECT_EQ(linesOf(row[3]->getText()), cells.used);
        EXPECT_EQ(linesOf(row[4]->getText()), cells.controlled);
        const Color color = player(ids[cells.row]).getColor(false);
        EXPECT_EQ(row[0]->getColor(), color);
        EXPECT_EQ(row[4]->getColor(), color);
        for (int column : {1, 2, 3}) {
            EXPECT_EQ(row[column]->getColor(), Color::White) << column;
        }
    }
    // expectRows() compares with getName(true), whatever that returns; this pins the computer
    // player's name to the language text.
    EXPECT_EQ(linesOf(panel->getRowCells(2)[0]->getText()), std::vector<std::string>{languageText("lAI3")});
    draw();
    saveScreenshot("StatisticsPanelSpectator");
}

TEST_F(StatisticsPanelTest, TheCloseButtonAndTheKeyCHideThePanelAndNothingElseDoes) {
    click(*panel->getCloseButton());
    EXPECT_FALSE(panel->isShown());
    panel->setShown(true, true);
    pressKey(SDLK_c, 'c');
    EXPECT_FALSE(panel->isShown());

    // A foreign sender uses the text "Clicked", so the panel may not close on the message text
    // alone.
    panel->setShown(true, true);
    nuvra::core::Messenger stranger;
    stranger.connect(panel.get());
    stranger.send("Clicked");
    EXPECT_TRUE(panel->isShown());
}

// Player 4 is made victorious so that the game is decided and the later refresh fills the table.
TEST_F(StatisticsPanelTest, AStatisticsRecordOfAnUnknownPlayerStopsTheReadingButNotTheTable) {
    player(4).setState(3, 2);
    nuvra::core::Packet payload;
    // A record is a one-byte id, nine 16-bit counts in threes for received, lost and used, then
    // the share as an unsigned int. The C++ types choose what is written, so they must stay as
    // they are. Known player 1 comes first, so its values are stored before id 7, which nobody
    // has, ends the reading.
    for (unsigned char id : {1, 7}) {
        payload << id;
        for (unsigned short count : {2, 0, 0, 0, 3, 0, 0, 1, 0}) {
            payload << count;
        }
        payload << 40u;
    }
    // Counted beforehand, so that warnings already in the log do not disturb the check for exactly
    // one more.
    const long warningsBefore = countLogLines("Invalid player ID.");
    statisticsTestWorld().getSerializer().deserializeStatistics(payload);
    EXPECT_EQ(countLogLines("Invalid player ID."), warningsBefore + 1);
    panel->refresh();
    expectRows({0, 1, 3, 4});
    const std::vector<Label*> plover = panel->getRowCells(1);
    EXPECT_EQ(linesOf(plover[1]->getText()), std::vector<std::string>{"2 " + languageText("lUnit0NCPl")});
    EXPECT_EQ(linesOf(plover[2]->getText()), std::vector<std::string>{"3 " + languageText("lUnit1NCPl")});
    EXPECT_EQ(linesOf(plover[3]->getText()), std::vector<std::string>{"1 " + languageText("lOperation1NC")});
    EXPECT_EQ(linesOf(plover[4]->getText()), std::vector<std::string>{"40%"});

    // A language table without the plural of tanks: the refresh fails there, what it changed kept.
    Singleton<nuvra::core::StringManager>::getInstance().remove("lUnit1NCPl");
    // Two units of type 1 in row 0 need the removed key. Player 1 in the next row has lost 3 of
    // that type and needs it as well, so the single new error line shows that the refresh ended at
    // the first miss.
    player(0).setReceivedUnits({0, 2, 0});
    // The local player turns from victor to defeated while player 1 wins, so the table is still
    // due. Finding the defeat title and picture after the failure proves that the outcome is set
    // before the rows are filled.
    player(4).setState(1, 3);
    player(1).setState(3, 3);
    const long errorsBefore = countLogLines("\"lUnit1NCPl\" does not exist.");
    const std::string failure = failureOf([this] { panel->refresh(); });
    EXPECT_NE(failure.find("Error: \"lUnit1NCPl\" does not exist."), std::string::npos) << failure;
    EXPECT_EQ(countLogLines("\"lUnit1NCPl\" does not exist."), errorsBefore + 1);
    expectOutcome("lPlayerDefeated0", "tDefeat");
    EXPECT_EQ(linesOf(panel->getRowCells(0)[0]->getText()), std::vector<std::string>{"Heron"});
}

}  // namespace
}  // namespace veltrane::client::gui::test
