/*
 * Presses, drags and resizes a panel under a real root and checks its parts, its place among its
 * siblings and the input that reaches its children. A probe widget inside the panel writes the
 * input it gets to a journal, so an empty journal means that the panel kept an event to itself. A
 * press starts a drag at once, while raising the panel waits until the root dispatches its
 * messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using Journal = std::vector<std::string>;

// A panel whose parts a test can look at, with a widget of its own below the
// title bar that notes the input it gets.
class InspectablePanel : public Panel {
public:
    // The widget is added in the body because the panel is built before its member exists. It lies
    // below the title bar, which covers y 5 to 25.
    InspectablePanel(const Vector& position, const Vector& size, const std::string& title, Journal* journal)
        : Panel(position, size, title), widget("widget", Vector(10, 40), Vector(100, 50), journal) {
        add(&widget);
    }
    using Panel::background;
    using Panel::title;
    using Panel::titleBar;

    ComponentProbe widget;
};

class PanelTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        // Panels cannot be made without a root, so it comes first here and goes last in the
        // teardown. The sibling is added after the panel and lies in front of it, which makes
        // raising the panel visible as a change of order.
        root = std::make_unique<InspectableGUI>();
        panel = std::make_unique<InspectablePanel>(Vector(50, 60), Vector(240, 160), "Settings", &journal);
        sibling = std::make_unique<Panel>(Vector(400, 60), Vector(100, 100), "Sibling");
        root->add(panel.get());
        root->add(sibling.get());
    }
    void TearDown() override {
        sibling.reset();
        panel.reset();
        root.reset();
        GUIFixture::TearDown();
    }

    // A left press at the point, raising the panel there once the root dispatches.
    void pressAt(int x, int y) {
        // The button event carries no position here, so the pointer has to be moved to the point
        // first.
        deliver(*root, motion(x, y));
        deliver(*root, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
        root->dispatchMessages();
    }

    Journal journal;
    std::unique_ptr<InspectableGUI> root;
    std::unique_ptr<InspectablePanel> panel;
    std::unique_ptr<Panel> sibling;
};

TEST_F(PanelTest, APanelIsABackgroundWithATitleBarAndACentredTitleAlongItsTop) {
    EXPECT_EQ(panel->background->getPosition(), Vector(0, 0));
    EXPECT_EQ(panel->background->getSize(), Vector(240, 160));
    // Bar and title share one rectangle, 5 in from the left, right and top: 240 - 2 * 5 = 230.
    for (const Component* part :
         {static_cast<Component*>(panel->titleBar.get()), static_cast<Component*>(panel->title.get())}) {
        EXPECT_EQ(part->getPosition(), Vector(5, 5));
        EXPECT_EQ(part->getSize(), Vector(230, 20));
    }
    EXPECT_EQ(panel->title->getAlignment(), 4u);
    EXPECT_FALSE(panel->title->isEnabled());
    EXPECT_EQ(panel->getTitle().getLines().front().front().text, "Settings");
    EXPECT_EQ(panel->getAlpha(), 1);
    EXPECT_FALSE(panel->isDragged());
    EXPECT_TRUE(panel->isBackgroundShown());
    EXPECT_TRUE(panel->isTitleShown());

    // A new size stretches the background, the bar and the title to the new width, 180 - 10 = 170,
    // and keeps the bar's height. The widget is left as it was.
    panel->setSize(Vector(180, 90));
    EXPECT_EQ(panel->getSize(), Vector(180, 90));
    EXPECT_EQ(panel->background->getSize(), Vector(180, 90));
    EXPECT_EQ(panel->titleBar->getSize(), Vector(170, 20));
    EXPECT_EQ(panel->title->getSize(), Vector(170, 20));
    EXPECT_EQ(panel->title->getPosition(), Vector(5, 5));
    EXPECT_EQ(panel->widget.getSize(), Vector(100, 50));
}

TEST_F(PanelTest, APanelDraggedByItsTitleBarFollowsThePointerAndKeepsEveryEventFromItsChildren) {
    // The panel is at (50, 60), so this point is (50, 15) inside it, on the title bar.
    pressAt(100, 75);
    EXPECT_TRUE(panel->isDragged());
    EXPECT_EQ(root->components.back(), panel.get());
    journal.clear();

    // The panel moves by the pointer's way since the press, whatever the path between: from (100,
    // 75) to (100, 80) is (0, 5), which puts it at (50, 65).
    for (const auto& [x, y] : {std::pair{90, 79}, {93, 82}, {100, 80}}) {
        EXPECT_TRUE(deliver(*root, motion(x, y)));
    }
    EXPECT_EQ(panel->getPosition(), Vector(50, 65));
    EXPECT_EQ(panel->widget.getAbsolutePosition(), Vector(60, 105));

    // Keys and the other buttons change nothing while dragged.
    EXPECT_TRUE(deliver(*root, key(SDL_KEYDOWN, SDLK_a)));
    EXPECT_TRUE(deliver(*root, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)));
    EXPECT_TRUE(panel->isDragged());
    EXPECT_EQ(panel->getPosition(), Vector(50, 65));

    // The release that ends the drag still belongs to it, so the widget does not hear it either.
    EXPECT_TRUE(deliver(*root, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)));
    EXPECT_FALSE(panel->isDragged());
    EXPECT_TRUE(journal.empty());

    // The widget begins at y 105 on the screen, below this point, and gets the motion all the
    // same: once the drag is over, input is passed to the children wherever the pointer is.
    deliver(*root, motion(140, 90));
    EXPECT_EQ(panel->getPosition(), Vector(50, 65));
    EXPECT_EQ(journal, Journal{"widget.input"});
}

TEST_F(PanelTest, AFixedPanelIsRaisedButNotMovedAndItsChildrenGetTheEvents) {
    panel->setMovable(false);
    pressAt(100, 75);
    EXPECT_FALSE(panel->isDragged());
    EXPECT_EQ(root->components.back(), panel.get());
    journal.clear();

    deliver(*root, motion(110, 90));
    deliver(*root, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_EQ(panel->getPosition(), Vector(50, 60));
    // One entry is for the motion and one for the release, neither of which a fixed panel holds
    // back.
    EXPECT_EQ(journal, (Journal{"widget.input", "widget.input"}));
}

TEST_F(PanelTest, APressOnAWidgetRaisesThePanelAndStartsNoDrag) {
    // On the widget, at (50, 60) inside the panel. A press on a child raises the panel as well,
    // but a drag has to begin on the title bar.
    pressAt(100, 120);
    EXPECT_EQ(root->components.back(), panel.get());
    EXPECT_FALSE(panel->isDragged());
    EXPECT_EQ(journal.back(), "widget.input");
}

TEST_F(PanelTest, TheTitleAndTheBackgroundAreShownAndHiddenWithTheirEvents) {
    EventLog log;
    log.listenTo(*panel->titleBar, "bar");
    log.listenTo(*panel->title, "title");
    log.listenTo(*panel->background, "background");
    panel->setTitleShown(false);
    // Hiding what is hidden already announces nothing, so the log holds one event for each part.
    panel->setTitleShown(false);
    panel->setBackgroundShown(false);
    EXPECT_FALSE(panel->isTitleShown());
    EXPECT_FALSE(panel->isBackgroundShown());
    EXPECT_EQ(log.take(), (std::vector<std::string>{"bar:Hidden", "title:Hidden", "background:Hidden"}));

    panel->setTitleAlpha(0.25f);
    panel->setBackgroundAlpha(0.5f);
    // One title setting reaches both the bar and the label. Values such as 0.25 and 0.5 are exact
    // as floats, so they can be compared directly.
    EXPECT_EQ(panel->titleBar->getAlpha(), 0.25f);
    EXPECT_EQ(panel->title->getAlpha(), 0.25f);
    EXPECT_EQ(panel->background->getAlpha(), 0.5f);

    // Markup is parsed: the first line only.
    panel->setTitle("Options\\nMore");
    // The label shows both lines, while the panel's title gives back just the first.
    EXPECT_EQ(panel->title->getText().getLines().size(), 2u);
    EXPECT_EQ(panel->getTitle().getLines().size(), 1u);
    EXPECT_EQ(panel->getTitle().getLines().front().front().text, "Options");
}

TEST_F(PanelTest, AnEmptyTitleHasNoLine) {
    // Making the panel succeeds; asking for its title fails, as an empty text has no first line to
    // return.
    Panel untitled(Vector(0, 0), Vector(100, 100), "");
    EXPECT_THAT(failureOf([&untitled] { untitled.getTitle(); }), testing::EndsWith("Error: Invalid line."));
}

TEST_F(PanelTest, APanelNeedsTheRoot) {
    // The panels go before the root they were added to. The teardown then finds these pointers
    // null, and its resets do nothing.
    sibling.reset();
    panel.reset();
    root.reset();
    EXPECT_THAT(failureOf([] { Panel panel(Vector(0, 0), Vector(100, 100), "Title"); }),
                testing::EndsWith("Error: GUI not available."));
}

}  // namespace
}  // namespace nuvra::gui::test
