/*
 * Checks the world screen's casualties panel: which icons setCasualties() shows, where they stand
 * and how the panel's height follows. Each call replaces the losses of the one before, so the test
 * goes from several players to none and then to a single one on the same panel. shownIcons() reads
 * the result back by player and type.
 */
#include <gtest/gtest.h>

#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Veltrane/Client/GUI/CasualtiesPanel.h"
#include "Veltrane/Shared/World/Player.h"
#include "WorldPanelFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Vector;

class CasualtiesPanelTest : public WorldPanelFixture {
protected:
    static CasualtiesPanel& panel() { return *worldScreen().getCasualtiesPanel(); }

    // "player:type" of every icon shown, in player and type order.
    static std::vector<std::string> shownIcons() {
        std::vector<std::string> shown;
        for (unsigned int player = 0; player < CasualtiesPanel::PLAYER_IDS; ++player) {
            for (unsigned int type = 0; type < CasualtiesPanel::UNIT_TYPES; ++type) {
                if (panel().getIcon(player, type)->isShown()) {
                    shown.push_back(std::to_string(player) + ":" + std::to_string(type));
                }
            }
        }
        return shown;
    }
};

TEST_F(CasualtiesPanelTest, ARowPerPlayerWhoLostUnitsEachCentredWithTheCountsInHisColour) {
    CasualtiesPanel& casualties = panel();
    EXPECT_FALSE(casualties.isShown());
    EXPECT_EQ(casualties.getSize(), Vector(116, 93));
    EXPECT_EQ(words(casualties.getTitle()), "Casualties");
    // Player 5 is a spectator, 6 and 7 are nobody; the losses stop short of them.
    casualties.setCasualties({{0, 2, 0}, {}, {}, {1, 0, 1}, {}, {4, 0, 0}});
    EXPECT_EQ(shownIcons(), (std::vector<std::string>{"0:1", "3:0", "3:2"}));
    // Icons stand 32 apart, centred on x = 58, half the width of 116: one alone is at 42, two are
    // at 26 and 58. The second row lies 48 below the first, at 35 + 48 = 83.
    EXPECT_EQ(casualties.getIcon(0, 1)->getPosition(), Vector(42, 35));
    EXPECT_EQ(casualties.getIcon(3, 0)->getPosition(), Vector(26, 83));
    EXPECT_EQ(casualties.getIcon(3, 2)->getPosition(), Vector(58, 83));
    // The height is 45 plus 48 for each row, so two rows give 141.
    EXPECT_EQ(casualties.getSize(), Vector(116, 141));
    nuvra::gui::Label& lost = *casualties.getIcon(0, 1)->getCountLabel();
    EXPECT_EQ(words(lost.getText()), "2");
    EXPECT_EQ(lost.getColor(), owl->getColor(false));
    EXPECT_EQ(casualties.getIcon(3, 2)->getCountLabel()->getColor(), heron->getColor(false));
    EXPECT_EQ(casualties.getIcon(3, 2)->getIcon()->getTexture(), "tUnit2Icon");

    casualties.setShown(true, true);
    passes(3, 100);
    draw();
    saveScreenshot("CasualtiesPanel");

    // The panel stays beside the row it was put at.
    const Vector placed = casualties.getPosition();
    // Half the width across and 12 down, so the drag starts on the title.
    const Vector title = casualties.getAbsolutePosition() + Vector(58, 12);
    pressAt(title.getX(), title.getY());
    pointAt(title.getX() - 200, title.getY() + 100);
    releaseAt(title.getX() - 200, title.getY() + 100);
    EXPECT_EQ(casualties.getPosition(), placed);

    casualties.setCasualties({{0, 0, 0}, {0, 0, 0}});
    // A list of zeros counts as no losses, so no row is left.
    EXPECT_EQ(shownIcons(), std::vector<std::string>{});
    EXPECT_EQ(casualties.getSize(), Vector(116, 45));
    casualties.setCasualties({{}, {}, {}, {0, 5, 0}});
    EXPECT_EQ(shownIcons(), std::vector<std::string>{"3:1"});
    // Rows go by the order of the players shown, not by their ids: player 3 had the second row
    // before and now has the first.
    EXPECT_EQ(casualties.getIcon(3, 1)->getPosition(), Vector(42, 35));
    EXPECT_EQ(casualties.getSize(), Vector(116, 93));
}

}  // namespace
}  // namespace veltrane::client::gui::test
