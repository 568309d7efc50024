/*
 * Checks how screens and delegates follow the root they belong to: its size, its updates, its
 * input and its stacking order. Neither is handed the root when constructed, so the fixture
 * creates it first and a test without it expects an error. CountingScreen counts layouts and
 * Target logs the calls it receives, which turns the forwarding into something that can be
 * compared. Requests such as raising a panel or joining the updates take effect only when the root
 * dispatches messages or finishes an update, so the tests run that step before they look.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Nuvra/GUI/Delegate.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Screen.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using Calls = std::vector<std::string>;

// A screen that counts its layouts and shows its children.
class CountingScreen : public Screen {
public:
    using Container::components;
    void layout() override { ++layouts; }
    int layouts = 0;
};

// Something of the engine's per-frame kind that notes each call.
class Target : public core::Component {
public:
    // The answer can be switched, so a test decides whether the target takes the input or lets it
    // pass.
    bool handleInput() override {
        calls.push_back("input");
        return consumes;
    }
    void render() override { calls.push_back("render"); }
    void update(unsigned int elapsedMilliseconds) override {
        calls.push_back("update " + std::to_string(elapsedMilliseconds));
    }
    bool consumes = true;
    Calls calls;
};

class ScreenTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        root = std::make_unique<InspectableGUI>();
    }
    void TearDown() override {
        root.reset();
        GUIFixture::TearDown();
    }

    std::unique_ptr<InspectableGUI> root;
};

TEST_F(ScreenTest, AScreenTakesTheRootsSizeFromItsResizedAndLaysOutOnlyWhenItChanged) {
    CountingScreen screen;
    EXPECT_EQ(screen.getPosition(), Vector(0, 0));
    EXPECT_EQ(screen.getSize(), Vector(1024, 768));
    EXPECT_EQ(screen.getAlpha(), 1);

    root->setSize(Vector(900, 700));
    EXPECT_EQ(screen.getSize(), Vector(900, 700));
    // Just the resize is counted: a virtual call from Screen's constructor could not reach this
    // override.
    EXPECT_EQ(screen.layouts, 1);
    root->setSize(Vector(900, 700));
    EXPECT_EQ(screen.layouts, 1);

    // Only the root's word counts.
    root->Container::setSize(Vector(640, 480));
    // The root now really measures 640 x 480, so a screen that obeyed the stranger's message would
    // show it.
    core::Messenger stranger;
    stranger.connect(&screen);
    stranger.send("Resized");
    EXPECT_EQ(screen.getSize(), Vector(900, 700));
    EXPECT_EQ(screen.layouts, 1);
}

TEST_F(ScreenTest, AHiddenScreenFadesOutOverItsFadeTime) {
    Screen screen;
    // An update of no length registers the screen without advancing time; the fade below depends
    // on that registration.
    root->update(0);
    ASSERT_EQ(root->updaters.count(&screen), 1u);
    screen.setShown(false, false);
    root->update(126);
    EXPECT_NEAR(screen.getAlpha(), 0.498, 1e-3);
}

TEST_F(ScreenTest, APanelRaisedOnAScreenComesToTheScreensFrontAndTheScreensKeepTheirOrder) {
    CountingScreen back;
    CountingScreen front;
    root->add(&back);
    root->add(&front);
    Panel first(Vector(10, 10), Vector(100, 80), "First");
    Panel second(Vector(50, 50), Vector(100, 80), "Second");
    back.add(&first);
    back.add(&second);

    first.bringToFront();
    root->dispatchMessages();
    // The last component in the list is the front one, so the raised panel moves to the end.
    EXPECT_EQ(back.components, (std::list<Component*>{&second, &first}));
    EXPECT_EQ(root->components, (std::list<Component*>{&back, &front}));
}

TEST_F(ScreenTest, ADelegateForwardsInputOnlyOnceEnabledAndUpdatesOnlyOnceAlwaysUpdated) {
    Target target;
    Delegate delegate(&target);
    EXPECT_EQ(delegate.getSize(), Vector(1024, 768));
    root->add(&delegate);

    EXPECT_FALSE(deliver(*root, motion(20, 20)));
    root->update(10);
    EXPECT_TRUE(target.calls.empty());

    delegate.setEnabled(true);
    delegate.setAlwaysUpdated(true);
    // What the target takes under the pointer makes the delegate the hovered component.
    EXPECT_TRUE(deliver(*root, motion(30, 30)));
    EXPECT_EQ(root->getHoveredComponent(), &delegate);
    target.consumes = false;
    EXPECT_FALSE(deliver(*root, motion(40, 40)));
    EXPECT_EQ(root->getHoveredComponent(), nullptr);
    // The request to be updated is carried out at the end of this update.
    root->update(20);
    root->update(30);
    root->Container::render();
    // Both inputs come from the motions after enabling. The 20 is absent because the delegate
    // joined the updates only once that pass was over.
    EXPECT_EQ(target.calls, (Calls{"input", "input", "update 30", "render"}));

    root->setSize(Vector(800, 600));
    EXPECT_EQ(delegate.getSize(), Vector(800, 600));
    core::Messenger stranger;
    stranger.connect(&delegate);
    root->Container::setSize(Vector(640, 480));
    stranger.send("Resized");
    EXPECT_EQ(delegate.getSize(), Vector(800, 600));
}

TEST_F(ScreenTest, ScreensAndDelegatesNeedTheRoot) {
    // TearDown resets the pointer again, which does nothing on an empty one.
    root.reset();
    Target target;
    EXPECT_THAT(failureOf([] { Screen screen; }), testing::EndsWith("Error: GUI not available."));
    EXPECT_THAT(failureOf([&target] { Delegate delegate(&target); }),
                testing::EndsWith("Error: GUI not available."));
}

}  // namespace
}  // namespace nuvra::gui::test
