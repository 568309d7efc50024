/*
 * Checks the panel that lists the other players and edits two sets of the local player: those he
 * has ceased fire with and those he shares radar with. The world reaches the panel when refresh is
 * called, so a test changes the world, refreshes and then reads the rows; a click goes the other
 * way, from a box into the local player's set. The first fixture fills the world by hand, the
 * second plays a game in which the world screen does the refreshing. The world is a singleton, so
 * what a test seats there must be cleared before the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "MenuPanelTest.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Client/GUI/AlliancesPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldScreenFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::CheckBox;
using shared::world::Player;
using shared::world::World;

// Type and state are separate numbers of a player. The value 2 means a human as a type and a
// spectator as a state, so the two must not be swapped in a call of seat.
constexpr unsigned int ALLIED_HUMAN = 2;
constexpr unsigned int ALLIED_COMPUTER = 1;
constexpr unsigned int ALLIED_SPECTATOR_STATE = 2;
const Color HEADER_GREY(0.33f, 0.33f, 0.33f, 1);

World& alliedWorld() { return Singleton<World>::getInstance(); }

std::string nameOfRow(const AlliancesPanel& panel, unsigned int row) {
    return words(panel.getNameLabel(row)->getText());
}

// Also checks that a row is shown or hidden as a whole: both boxes must agree with the name label,
// which alone gives the result.
std::vector<bool> rowsShown(const AlliancesPanel& panel) {
    std::vector<bool> shown;
    for (unsigned int row = 0; row < AlliancesPanel::ROW_COUNT; ++row) {
        shown.push_back(panel.getNameLabel(row)->isShown());
        EXPECT_EQ(panel.getCeaseFireBox(row)->isShown(), shown.back()) << row;
        EXPECT_EQ(panel.getShareRadarBox(row)->isShown(), shown.back()) << row;
    }
    return shown;
}

// "Checked" from a box: what it sends when the user changes it.
class CheckedLog : public nuvra::core::Messenger {
public:
    void receive(const nuvra::core::Message& message) override {
        if (message.is("Checked")) {
            ++count;
        }
    }
    int count = 0;
};

// An alliances panel of its own, centred in the client's root as the world
// screen places it, over a world the test fills.
class AlliancesPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        // The root has to exist before the panel is added, and the panel is centred once it has
        // the root to be centred in.
        makeRoot();
        panel = std::make_unique<AlliancesPanel>();
        root->add(panel.get());
        panel->center();
        for (unsigned int slot = 0; slot < 8; ++slot) {
            alliedWorld().setSlot(slot, World::OPEN);
        }
    }
    void TearDown() override {
        // The root holds a plain pointer, so the panel leaves it before it is destroyed. The world
        // is emptied after that, and the local player's ID is reset too, or the next test would
        // start with one.
        root->remove(panel.get());
        panel.reset();
        alliedWorld().clear(false);
        alliedWorld().setLocalPlayerID(-1);
        ClientGUIFixture::TearDown();
    }

    static Player& seat(unsigned int id, const std::string& name, unsigned int type = ALLIED_HUMAN,
                        unsigned int state = 0) {
        Player* player = alliedWorld().createPlayer(id, name, -1);
        EXPECT_NE(player, nullptr) << name;
        player->setType(type);
        player->setState(state, 0);
        return *player;
    }
    void clickBox(CheckBox& box) {
        click(box);
        passes(1, 10);
    }

    std::unique_ptr<AlliancesPanel> panel;
};

TEST_F(AlliancesPanelTest, RowsShowTheSetsAtRefreshAndAClickChangesOnlyTheRowsOwnPlayer) {
    // The local player is 0 and player 5 is a spectator, so the rows are 2, 3 and 4 in the order
    // of their IDs: Heron in row 0, the computer player in row 1, the impostor in row 2. Rows 3
    // and 4 stay hidden.
    Player& owl = seat(0, "Sky Owl");
    Player& heron = seat(2, "Heron");
    Player& computer = seat(3, "7", ALLIED_COMPUTER);
    // A human who took the text of the computer player's name.
    Player& impostor = seat(4, languageText("lAI7"));
    seat(5, "Watcher", ALLIED_HUMAN, ALLIED_SPECTATOR_STATE);
    alliedWorld().setLocalPlayerID(0);
    // The sets hold different players, so a panel that mixed up the two columns or the two rows
    // would show a check in the wrong place.
    owl.addCeasedFire(&computer);
    owl.addSharedRadar(&impostor);
    CheckedLog checked;
    for (unsigned int row = 0; row < AlliancesPanel::ROW_COUNT; ++row) {
        panel->getCeaseFireBox(row)->connect(&checked);
        panel->getShareRadarBox(row)->connect(&checked);
    }
    panel->refresh();
    // Refreshing sets the boxes without "Checked" being sent; otherwise filling the rows would
    // look like the user's own changes.
    EXPECT_EQ(checked.count, 0);
    EXPECT_EQ(rowsShown(*panel), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(nameOfRow(*panel, 0), "Heron");
    EXPECT_EQ(nameOfRow(*panel, 1), languageText("lAI7"));
    EXPECT_EQ(nameOfRow(*panel, 2), languageText("lAI7"));
    EXPECT_EQ(panel->getNameLabel(1)->getColor(), computer.getColor(false));
    EXPECT_FALSE(panel->getCeaseFireBox(0)->isChecked());
    EXPECT_TRUE(panel->getCeaseFireBox(1)->isChecked());
    EXPECT_FALSE(panel->getShareRadarBox(1)->isChecked());
    EXPECT_FALSE(panel->getCeaseFireBox(2)->isChecked());
    EXPECT_TRUE(panel->getShareRadarBox(2)->isChecked());
    EXPECT_EQ(panel->getPlayerLabel()->getColor(), Color::White);
    EXPECT_FALSE(panel->getNoAlliancesLabel()->isShown());
    EXPECT_EQ(words(panel->getCeaseFireBox(0)->getHint()), languageText("lCeaseFireHint"));
    EXPECT_EQ(words(panel->getShareRadarBox(4)->getHint()), languageText("lShareRadarHint"));

    panel->setShown(true, true);
    passes(5, 100);
    // The impostor's own row takes him into the set and out again; the
    // computer player keeps his entry.
    clickBox(*panel->getCeaseFireBox(2));
    EXPECT_TRUE(owl.hasCeasedFire(&impostor));
    EXPECT_TRUE(owl.hasCeasedFire(&computer));
    clickBox(*panel->getCeaseFireBox(2));
    EXPECT_FALSE(owl.hasCeasedFire(&impostor));
    EXPECT_TRUE(owl.hasCeasedFire(&computer));
    // Sharing starts with the impostor alone. Row 1 adds the computer player and row 2 takes the
    // impostor out, so the set ends up with the other of the two namesakes.
    clickBox(*panel->getShareRadarBox(1));
    EXPECT_TRUE(owl.sharesRadar(&computer));
    EXPECT_TRUE(owl.sharesRadar(&impostor));
    clickBox(*panel->getShareRadarBox(2));
    EXPECT_FALSE(owl.sharesRadar(&impostor));
    EXPECT_TRUE(owl.sharesRadar(&computer));
    EXPECT_FALSE(owl.hasCeasedFire(&heron));
    // One for each of the four clicks so far, and none from elsewhere.
    EXPECT_EQ(checked.count, 4);

    // A player who left since the refresh: his row's box changes nothing.
    alliedWorld().removePlayer(2);
    // A copy, since comparing the set with itself would prove nothing. The reference heron is not
    // used from here on, as its player has been removed.
    const Player::PlayerSet ceasedBefore = owl.getCeasedFire();
    clickBox(*panel->getCeaseFireBox(0));
    // The box itself still flips on the click; it is the set that stays as it was.
    EXPECT_TRUE(panel->getCeaseFireBox(0)->isChecked());
    EXPECT_EQ(owl.getCeasedFire(), ceasedBefore);

    // A spectator now: rows close up at the next refresh.
    impostor.setState(ALLIED_SPECTATOR_STATE, 0);
    panel->refresh();
    // Heron has left and the impostor only watches, so the computer player moves up from row 1 to
    // row 0.
    EXPECT_EQ(rowsShown(*panel), (std::vector<bool>{true, false, false, false, false}));
    // Row 1 was checked for the computer player before. A row that is no longer used has to lose
    // its check, or it would come back with the next player put there.
    EXPECT_FALSE(panel->getCeaseFireBox(1)->isChecked());
    EXPECT_FALSE(panel->getShareRadarBox(2)->isChecked());
}

TEST_F(AlliancesPanelTest, WithoutDynamicAlliancesTheBoxesShowTheSetsGreyedAndFixed) {
    Player& owl = seat(1, "Sky Owl");
    Player& heron = seat(2, "Heron");
    Player& kite = seat(4, "Kite");
    alliedWorld().setLocalPlayerID(1);
    owl.addCeasedFire(&heron);
    owl.addSharedRadar(&kite);
    // Set before the refresh, which is what carries the rule over to the boxes.
    alliedWorld().setDynamicAlliances(false);
    panel->refresh();
    panel->setShown(true, true);
    passes(5, 100);
    EXPECT_TRUE(panel->getCeaseFireBox(0)->isChecked());
    EXPECT_TRUE(panel->getShareRadarBox(1)->isChecked());
    // Runs over all the rows, not just the two in use: the hidden ones are greyed and get the hint
    // as well.
    for (unsigned int row = 0; row < AlliancesPanel::ROW_COUNT; ++row) {
        EXPECT_FALSE(panel->getCeaseFireBox(row)->isActive()) << row;
        EXPECT_EQ(words(panel->getCeaseFireBox(row)->getHint()), languageText("lNoDynamicAlliances")) << row;
        EXPECT_EQ(words(panel->getShareRadarBox(row)->getHint()), languageText("lNoDynamicAlliances")) << row;
    }
    // Heron is in row 0 and Kite in row 1, so the first and third boxes are checked and the second
    // is not. A click must change neither kind.
    for (CheckBox* box :
         {panel->getCeaseFireBox(0), panel->getShareRadarBox(0), panel->getShareRadarBox(1)}) {
        const bool before = box->isChecked();
        clickBox(*box);
        EXPECT_EQ(box->isChecked(), before);
    }
    // The whole sets are compared, so an added player would be noticed as well as a lost one.
    EXPECT_EQ(owl.getCeasedFire(), Player::PlayerSet{&heron});
    EXPECT_EQ(owl.getSharedRadar(), Player::PlayerSet{&kite});
    draw();
    saveScreenshot("AlliancesPanelFixed");

    // Greying is not final: the next refresh makes the boxes active again and brings back their
    // usual hint.
    alliedWorld().setDynamicAlliances(true);
    panel->refresh();
    EXPECT_TRUE(panel->getShareRadarBox(0)->isActive());
    EXPECT_EQ(words(panel->getShareRadarBox(0)->getHint()), languageText("lShareRadarHint"));
}

TEST_F(AlliancesPanelTest, ASpectatorSeesNobodyAndWithoutALocalPlayerNothingChanges) {
    // Before any refresh, and without a local player, the panel stays as built.
    seat(2, "Heron");
    panel->refresh();
    EXPECT_TRUE(panel->getNoAlliancesLabel()->isShown());
    EXPECT_EQ(rowsShown(*panel), std::vector<bool>(AlliancesPanel::ROW_COUNT, false));

    Player& owl = seat(0, "Sky Owl");
    alliedWorld().setLocalPlayerID(0);
    panel->refresh();
    // The row has to be visible here, or finding it unchanged further down would prove nothing.
    ASSERT_TRUE(panel->getNameLabel(0)->isShown());
    // The rule is switched off along with the local player. Had the refresh done any of its work,
    // the row would be hidden or its box greyed.
    alliedWorld().setLocalPlayerID(-1);
    alliedWorld().setDynamicAlliances(false);
    panel->refresh();
    EXPECT_TRUE(panel->getNameLabel(0)->isShown());
    EXPECT_TRUE(panel->getCeaseFireBox(0)->isActive());
    panel->setShown(true, true);
    passes(5, 100);
    // The box is active and takes the click, but there is no local player whose set it could
    // change. The player who was local a moment ago keeps an empty set.
    clickBox(*panel->getCeaseFireBox(0));
    EXPECT_TRUE(owl.getCeasedFire().empty());

    alliedWorld().setLocalPlayerID(0);
    // Heron is still playing, yet he is not listed: the local player's own state as a spectator is
    // enough to empty the table and show the label instead.
    owl.setState(ALLIED_SPECTATOR_STATE, 0);
    panel->refresh();
    EXPECT_EQ(rowsShown(*panel), std::vector<bool>(AlliancesPanel::ROW_COUNT, false));
    EXPECT_TRUE(panel->getNoAlliancesLabel()->isShown());
    for (nuvra::gui::Label* header :
         {panel->getPlayerLabel(), panel->getCeaseFireLabel(), panel->getShareRadarLabel()}) {
        EXPECT_EQ(header->getColor(), HEADER_GREY);
    }
    draw();
    saveScreenshot("AlliancesPanelSpectator");
}

TEST_F(AlliancesPanelTest, CloseAndItsKeyHideThePanelForItsListener) {
    // Hidden before the log starts to listen, so the first entry is the "Shown" of the first
    // round.
    panel->setShown(false, true);
    VisibilityLog visibility;
    visibility.listenTo(*panel, "alliances");
    // One round closes the panel with the button, the other with the key C. Both must give the
    // same pair of entries, with a single "Hidden" for each closing.
    for (bool byKey : {false, true}) {
        panel->setShown(true, true);
        passes(5, 100);
        if (byKey) {
            pressKey(SDLK_c);
        } else {
            click(*panel->getCloseButton());
        }
        passes(1, 10);
        EXPECT_FALSE(panel->isShown()) << byKey;
    }
    EXPECT_EQ(visibility.take(), (std::vector<std::string>{"alliances:Shown", "alliances:Hidden",
                                                           "alliances:Shown", "alliances:Hidden"}));
    EXPECT_EQ(panel->getCloseButton()->getPosition(), Vector(385, 312));
    EXPECT_EQ(panel->getSize(), Vector(515, 342));
}

// The world screen's alliances panel in the game of Sky Owl, a computer player
// and Heron, under rules that let them change alliances.
class AlliancesPanelGameTest : public WorldScreenFixture {
protected:
    void SetUp() override {
        // Written before the base's SetUp, which brings up the game, so that the game is played
        // under these rules.
        tree.writeFile("Config/VeltraneServer.cfg", "wRuleSet = 3\nwDynamicAlliances = 1\n");
        WorldScreenFixture::SetUp();
    }
};

TEST_F(AlliancesPanelGameTest, TheBatchsRefreshListsTheOthersAndAClickChangesTheLocalSet) {
    // Turn 1 alone is not enough: until the world screen has refreshed once, the panel is still as
    // built, without rows.
    ASSERT_TRUE(playUntil([] {
        return alliedWorld().getTurn() == 1 && worldScreen().getRefreshCount() >= 1;
    })) << readServerLog();
    Player* local = WorldScreen::getLocalPlayer();
    ASSERT_NE(local, nullptr);
    std::vector<const Player*> others;
    // The list of players can hold null entries. Its order is kept, so others[0] is expected in
    // row 0 and others[1] in row 1.
    for (const Player* player : alliedWorld().getPlayers()) {
        if (player != nullptr && player != local) {
            others.push_back(player);
        }
    }
    ASSERT_EQ(others.size(), 2u);
    // With two others, one of them the computer player, it is the second whenever it is not the
    // first.
    const Player* computer = others[0]->isComputer() ? others[0] : others[1];
    Player* heron = alliedWorld().getPlayer(static_cast<unsigned int>(heronID));
    ASSERT_NE(heron, nullptr);
    AlliancesPanel& panel = *worldScreen().getAlliancesPanel();
    EXPECT_EQ(rowsShown(panel), (std::vector<bool>{true, true, false, false, false}));
    for (unsigned int row = 0; row < 2; ++row) {
        EXPECT_EQ(nameOfRow(panel, row), others[row]->getName(true)) << row;
        EXPECT_EQ(panel.getNameLabel(row)->getColor(), others[row]->getColor(false)) << row;
    }
    // A computer player's plain name is the number that completes the key of its text: "7" gives
    // "lAI7". Its name on the panel is that text.
    EXPECT_EQ(nameOfRow(panel, computer == others[0] ? 0 : 1),
              languageText("lAI" + computer->getName(false)));
    for (unsigned int row = 2; row < AlliancesPanel::ROW_COUNT; ++row) {
        EXPECT_FALSE(panel.getCeaseFireBox(row)->isChecked()) << row;
        EXPECT_FALSE(panel.getShareRadarBox(row)->isChecked()) << row;
    }
    EXPECT_EQ(panel.getPlayerLabel()->getColor(), Color::White);
    EXPECT_FALSE(panel.getNoAlliancesLabel()->isShown());

    // As the alliances button opens it.
    ASSERT_TRUE(alliedWorld().getDynamicAlliances());
    panel.center();
    panel.setShown(true, true);
    panel.bringToFront();
    // The panel fades in; the box is clicked once it is fully opaque.
    ASSERT_TRUE(playUntil([&panel] { return panel.getAlpha() == 1; }));
    // The order of the two others is not assumed, so Heron's row is worked out from his place
    // among them.
    const unsigned int heronRow = others[0] == heron ? 0 : 1;
    click(*panel.getCeaseFireBox(heronRow));
    EXPECT_TRUE(local->hasCeasedFire(heron));
    draw();
    saveScreenshot("AlliancesPanelInGame");
    // The second click takes Heron out again, which shows that the box works both ways on the set
    // of a running game.
    click(*panel.getCeaseFireBox(heronRow));
    EXPECT_FALSE(local->hasCeasedFire(heron));
}

}  // namespace
}  // namespace veltrane::client::gui::test
