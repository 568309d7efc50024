#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Veltrane/Client/GUI/TipPanel.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using shared::world::Player;
using shared::world::Territory;
using shared::world::Unit;
using shared::world::World;
using shared::world::WorldEvent;

constexpr unsigned int PLAYING_STATE = 0;
constexpr unsigned int SPECTATOR_STATE = 2;
// No tip: the panel shows nothing new.
constexpr int NO_TIP = -1;

World& tipWorld() { return Singleton<World>::getInstance(); }
nuvra::core::StringManager& tipStrings() { return Singleton<nuvra::core::StringManager>::getInstance(); }

// Restarts the engine's generator on the first seed whose first draws of 0 or 1 are those.
void seedDrawing(const std::vector<unsigned int>& draws) {
    for (unsigned int seed = 1;; ++seed) {
        nuvra::core::seedRandom(seed);
        bool matches = true;
        for (unsigned int draw : draws) {
            matches = matches && nuvra::core::getRandomInteger(1) == draw;
        }
        if (matches) {
            nuvra::core::seedRandom(seed);
            return;
        }
    }
}

// Restarts the generator on a seed whose first draws are 0 and 1 and runs
// the step; the next draw tells whether the step drew: 0 when it did not.
unsigned int drawAfter(const std::function<void()>& step) {
    seedDrawing({0, 1});
    step();
    return nuvra::core::getRandomInteger(1);
}

// The world screen's tip panel in a world filled by hand: the local player
// "Sky Owl" beside "Heron", a plain and a city, and no turn yet. The screen
// was never refreshed, so every check is the first of its turn.
class TipPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
        for (unsigned int slot : {0u, 1u}) {
            tipWorld().setSlot(slot, World::OPEN);
        }
        owl = tipWorld().createPlayer(0, "Sky Owl", 0);
        heron = tipWorld().createPlayer(1, "Heron", 1);
        tipWorld().setLocalPlayerID(0);
        plain = new Territory(0, nuvra::core::Vector(0, 0), 1, 0);
        city = new Territory(1, nuvra::core::Vector(1, 0), 1, 1);
        tipWorld().getTerritories().push_back(plain);
        tipWorld().getTerritories().push_back(city);
    }

    static TipPanel& tips() { return *Singleton<WorldScreen>::getInstance().getTipPanel(); }

    // The tip that this turn's check shows, NO_TIP when it leaves the panel as it was.
    static int checkedTip() {
        const std::string before = words(tips().getTipLabel()->getText());
        const bool shownBefore = tips().isShown();
        std::vector<bool> markedBefore;
        for (unsigned int tip = 0; tip < TipPanel::TIP_COUNT; ++tip) {
            markedBefore.push_back(tips().wasShown(tip));
        }
        tips().checkTips();
        for (unsigned int tip = 0; tip < TipPanel::TIP_COUNT; ++tip) {
            if (tips().wasShown(tip) && !markedBefore[tip]) {
                EXPECT_TRUE(tips().isShown()) << tip;
                EXPECT_EQ(words(tips().getTipLabel()->getText()),
                          languageWords("lTip" + nuvra::core::toString(tip)))
                    << tip;
                return static_cast<int>(tip);
            }
        }
        EXPECT_EQ(words(tips().getTipLabel()->getText()), before);
        EXPECT_EQ(tips().isShown(), shownBefore);
        return NO_TIP;
    }

    // A new turn of the game, its events those given; all three draws give 1,
    // so no common tip comes unless a case asks for one.
    void startTurn(unsigned int turn, const std::vector<WorldEvent>& events = {}) {
        tipWorld().setTurn(turn);
        tipWorld().clearEvents();
        for (const WorldEvent& event : events) {
            tipWorld().addEvent(event);
        }
        seedDrawing({1, 1, 1});
    }

    Player* owl = nullptr;
    Player* heron = nullptr;
    Territory* plain = nullptr;
    Territory* city = nullptr;
};

TEST_F(TipPanelTest, TheFirstTurnsTipShowsOnceAGameAndOnlyWhileTheGameRuns) {
    TipPanel& panel = tips();
    EXPECT_FALSE(panel.isShown());
    EXPECT_EQ(words(panel.getTitle()), tipStrings().get("lTip"));
    EXPECT_EQ(panel.getSize(), nuvra::core::Vector(220, 245));
    EXPECT_EQ(panel.getCloseButton()->getPosition(), nuvra::core::Vector(90, 215));
    EXPECT_EQ(words(panel.getCloseButton()->getCaption()), tipStrings().get("lClose"));
    EXPECT_EQ(panel.getTipLabel()->getPosition(), nuvra::core::Vector(10, 35));
    EXPECT_EQ(panel.getTipLabel()->getSize(), nuvra::core::Vector(200, 170));

    // The lobby: no game runs, so no situation is asked and nothing is drawn.
    owl->setShare(10);
    startTurn(0);
    EXPECT_EQ(drawAfter([] { EXPECT_EQ(checkedTip(), NO_TIP); }), 0u);

    startTurn(1);
    EXPECT_EQ(checkedTip(), 0);

    // Closed by its button: tip 0 stays shown for this game.
    panel.getCloseButton()->send("Clicked");
    EXPECT_FALSE(panel.isShown());
    EXPECT_TRUE(panel.wasShown(0));
    startTurn(1);
    EXPECT_EQ(checkedTip(), 2);

    // A new game: every tip may come again.
    panel.reset();
    EXPECT_FALSE(panel.isShown());
    for (unsigned int tip = 0; tip < TipPanel::TIP_COUNT; ++tip) {
        EXPECT_FALSE(panel.wasShown(tip)) << tip;
    }
    EXPECT_EQ(checkedTip(), 0);
}

