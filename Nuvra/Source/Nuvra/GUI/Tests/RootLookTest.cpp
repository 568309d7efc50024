#include <gtest/gtest.h>

#include <initializer_list>

#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using video::Text;
using video::test::WHITE;

// The root's hint box and context menu in the shipped skins and the built-in
// font, over a panel with one slot, as a player sees them.
class RootLookTest : public GUIFixture {
protected:
    void registerDefaultFont() override {
        video::test::registerBuiltInFont();
        core::Singleton<video::TextureManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Textures/"));
    }

    // Passes of 25 ms with the pointer resting there.
    void rest(GUI& root, int x, int y, int passes) {
        for (int pass = 0; pass < passes; ++pass) {
            deliver(root, motion(x, y));
            root.update(25);
        }
    }
};

TEST_F(RootLookTest, TheHintAndTheMenuOverAPanelReadAsAPlayerSeesThem) {
    InspectableGUI root(GUI::INPUT | GUI::RENDER);
    Pane panel(Vector(200, 150), Vector(420, 260));
    Label title(Vector(200, 155), Text("Game Lobby"), Vector(420, 20), 4);
    Pane slot(Vector(220, 200), Vector(200, 20));
    Label caption(Vector(226, 200), Text("Slot 3: Open"), Vector(190, 20), 3);
    for (Label* text : {&title, &caption}) {
        text->setEnabled(false);
    }
    slot.setHint(Text("Right-click to choose who takes this slot."), false);
    for (Component* component : std::initializer_list<Component*>{&panel, &title, &slot, &caption}) {
        root.add(component);
    }

    pointAt(root, 300, 210);
    rest(root, 300, 210, 30);
    ASSERT_EQ(root.hintBox->getAlpha(), 1);
    root.render();
    const veltrane::test::ScreenImage hinted = readPixels();
    saveScreenshot("RootLookHint");
    const Vector corner = root.hintBox->getPosition();
    const Vector extent = root.hintBox->getSize();
    EXPECT_EQ(corner, Vector(314, 224));
    EXPECT_GT(hinted.count(WHITE, static_cast<int>(corner.getX()), static_cast<int>(corner.getY()),
                           static_cast<int>(extent.getX()), static_cast<int>(extent.getY())),
              50);

    // The menu opens where the pointer rests; the entry beneath the pointer is lit and the hint goes.
    ContextMenu& menu = root.getContextMenu();
    menu.clear();
    for (const char* choice : {"Open", "Computer", "Spectator", "Closed"}) {
        menu.addItem({Text(choice), "", choice});
    }
    menu.setOwner(&slot);
    ASSERT_EQ(menu.getPosition(), Vector(301, 211));
    rest(root, 340, 241, 10);
    ASSERT_EQ(menu.getAlpha(), 1);
    EXPECT_EQ(root.hintBox->getAlpha(), 0);
    root.render();
    const veltrane::test::ScreenImage opened = readPixels();
    saveScreenshot("RootLookContextMenu");
    // Left of the captions, the lit entry differs from the others.
    EXPECT_NE(opened.at(310, 241), opened.at(310, 221));
    EXPECT_NE(opened.at(310, 241), opened.at(310, 261));
    EXPECT_GT(opened.count(WHITE, 321, 211, 95, 80), 100);
    EXPECT_EQ(countLogLines("Warning"), 0);
}

}  // namespace
}  // namespace nuvra::gui::test
