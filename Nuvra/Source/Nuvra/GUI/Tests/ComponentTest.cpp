/*
 * Tests a single GUI component: the named events it makes from mouse input, its double press
 * timing, the on-screen test, fading, announcements, and what it can do with no root. Raw SDL
 * events are delivered to a root, which finds the component under the pointer, and an event log
 * collects what the component sends until take() is called. Time comes from a clock the tests set
 * by hand, so presses fall at exact ticks. Some requests need an existing root, which is why
 * several tests create one they seem not to use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using Events = std::vector<std::string>;

class GUIComponentTest : public GUIFixture {};

// A component at (50, 60) of size (100, 40) in the root, and what it sends.
class GUIComponentInputTest : public GUIComponentTest {
protected:
    // The target exists before the root and is added to it here, after the base fixture is ready.
    void SetUp() override {
        GUIComponentTest::SetUp();
        rootHolder = std::make_unique<InspectableGUI>();
        root().add(&target);
        log.listenTo(target);
    }
    void TearDown() override {
        // The root goes before the base fixture is torn down, while the target it holds is still
        // alive.
        rootHolder.reset();
        GUIComponentTest::TearDown();
    }
    InspectableGUI& root() { return *rootHolder; }

    Component target{Vector(50, 60), Vector(100, 40)};
    EventLog log;

private:
    std::unique_ptr<InspectableGUI> rootHolder;
};

TEST_F(GUIComponentInputTest, MouseEventsOverTheComponentBecomeNamedEventsAndMakeItHovered) {
    EXPECT_TRUE(deliver(root(), motion(70, 80)));
    EXPECT_EQ(root().getHoveredComponent(), &target);
    EXPECT_TRUE(target.isHovered());
    EXPECT_EQ(log.take(), Events{"Hovered"});

    struct Case {
        const char* name;
        SDL_Event event;
        Events sent;
    };
    // The wheel arrives as button presses. Its release and the middle button send no event, yet
    // deliver() still returns true for them, because the component under the pointer takes them.
    const Case cases[] = {
        {"left press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), {"Pressed"}},
        {"left release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), {"Released"}},
        {"right press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), {"RightPressed"}},
        {"right release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), {"RightReleased"}},
        {"wheel up", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP), {"WheelUpPressed"}},
        {"wheel down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN), {"WheelDownPressed"}},
        {"wheel released", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP), {}},
        {"middle press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), {}},
        {"middle release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), {}},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        // Far apart, so that no left press is a double press.
        ticks.advance(1000);
        EXPECT_TRUE(deliver(root(), current.event));
        EXPECT_EQ(log.take(), current.sent);
    }

    // The bottom-right corner is inside, one pixel further is not.
    EXPECT_TRUE(deliver(root(), motion(150, 100)));
    ticks.advance(1000);
    EXPECT_TRUE(deliver(root(), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)));
    EXPECT_EQ(log.take(), Events{"Pressed"});
    EXPECT_FALSE(deliver(root(), motion(151, 100)));
    EXPECT_EQ(log.take(), Events{"Unhovered"});
    EXPECT_EQ(root().getHoveredComponent(), nullptr);
    ticks.advance(1000);
    EXPECT_FALSE(deliver(root(), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)));
    EXPECT_EQ(log.take(), Events{});

    // Keys are not the component's, unless it blocks every event.
    EXPECT_FALSE(deliver(root(), key(SDL_KEYDOWN, SDLK_a)));
    target.setBlockingInput(true);
    EXPECT_TRUE(deliver(root(), key(SDL_KEYDOWN, SDLK_a)));
    // The pointer is still at (151, 100), outside the component. Blocking makes it swallow the
    // press, but no Pressed event is sent for it.
    EXPECT_TRUE(deliver(root(), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)));
    EXPECT_EQ(log.take(), Events{});
}

TEST_F(GUIComponentInputTest, ALeftPressWithin500MillisecondsOfTheLastIsADoublePress) {
    ASSERT_TRUE(deliver(root(), motion(70, 80)));
    log.take();

    const auto pressAt = [&](unsigned int tick) {
        ticks.set(tick);
        EXPECT_TRUE(deliver(root(), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)));
    };
    // The gap is measured from the previous press, even if that one was itself a double: 10400 is
    // 400 after the first, and 10850 is 450 after the second though 850 after the first. Pressed
    // is sent as well, ahead of DoublePressed.
    pressAt(10000);
    pressAt(10400);
    pressAt(10850);
    EXPECT_EQ(log.take(), (Events{"Pressed", "Pressed", "DoublePressed", "Pressed", "DoublePressed"}));
    pressAt(20000);
    // 501 milliseconds after the last press, one too many.
    pressAt(20501);
    EXPECT_EQ(log.take(), (Events{"Pressed", "Pressed"}));

    // A new component has no earlier press, however early the first one comes.
    Component fresh(Vector(300, 300), Vector(10, 10));
    root().add(&fresh);
    log.listenTo(fresh, "fresh");
    ASSERT_TRUE(deliver(root(), motion(305, 305)));
    // Throws away the hover events caused by moving from one component to the other.
    log.take();
    // Sets the clock back to 300. A last press remembered as tick 0 would lie within 500
    // milliseconds of this one and turn it into a double press.
    pressAt(300);
    EXPECT_EQ(log.take(), Events{"fresh:Pressed"});
}

TEST_F(GUIComponentTest, ARectangleTouchingTheScreensEdgeIsOnScreen) {
    // The expected results below hold for this resolution, so there is no point in going on with
    // another.
    ASSERT_EQ(display().getVirtualResolution(), Vector(1024, 768, 0, 1));
    Component component(Vector(0, 0), Vector(10, 10));
    struct Case {
        Vector position, size;
        bool onScreen;
    };
    // Touching still counts, a gap does not: at x = -30 a width of 30 ends exactly at 0, while at
    // -30.5 it ends at -0.5 and is off screen. The right and bottom edges work the same way at
    // 1024 and 768.
    for (const Case& current : {
             Case{Vector(-30, 10), Vector(30, 5), true},
             Case{Vector(1024, 768), Vector(10, 10), true},
             Case{Vector(-30.5f, 0), Vector(30, 5), false},
             Case{Vector(1024.5f, 0), Vector(10, 10), false},
             Case{Vector(0, -5.5f), Vector(10, 5), false},
             Case{Vector(0, 768.5f), Vector(10, 5), false},
         }) {
        EXPECT_EQ(component.isRectangleOnScreen(current.position, current.size), current.onScreen)
            << current.position << " " << current.size;
    }
    // The same rule applied to the component's own rectangle: its right edge lies at -10 + 10 = 0,
    // then at -0.5 after the move.
    component.setPosition(Vector(-10, 0));
    EXPECT_TRUE(component.isOnScreen());
    component.move(Vector(-0.5f, 0));
    EXPECT_FALSE(component.isOnScreen());
}

TEST_F(GUIComponentTest, AnOwnAlphaFadesTowardsTheShownStateAndOtherwiseTheParentDecides) {
    // Needed by setAlpha(), which throws when there is no root.
    InspectableGUI root;
    Component fading(Vector(0, 0), Vector(10, 10));
    fading.setFadeTime(100);
    fading.setAlpha(0.2f);
    // The expected values fit a step of elapsed / (fade time + 1): 40 / 101 is about 0.396, so 0.2
    // becomes 0.596 and then 0.992. The third step would pass 1 and is cut off there. The
    // tolerance is tight enough to reject a plain 40 / 100.
    fading.update(40);
    EXPECT_NEAR(fading.getAlpha(), 0.596, 1e-3);
    fading.update(40);
    EXPECT_NEAR(fading.getAlpha(), 0.992, 1e-3);
    fading.update(40);
    EXPECT_EQ(fading.getAlpha(), 1);
    fading.update(40);
    EXPECT_EQ(fading.getAlpha(), 1);
    // Hiding only turns the direction round. The alpha falls by the same 0.396 a step, from 1 to
    // 0.604 and 0.208, and then stops at 0 instead of going below.
    fading.setShown(false, true);
    for (float expected : {0.604f, 0.208f, 0.0f}) {
        fading.update(40);
        EXPECT_NEAR(fading.getAlpha(), expected, 1e-3);
    }
    fading.update(40);
    EXPECT_EQ(fading.getAlpha(), 0);

    // Without an alpha of its own in [0, 1] the shown state and the parent decide, and no update changes
    // that.
    Container parent(Vector(0, 0), Vector(100, 100));
    // The parent is not updated in this test, as its own alpha of 0.4 would then start to fade
    // towards 1.
    parent.setAlpha(0.4f);
    Component plain(Vector(0, 0), Vector(10, 10));
    Component outOfRange(Vector(0, 0), Vector(10, 10));
    // A value outside [0, 1] counts as having no alpha of its own, so this child must behave
    // exactly like the plain one.
    outOfRange.setAlpha(2);
    for (Component* child : {&plain, &outOfRange}) {
        parent.add(child);
        EXPECT_FLOAT_EQ(child->getAlpha(), 0.4f);
        child->update(1000);
        EXPECT_FLOAT_EQ(child->getAlpha(), 0.4f);
        // With no own alpha there is nothing to fade: hiding gives 0 at once, and showing gives
        // the parent's 0.4 back at once.
        child->setShown(false, false);
        EXPECT_EQ(child->getAlpha(), 0);
        child->update(1000);
        child->setShown(true, false);
        EXPECT_FLOAT_EQ(child->getAlpha(), 0.4f);
    }
    // With neither an own alpha nor a parent, a shown component is fully opaque.
    parent.remove(&outOfRange);
    EXPECT_EQ(outOfRange.getAlpha(), 1);

    // Without fade time one millisecond is a whole fade.
    Component quick(Vector(0, 0), Vector(10, 10));
    quick.setFadeTime(0);
    quick.setAlpha(0);
    quick.update(1);
    EXPECT_EQ(quick.getAlpha(), 1);
    quick.setShown(false, true);
    quick.update(1);
    EXPECT_EQ(quick.getAlpha(), 0);
}

TEST_F(GUIComponentTest, ShownHoveredAndHintChangesAreAnnounced) {
    InspectableGUI root;
    Component component(Vector(0, 0), Vector(10, 10));
    EventLog log;
    log.listenTo(component);

    // The second argument decides whether the change is announced. The repeated hide is silent
    // because nothing changes, the next two calls change the state without a word, and the last
    // one sends Shown. setHovered(true), in contrast, announces itself even when repeated.
    component.setShown(false, true);
    component.setShown(false, true);
    component.setShown(true, false);
    component.setShown(false, false);
    component.setShown(true, true);
    component.setHovered(true);
    component.setHovered(true);
    component.setHovered(false);
    component.setHint(video::Text("Hint"), false);
    EXPECT_EQ(log.take(), (Events{"Hidden", "Shown", "Hovered", "Hovered", "Unhovered", "HintChanged"}));
    EXPECT_EQ(component.getHint(), std::string("Hint"));

    // Markup is applied only when asked for.
    component.setHint(video::Text("a\\nb"), false);
    EXPECT_EQ(component.getHint().getLines().size(), 1u);
    component.setHint(video::Text("a\\nb"), true);
    // The string holds a backslash and the letter n, not a line break; applying the markup is what
    // splits it into two lines.
    EXPECT_EQ(component.getHint().getLines().size(), 2u);
}

TEST_F(GUIComponentTest, WithoutARootRequestsFailButComponentsStillWork) {
    Container parent(Vector(0, 0), Vector(90, 45));
    Component component(Vector(5, 5), Vector(25, 20));

    // Each of these has to reach the root, so without one it throws and leaves exactly one line in
    // the log.
    const std::function<void()> requests[] = {
        [&] { component.setAlpha(0.5f); },
        [&] { component.bringToFront(); },
        [&] { component.setHint(video::Text("Hint"), false); },
        [&] { component.setAlwaysUpdated(true); },
    };
    for (const auto& request : requests) {
        const long before = countLogLines("GUI not available.");
        EXPECT_THROW(request(), core::Exception);
        EXPECT_EQ(countLogLines("GUI not available."), before + 1);
    }
    // Lines about a missing root must also name getGUI() as the place they come from, whichever
    // request failed.
    EXPECT_TRUE(std::all_of(getLogLines().begin(), getLogLines().end(), [](const std::string& line) {
        return line.find("GUI not available.") == std::string::npos ||
               line.find("nuvra::gui::Component::getGUI()") != std::string::npos;
    }));

    // Without a parent there is nothing to centre in, so the position stays as it is.
    component.center();
    EXPECT_EQ(component.getPosition(), Vector(5, 5));
    parent.add(&component);
    component.center();
    // Half of the free space, with halves rounded up: (90 - 25) / 2 = 32.5 gives 33, and (45 - 20)
    // / 2 = 12.5 gives 13.
    EXPECT_EQ(component.getPosition(), Vector(33, 13));
    EXPECT_EQ(component.getAbsolutePosition(), Vector(33, 13));

    // Made before the root, usable once it exists.
    InspectableGUI root;
    component.setAlpha(0.5f);
    root.dispatchMessages();
    // Looked at only after the messages were dispatched. The component is found among the updaters
    // although neither it nor its parent was ever added to this root.
    EXPECT_EQ(root.updaters.count(&component), 1u);
}

TEST_F(GUIComponentTest, ComponentsOutliveTheRoot) {
    auto root = std::make_unique<InspectableGUI>();
    Component child(Vector(10, 10), Vector(10, 10));
    root->add(&child);
    root->setPosition(Vector(5, 5));
    // This request is not dispatched before the root goes away.
    child.setAlpha(0.5f);
    root.reset();
    EXPECT_EQ(child.getParent(), nullptr);
    // The child loses its parent but keeps the absolute position worked out last, 10 + 5 on each
    // axis; it does not fall back to (10, 10).
    EXPECT_EQ(child.getAbsolutePosition(), Vector(15, 15));
    EXPECT_THROW(child.bringToFront(), core::Exception);
}

}  // namespace
}  // namespace nuvra::gui::test