TEST_F(TipPanelTest, TheMostImportantSituationComesFirstAndEachTipOnceAGame) {
    // A spectator gets his own tip, by whether the players read his chat.
    owl->setState(SPECTATOR_STATE, 0);
    startTurn(1);
    tipWorld().setPublicSpectatorChat(false);
    EXPECT_EQ(checkedTip(), 9);
    tips().reset();
    tipWorld().setPublicSpectatorChat(true);
    EXPECT_EQ(checkedTip(), 8);
    tips().reset();

    // A player in a game of ten turns, in which almost everything holds every turn.
    owl->setState(PLAYING_STATE, 0);
    tipWorld().setMaxTurns(0);
    owl->setShare(50);
    for (int i = 0; i < 3; ++i) {
        Unit* tank = tipWorld().createUnit(1, owl, plain);
        plain->addUnit(tank, false, nullptr);
    }
    const std::vector<WorldEvent> everything = {WorldEvent(5, owl, city), WorldEvent(19, owl, city)};
    struct Turn {
        unsigned int turn;
        std::vector<WorldEvent> events;
        int tip;
    };
    const Turn turns[] = {
        {2, everything, 1},
        {3, everything, 2},
        {4, everything, 3},
        {5, everything, 6},
        {6, everything, 4},
        {7, everything, 5},
        // All situations seen, all three draws 1.
        {8, everything, NO_TIP},
        // The last turn but one comes before any other player's tip.
        {9, everything, 7},
        {10, everything, NO_TIP},
    };
    for (const Turn& turn : turns) {
        startTurn(turn.turn, turn.events);
        EXPECT_EQ(checkedTip(), turn.tip) << turn.turn;
    }
    for (unsigned int tip : {8u, 9u, 10u, 11u, 12u}) {
        EXPECT_FALSE(tips().wasShown(tip)) << tip;
    }
}

TEST_F(TipPanelTest, CommonTipsComeFromTheEnginesGeneratorWhenNoSituationHolds) {
    // Turn 3 without events, share or force: no situation holds.
    startTurn(3);
    // The second draw gives tip 11; the next draw tells that exactly two were made.
    seedDrawing({1, 0, 1, 0});
    EXPECT_EQ(checkedTip(), 11);
    EXPECT_EQ(nuvra::core::getRandomInteger(1), 1u);
    EXPECT_EQ(nuvra::core::getRandomInteger(1), 0u);

    // Three draws of 1: the panel stays as it was, shown with its tip.
    startTurn(4);
    EXPECT_EQ(checkedTip(), NO_TIP);
    EXPECT_TRUE(tips().isShown());

    // Switched off: nothing at all, not even a draw.
    tipStrings().set("gPopupTips", false);
    tips().reset();
    for (unsigned int turn : {1u, 3u}) {
        tipWorld().setTurn(turn);
        EXPECT_EQ(drawAfter([] { EXPECT_EQ(checkedTip(), NO_TIP); }), 0u) << turn;
    }
    EXPECT_FALSE(tips().isShown());
    for (unsigned int tip = 0; tip < TipPanel::TIP_COUNT; ++tip) {
        EXPECT_FALSE(tips().wasShown(tip)) << tip;
    }
}

TEST_F(TipPanelTest, AMissingTipTextFailsTheCheckAndLeavesTheTipToShow) {
    startTurn(1);
    ASSERT_EQ(checkedTip(), 0);
    tipStrings().remove("lTip4");
    // Turn 3: a settlement won in battle, nothing else.
    startTurn(3, {WorldEvent(6, owl, city)});
    EXPECT_THAT(failureOf([] { tips().checkTips(); }),
                ::testing::EndsWith(": Error: \"lTip4\" does not exist."));
    EXPECT_EQ(countLogLines("\"lTip4\" does not exist."), 1);
    EXPECT_FALSE(tips().wasShown(4));
    EXPECT_TRUE(tips().isShown());
    EXPECT_EQ(words(tips().getTipLabel()->getText()), languageWords("lTip0"));
}

}  // namespace
}  // namespace veltrane::client::gui::test
