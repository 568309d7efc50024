/*
 * Checks the hint that the world screen's scene delegate offers for what is selected or under the
 * pointer, and the box in which the root shows it. The tests change the world, the language table
 * or the selection, then call the selection manager, which makes the delegate rebuild its text.
 * Most checks read that text directly; the box test also runs timed passes and compares pixels.
 * Because the hint is built at the selection call, switches such as gDetailedHints have to be set
 * before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EndToEnd/ScreenWaits.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/GUI.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "WorldPanelFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Text;
using shared::world::Player;
using shared::world::Territory;

scene::SelectionManager& hintSelection() { return Singleton<scene::SelectionManager>::getInstance(); }
nuvra::core::StringManager& hintStrings() { return Singleton<nuvra::core::StringManager>::getInstance(); }

// The characters of each line of the text.
std::vector<std::string> lineTexts(const Text& text) {
    std::vector<std::string> lines;
    for (const Text::Line& line : text.getLines()) {
        std::string characters;
        for (const Text::Segment& segment : line) {
            characters += segment.text;
        }
        lines.push_back(characters);
    }
    return lines;
}

// The root's box of the hovered component's hint.
struct HintBoxOf : nuvra::gui::GUI {
    // Naming the member through the derived struct is how C++ grants access to a protected member.
    // The resulting pointer to member still belongs to the base class, so it can be applied to a
    // root that is no HintBoxOf.
    static nuvra::gui::Container& of(nuvra::gui::GUI& root) { return *(root.*(&HintBoxOf::hintBox)); }
};

// The world screen over the generated world, its hint built from what the test selects.
class WorldHintTest : public WorldPanelFixture {
protected:
    // The tree and, as the root draws it while the window has the pointer, the hint box over it.
    veltrane::test::ScreenImage drawWithHintBox() {
        draw();
        nuvra::gui::Container& box = HintBoxOf::of(*root);
        // The alpha counts as well as the shown flag, so that a box still fading out is drawn too.
        if (box.isShown() || box.getAlpha() > 0) {
            box.render();
        }
        return readPixels();
    }

    const Text& hint() const { return worldScreen().getSceneDelegate()->getHint(); }
    bool delegateHovered() const { return root->getHoveredComponent() == worldScreen().getSceneDelegate(); }

    // Held by a unit of the player alone, or by nobody.
    void holdOnly(Territory* territory, Player* holder) {
        // The loop walks a copy, since destroying a unit may change the territory's own list.
        for (shared::world::Unit* unit :
             std::vector<shared::world::Unit*>(territory->getUnits().begin(), territory->getUnits().end())) {
            world().destroyUnit(unit);
        }
        if (holder != nullptr) {
            shared::world::Unit* unit = world().createUnit(0, holder, territory);
            territory->addUnit(unit, false, nullptr);
        }
        // The owner follows from the units, so it is brought up to date only after the old ones
        // are gone and the new one stands there.
        territory->updateOwner();
        ASSERT_EQ(territory->getOwner(), holder);
    }
    // The territory at the grid position, taken off the edge so that the selection keeps it.
    Territory* territoryAt(float column, float row, unsigned int terrain, unsigned int settlement) {
        Territory* territory = world().getTerritoryAt(Vector(column, row));
        territory->setEdge(false);
        territory->setTerrain(terrain);
        territory->setSettlement(settlement);
        return territory;
    }
};

TEST_F(WorldHintTest, ASelectedActorNamesItsOwnerAndTypeUntilAMovementStarts) {
    Territory* plain = territoryAt(4, 4, 1, 0);
    shared::world::Unit* tank = world().createUnit(1, owl, plain);
    plain->addUnit(tank, false, nullptr);
    hintStrings().set("gDetailedHints", false);
    hintSelection().setSelectedActor(tank);
    ASSERT_EQ(lineTexts(hint()), std::vector<std::string>{"Sky Owl " + languageText("lUnit1")});
    // The owner's name is a segment of its own, with the blank behind it, because it carries the
    // player's colour while the type after it does not have to.
    const Text::Segment& owner = hint().getLines().front().front();
    EXPECT_EQ(owner.text, "Sky Owl ");
    EXPECT_EQ(owner.getColor(), owl->getColor(false));
    EXPECT_TRUE(delegateHovered());

    hintStrings().set("gDetailedHints", true);
    // Changing the switch alone is not relied on: this call has the hint rebuilt. The actor is
    // still selected and wins over the territory under the pointer.
    hintSelection().setHoveredTerritory(plain);
    EXPECT_EQ(lineTexts(hint()),
              (std::vector<std::string>{"Sky Owl " + languageText("lUnit1"), languageText("lUnit1Hint")}));

    // The order being given, the pointer's territory is described instead.
    scene::MovementManager& movement = Singleton<scene::MovementManager>::getInstance();
    movement.start(tank);
    ASSERT_TRUE(movement.isActive());
    hintSelection().setHoveredTerritory(plain);
    EXPECT_EQ(lineTexts(hint()), std::vector<std::string>{languageText("lTerrain1") + " (4, 4)"});
    // The movement manager is a singleton that outlives this test, so the order begun here is
    // ended again.
    movement.reset();
}

TEST_F(WorldHintTest, ATerritoryIsDescribedByItsHolderKindAndPlace) {
    // The fixture uses slots 0 to 2, so the computer player needs one more.
    world().setSlot(3, shared::world::World::COMPUTER);
    Player* general = world().createPlayer(7, "4", 3);
    ASSERT_NE(general, nullptr);
    general->setType(1);
    Territory* city = territoryAt(2, 9, 1, 1);
    holdOnly(city, general);
    Territory* mountain = territoryAt(0, 3, 2, 0);
    holdOnly(mountain, nullptr);
    Territory* heldPlain = territoryAt(5, 6, 1, 0);
    holdOnly(heldPlain, heron);
    // A failed assertion in holdOnly() leaves only that helper; this line ends the test as well.
    ASSERT_FALSE(HasFatalFailure());
    // The computer player's name "4" is not shown as it stands: the hint has the language text of
    // lAI4.
    const std::string generalName = languageText("lAI4");
    struct HintCase {
        Territory* territory;
        bool detailed;
        std::vector<std::string> lines;
    };
    // The holder is named only at a settlement: the plain held by Heron gives just its terrain and
    // place. The detailed line is added for the settlement and for terrain 2, while terrain 1
    // stays at one line even with details on.
    const std::vector<HintCase> cases = {
        {city, false, {generalName + " " + languageText("lSettlement1") + " (2, 9)"}},
        {city,
         true,
         {generalName + " " + languageText("lSettlement1") + " (2, 9)", languageText("lSettlement1Hint")}},
        {mountain, false, {languageText("lTerrain2") + " (0, 3)"}},
        {mountain, true, {languageText("lTerrain2") + " (0, 3)", languageText("lTerrain2Hint")}},
        {heldPlain, false, {languageText("lTerrain1") + " (5, 6)"}},
        {heldPlain, true, {languageText("lTerrain1") + " (5, 6)"}}};
    for (const HintCase& hintCase : cases) {
        hintStrings().set("gDetailedHints", hintCase.detailed);
        // Neighbouring cases hover the same territory with the switch changed, so a repeated
        // territory must rebuild the hint too.
        hintSelection().setHoveredTerritory(hintCase.territory);
        EXPECT_EQ(lineTexts(hint()), hintCase.lines);
        EXPECT_TRUE(delegateHovered());
    }
    hintSelection().setHoveredTerritory(city);
    const Text::Segment& owner = hint().getLines().front().front();
    EXPECT_EQ(owner.text, generalName + " ");
    EXPECT_EQ(owner.getColor(), general->getColor(false));

    // Without a territory the hint is empty, yet the delegate remains the hovered component.
    hintSelection().setHoveredTerritory(nullptr);
    EXPECT_TRUE(hint().getLines().empty());
    EXPECT_TRUE(delegateHovered());
}

TEST_F(WorldHintTest, TheHintBoxShowsHalfASecondAfterTheHintWhileThePointerRestsOverTheWorld) {
    hintStrings().set("gDetailedHints", true);
    Territory* city = territoryAt(6, 6, 1, 2);
    holdOnly(city, owl);
    pointAt(640, 300);
    passes(1, 10);
    hintSelection().setHoveredTerritory(city);
    const nuvra::gui::Container& box = HintBoxOf::of(*root);
    // The box already has its place and size for the new hint although it is not shown yet, so the
    // area to compare can be taken now.
    const Vector corner = box.getPosition();
    const int x = static_cast<int>(corner.getX());
    const int y = static_cast<int>(corner.getY());
    const int width = static_cast<int>(box.getSize().getX());
    const int height = static_cast<int>(box.getSize().getY());
    ASSERT_GT(width, 100);
    EXPECT_GE(x, 640);
    EXPECT_GE(y, 300);
    const veltrane::test::ScreenImage before = drawWithHintBox();
    // 4 passes of 100 ms make 400 ms, still short of the half second. The 10 passes further down
    // bring it to 1400 ms, enough for the box to appear.
    passes(4, 100);
    EXPECT_FALSE(box.isShown());
    // The limits are shares of the box's area, leaving room for small changes in the scene behind
    // it. For a box of 200 x 40, fewer than 400 changed pixels count as no box and more than 2000
    // as a box.
    EXPECT_LT(veltrane::test::countChanged(before, drawWithHintBox(), x, y, width, height),
              width * height / 20);
    passes(10, 100);
    EXPECT_TRUE(box.isShown());
    EXPECT_GT(veltrane::test::countChanged(before, drawWithHintBox(), x, y, width, height),
              width * height / 4);
    saveScreenshot("WorldHint");

    hintSelection().setHoveredTerritory(nullptr);
    passes(10, 100);
    EXPECT_FALSE(box.isShown());
    EXPECT_LT(veltrane::test::countChanged(before, drawWithHintBox(), x, y, width, height),
              width * height / 20);
}

TEST_F(WorldHintTest, AKeyTheTableLacksIsTheTablesError) {
    // The lacking key belongs to the second line, which is asked for only with details on.
    hintStrings().set("gDetailedHints", true);
    Territory* lake = territoryAt(3, 3, 0, 0);
    hintStrings().remove("lTerrain0Hint");
    EXPECT_NE(failureOf([lake] {
                  hintSelection().setHoveredTerritory(lake);
              }).find("\"lTerrain0Hint\" does not exist."),
              std::string::npos);
    EXPECT_EQ(countLogLines(": Error: \"lTerrain0Hint\" does not exist."), 1);
}

}  // namespace
}  // namespace veltrane::client::gui::test
