#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using testing::ElementsAre;

// The interface in a virtual resolution of 1024 x 768 on a window of 1280 x
// 1024: a virtual unit is 1.25 window pixels across and 4/3 down.
class VirtualResolutionTest : public ControlTest {
protected:
    std::string windowMode() const override { return "1280x1024x0"; }
    void SetUp() override {
        ControlTest::SetUp();
        // The root takes the virtual resolution it is made in.
        root.reset();
        display().setVirtualResolution(Vector(1024, 768));
        root = std::make_unique<InspectableGUI>(GUI::INPUT | GUI::RENDER);
    }
};

TEST_F(VirtualResolutionTest, ClicksAndDragsMeetWhatIsDrawnUnderThePointer) {
    Button target(Vector(400, 300), video::Text("Target"), Vector(120, 20));
    root->add(&target);
    EventProbe clicks({"Clicked"});
    target.connect(&clicks);
    // The button's middle, (460, 310), is the window's pixel (575, 413).
    moveTo(575, 413);
    click();
    EXPECT_THAT(clicks.take(), ElementsAre("Clicked"));

    Panel panel(Vector(100, 100), Vector(300, 200), "Panel");
    root->add(&panel);
    // The window's (250, 144) is (200, 108), on the title bar.
    moveTo(250, 144);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    ASSERT_TRUE(panel.isDragged());
    // 100 window pixels right and down: 80 and 75 virtual units.
    moveTo(350, 244);
    EXPECT_EQ(panel.getPosition(), Vector(180, 175));
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(panel.isDragged());
    draw();
    saveScreenshot("VirtualResolutionDrag");
    // The title bar lies under the pointer; the panel's old corner is bare.
    const veltrane::test::ScreenImage image = readPixels();
    EXPECT_NE(image.at(350, 244), video::test::BLACK);
    EXPECT_EQ(image.at(130, 135), video::test::BLACK);
}

}  // namespace
}  // namespace nuvra::gui::test
