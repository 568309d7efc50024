#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using video::Text;
using video::test::BLACK;
using video::test::GREEN;
using video::test::WHITE;
using Events = std::vector<std::string>;

// A menu whose parts a test can look at.
class InspectableMenu : public ContextMenu {
public:
    using ContextMenu::ContextMenu;
    using ContextMenu::highlight;
    using ContextMenu::images;
    using ContextMenu::itemAreas;
    using ContextMenu::labels;
};

// The root's menu in an 800 x 600 root, over a component of the tree that
// covers the window.
class ContextMenuTest : public SkinnedRootTest {
protected:
    void SetUp() override {
        SkinnedRootTest::SetUp();
        root->add(&tree);
        treeLog.listenTo(tree, "tree");
        menuLog.listenTo(menu(), "menu");
    }

    ContextMenu& menu() { return root->getContextMenu(); }
    // Four entries of 20 opened at the pointer's place, for the tree, faded in.
    void openAt(int x, int y) {
        deliver(*root, motion(x, y));
        menu().clear();
        for (const char* name : {"one", "two", "three", "four"}) {
            menu().addItem({Text(name), "", name});
        }
        menu().setOwner(&tree);
        for (int pass = 0; pass < 10; ++pass) {
            root->update(25);
        }
        treeLog.take();
        menuLog.take();
    }

    Component tree{Vector(0, 0), Vector(800, 600)};
    EventLog treeLog;
    EventLog menuLog;
};

TEST_F(ContextMenuTest, OpensAtThePointerInsideTheRightAndBottomEdges) {
    openAt(790, 10);
    EXPECT_TRUE(menu().isShown());
    EXPECT_EQ(menu().getPosition(), Vector(680, 11));
    EXPECT_EQ(menu().getSize(), Vector(120, 80));
    openAt(10, 590);
    EXPECT_EQ(menu().getPosition(), Vector(11, 520));
    openAt(100, 100);
    EXPECT_EQ(menu().getPosition(), Vector(101, 101));
    EXPECT_EQ(menu().getOwner(), &tree);
}

TEST_F(ContextMenuTest, EntriesAreFoundByNameAndClearingKeepsTheMenuShown) {
    deliver(*root, motion(100, 100));
    menu().setOwner(&tree);
    EXPECT_FALSE(menu().isShown());
    EXPECT_EQ(menu().getOwner(), &tree);

    menu().addItem({Text("Open"), "", "slot"});
    menu().addItem({Text("Close"), "", "slot"});
    menu().addItem({Text("Kick"), "", "kick"});
    EXPECT_EQ(menu().getItemCount(), 3u);
    EXPECT_EQ(menu().findItem("slot"), menu().getItem(0));
    EXPECT_EQ(menu().findItem("Slot"), nullptr);
    EXPECT_EQ(menu().getItem(3), nullptr);
    EXPECT_EQ(menu().getSelectedItem(), nullptr);
    menu().setOwner(&tree);
    EXPECT_TRUE(menu().isShown());
    EXPECT_EQ(menuLog.take(), Events{"menu:Shown"});

    menu().clear();
    EXPECT_TRUE(menu().isShown());
    EXPECT_EQ(menu().getSize(), Vector(120, 0));
    EXPECT_EQ(menu().getItemCount(), 0u);
    EXPECT_EQ(menu().getSelectedItem(), nullptr);
    EXPECT_EQ(menu().getSelectedIndex(), -1);
    menu().setOwner(nullptr);
    EXPECT_FALSE(menu().isShown());
}

