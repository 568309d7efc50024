/*
 * Builds a tab view with three pages and checks its layout, its selection and what it paints. The
 * fixture hangs the view in the root and has one log listen to the pages under their names, so a
 * change of selection reads as entries like "B:Shown". Selection is driven both by direct calls
 * and by simulated clicks on the tab buttons, and the results are read from component positions,
 * the log and screen pixels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/TabView.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;

class InspectableTabView : public TabView {
public:
    using TabView::components;
    using TabView::highlight;
    using TabView::TabView;
};

std::string placeOf(const Component& component) {
    const auto number = [](float value) { return std::to_string(static_cast<int>(value)); };
    return number(component.getPosition().getX()) + "," + number(component.getPosition().getY()) + " " +
           number(component.getSize().getX()) + "x" + number(component.getSize().getY());
}

// A view at (100, 100) of 420 x 260 with tabs of 80 x 24: "A", "B" and "C".
class TabViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The view is made only after the base fixture is set up, and TearDown destroys it before
        // the base is torn down, so it lives wholly within the base fixture's set-up state.
        made.emplace(Vector(100, 100), Vector(420, 260), Vector(80, 24));
        root->add(&view());
        for (const char* name : {"A", "B", "C"}) {
            view().addTab(name, video::Text(std::string("Tab ") + name));
            pages.listenTo(*view().getTab(name), name);
        }
    }
    void TearDown() override {
        made.reset();
        ControlTest::TearDown();
    }

    InspectableTabView& view() { return *made; }
    void clickTab(const std::string& name) {
        const Button& tab = *view().getTabButton(name);
        // Adding 40 gives the middle of a tab 80 wide, and y 110 lies within the tab row, which
        // spans 100 to 124.
        moveTo(static_cast<int>(tab.getAbsolutePosition().getX()) + 40, 110);
        click();
        dispatch();
    }

    std::optional<InspectableTabView> made;
    EventLog pages;
};

TEST_F(TabViewTest, TheTabsStandInARowAboveTheirPages) {
    // The pages' background starts 5 below the tabs, at 24 + 5 = 29, and takes the remaining 260 -
    // 29 = 231. A page is inset by 5 on each side of it.
    EXPECT_EQ(placeOf(*view().getBackground()), "0,29 420x231");
    EXPECT_EQ(placeOf(*view().getTab("B")), "5,34 410x221");
    EXPECT_EQ(placeOf(*view().getTabButton("A")), "0,0 80x24");
    EXPECT_EQ(placeOf(*view().getTabButton("B")), "85,0 80x24");
    EXPECT_EQ(placeOf(*view().getTabButton("C")), "170,0 80x24");
    EXPECT_EQ(view().getTab("Z"), nullptr);
    EXPECT_EQ(view().getTabButton("Z"), nullptr);
    EXPECT_TRUE(view().getTabButton("B")->getCaption() == std::string("Tab B"));

    // A repeated name must neither replace the caption nor use up a place in the row: "D" still
    // lands fourth, at 3 * (80 + 5) = 255.
    view().addTab("A", video::Text("Again"));
    EXPECT_EQ(countLogLines("Warning: Tab \"A\" already exists. Doing nothing."), 1);
    view().addTab("D", video::Text("Tab D"));
    EXPECT_EQ(placeOf(*view().getTabButton("D")), "255,0 80x24");
    EXPECT_EQ(view().getTabButton("A")->getCaption(), video::Text("Tab A"));
}

TEST_F(TabViewTest, AClickOnATabShowsItsPageAloneUnderTheHighlight) {
    view().setSelectedTab("A");
    EXPECT_THAT(pages.take(), ElementsAre("A:Shown"));
    clickTab("B");
    std::vector<std::string> events = pages.take();
    // Both events must come, but their order is left open.
    EXPECT_THAT(events, testing::UnorderedElementsAre("B:Shown", "A:Hidden"));
    EXPECT_TRUE(view().getTab("B")->isShown());
    EXPECT_FALSE(view().getTab("A")->isShown());
    EXPECT_FALSE(view().getTab("C")->isShown());
    EXPECT_TRUE(view().highlight->isShown());
    EXPECT_EQ(placeOf(*view().highlight), "85,0 80x24");
    EXPECT_EQ(view().components.back(), view().highlight.get());

    // Clicking the selected tab again sends no page events and must leave the highlight last among
    // the components, not the button just pressed.
    clickTab("B");
    EXPECT_THAT(pages.take(), IsEmpty());
    EXPECT_EQ(view().components.back(), view().highlight.get());

    view().setSelectedTab("Z");
    EXPECT_EQ(countLogLines("Warning: Tab \"Z\" does not exist. Doing nothing."), 1);
    EXPECT_TRUE(view().getTab("B")->isShown());
    EXPECT_EQ(placeOf(*view().highlight), "85,0 80x24");
    EXPECT_THAT(pages.take(), IsEmpty());
}

TEST_F(TabViewTest, TabsNeverSelectedShowOnlyTheBackground) {
    // The surface covers (125, 154) to (225, 214) once page A shows, so (170, 180) lies on it
    // while (400, 300) is bare background in both states.
    Surface widget(Vector(20, 20), Vector(100, 60), "tPane", Color::White);
    view().getTab("A")->add(&widget);
    draw();
    const veltrane::test::ScreenImage unselected = readPixels();
    EXPECT_FALSE(view().highlight->isShown());
    // The page's pane would lie at (125, 154) on the screen; the field's even colour shows there.
    EXPECT_EQ(unselected.at(170, 180), unselected.at(400, 300));

    view().setSelectedTab("A");
    dispatch();
    moveTo(300, 300);
    draw();
    saveScreenshot("TabView");
    EXPECT_NE(readPixels().at(170, 180), unselected.at(170, 180));
    // The surface is local to this test and dies before the view does, so the page gives it up
    // first.
    view().getTab("A")->remove(&widget);
}

}  // namespace
}  // namespace nuvra::gui::test