TEST_F(ContextMenuTest, WhileShownTheMenuTakesEveryEventAndAPressOnAnEntrySelectsIt) {
    openAt(10, 10);
    // The tree's hover ends with the first event, and nothing beneath hears the pointer or the keys.
    EXPECT_TRUE(deliver(*root, key(SDL_KEYDOWN, SDLK_a)));
    EXPECT_EQ(treeLog.take(), Events{"tree:Unhovered"});
    EXPECT_TRUE(deliver(*root, motion(400, 300)));
    EXPECT_TRUE(deliver(*root, key(SDL_KEYDOWN, SDLK_b)));
    EXPECT_TRUE(deliver(*root, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)));
    EXPECT_EQ(treeLog.take(), Events{});

    // The third entry lies from y 51 to 71.
    EXPECT_TRUE(deliver(*root, motion(50, 61)));
    root->render();
    const veltrane::test::ScreenImage frame = readPixels();
    saveScreenshot("ContextMenuHighlight");
    EXPECT_EQ(frame.at(14, 61), GREEN);
    EXPECT_EQ(frame.at(14, 41), WHITE);
    EXPECT_EQ(frame.at(14, 81), WHITE);
    EXPECT_EQ(frame.at(300, 300), BLACK);

    EXPECT_TRUE(deliver(*root, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)));
    EXPECT_EQ(menuLog.take(), (Events{"menu:Hidden", "menu:Selected"}));
    EXPECT_FALSE(menu().isShown());
    EXPECT_EQ(menu().getSelectedIndex(), 2);
    EXPECT_EQ(menu().getSelectedItem()->name, "three");
    EXPECT_EQ(menu().getOwner(), &tree);
    // Hidden, the menu leaves the events to the tree again.
    EXPECT_TRUE(deliver(*root, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)));
    EXPECT_EQ(treeLog.take(), (Events{"tree:Hovered", "tree:Released"}));
    EXPECT_EQ(menuLog.take(), Events{});
    EXPECT_EQ(menu().getSelectedIndex(), 2);
}

TEST_F(ContextMenuTest, APressBesideTheMenuClosesItAndReachesWhatLiesBeneath) {
    openAt(10, 10);
    EXPECT_TRUE(deliver(*root, motion(400, 300)));
    EXPECT_TRUE(deliver(*root, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)));
    EXPECT_FALSE(menu().isShown());
    EXPECT_EQ(menuLog.take(), Events{"menu:Hidden"});
    EXPECT_EQ(treeLog.take(), (Events{"tree:Unhovered", "tree:Hovered", "tree:Pressed"}));
    EXPECT_EQ(menu().getSelectedItem(), nullptr);
}

TEST_F(ContextMenuTest, CaptionsKeepTheirPlaceAndIconsShowOnlyInMenusOfIcons) {
    deliver(*root, motion(100, 100));
    InspectableMenu plain(Vector(0, 0), Vector(120, 20), 20, false, Vector(16, 16));
    InspectableMenu iconic(Vector(0, 0), Vector(120, 20), 20, true, Vector(16, 16));
    for (InspectableMenu* built : {&plain, &iconic}) {
        built->addItem({Text("Computer"), "tComputer", "1"});
        built->addItem({Text("\\crClosed"), "", "3"});
    }
    for (InspectableMenu* built : {&plain, &iconic}) {
        ASSERT_EQ(built->labels.size(), 2u);
        EXPECT_EQ(built->labels[1]->getPosition(), Vector(20, 20));
        EXPECT_EQ(built->labels[1]->getSize(), Vector(95, 20));
        std::ostringstream caption;
        caption << built->labels[1]->getText();
        EXPECT_EQ(caption.str(), "Closed");
        EXPECT_EQ(built->images[0]->getPosition(), Vector(2, 2));
        EXPECT_EQ(built->images[0]->getSize(), Vector(16, 16));
        EXPECT_EQ(built->itemAreas[1]->getPosition(), Vector(0, 20));
        EXPECT_EQ(built->itemAreas[1]->getSize(), Vector(120, 20));
        EXPECT_EQ(built->highlight->getSize(), Vector(120, 20));
        EXPECT_FALSE(built->images[1]->isShown());
    }
    EXPECT_FALSE(plain.images[0]->isShown());
    EXPECT_TRUE(iconic.images[0]->isShown());

    // Fewer entries take their parts away.
    plain.clear();
    plain.addItem({Text("Open"), "", "0"});
    EXPECT_EQ(plain.labels.size(), 1u);
    EXPECT_EQ(plain.images.size(), 1u);
    EXPECT_EQ(plain.itemAreas.size(), 1u);
    EXPECT_EQ(plain.getComponentCount(), 5u);
}

}  // namespace
}  // namespace nuvra::gui::test
