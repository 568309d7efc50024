/*
 * Checks that a widget which takes all input while held gives it up once it is hidden, removed or
 * let go. The fixture lays a window-sized probe at the back of the root, and keyGetsPast() types a
 * key to learn whether the probe hears it: false while a widget holds the input, true once it has
 * let go. One test runs a table of widgets against a table of endings, the other lets a component
 * in front swallow the release of a pressed button. The root's captured component is checked
 * alongside the key.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/PercentageSlider.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Tests/ControlTest.h"
#include "Nuvra/Input/Keyboard.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using testing::ElementsAre;

// Widgets that take every event while held, in front of a component over
// the whole window that counts the key presses that get past them.
class CaptureTest : public ControlTest {
protected:
    // The probe joins the root before a test adds its widgets, and input is offered front to back,
    // so a key reaches it only when the widgets in front decline it.
    void SetUp() override {
        ControlTest::SetUp();
        behind.onInput = [this] { keysBehind += keyboard().isPressed() ? 1 : 0; };
        root->add(&behind);
    }

    // Compares with the count taken just before, so presses heard in earlier rounds do not matter
    // and keysBehind needs no reset.
    bool keyGetsPast() {
        const int before = keysBehind;
        type(SDLK_k, 'k');
        return keysBehind > before;
    }
    static input::Keyboard& keyboard() { return core::Singleton<input::Keyboard>::getInstance(); }

    ComponentProbe behind{"behind", Vector(0, 0), Vector(1024, 768)};
    int keysBehind = 0;
};

TEST_F(CaptureTest, AWidgetHeldDownLetsGoWhenItIsHiddenOrRemoved) {
    struct Widget {
        const char* name;
        std::function<std::unique_ptr<Component>()> make;
        // Where a left press starts the drag, the press or the open list.
        int x, y;
    };
    const std::vector<Widget> widgets = {
        {"button", [] { return std::make_unique<Button>(Vector(100, 100), video::Text("Held")); }, 110, 110},
        {"scroll bar",
         [] { return std::make_unique<ScrollBar>(Vector(100, 100), Vector(15, 150), 5, 20, 0); }, 107, 125},
        {"slider", [] { return std::make_unique<PercentageSlider>(Vector(100, 100), Vector(200, 20), 0.5f); },
         200, 110},
        {"panel", [] { return std::make_unique<Panel>(Vector(100, 100), Vector(200, 100), "Panel"); }, 150,
         110},
        {"drop list",
         [] {
             auto list = std::make_unique<DropList>(Vector(100, 100), Vector(150, 20));
             list->addItem(video::Text("Only"), video::Text(), "only", "", core::Color::White);
             return list;
         },
         150, 110},
    };
    struct Ending {
        const char* name;
        std::function<void(Component&)> end;
        std::function<void(Component&)> restore;
    };
    // The restore step puts the widget back into view or into the root, so the later key check
    // meets a live widget that has merely lost its hold.
    const std::vector<Ending> endings = {
        {"hidden", [](Component& widget) { widget.setShown(false, true); },
         [](Component& widget) { widget.setShown(true, true); }},
        {"removed", [this](Component& widget) { root->remove(&widget); },
         [this](Component& widget) { root->add(&widget); }},
    };
    for (const Widget& kind : widgets) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(kind.name) + " " + ending.name);
            std::unique_ptr<Component> widget = kind.make();
            root->add(widget.get());
            moveTo(kind.x, kind.y);
            deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
            dispatch();
            // Held, it takes the key.
            ASSERT_FALSE(keyGetsPast());
            ending.end(*widget);
            // Checked before any further event or dispatch: the hold must end within the call that
            // hides or removes the widget.
            EXPECT_EQ(root->getCapturedComponent(), nullptr);
            ending.restore(*widget);
            moveTo(600, 600);
            EXPECT_TRUE(keyGetsPast());
            // A drag that had survived, such as the panel's, would have followed the pointer to
            // (600, 600).
            EXPECT_EQ(widget->getPosition(), Vector(100, 100));
            // Brings the mouse button up again before the next round presses it.
            deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
        }
    }
}

TEST_F(CaptureTest, APressedButtonGoesUpWithoutAClickWhereverTheReleaseGoes) {
    Button held(Vector(100, 100), video::Text("Held"));
    root->add(&held);
    EventProbe heldListener({"Pressed", "Clicked", "Released"});
    held.connect(&heldListener);
    moveTo(110, 110);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_EQ(root->getCapturedComponent(), &held);
    // Something in front takes the release: the button never hears it.
    ComponentProbe cover("cover", Vector(0, 0), Vector(1024, 768));
    cover.consumes = true;
    root->add(&cover);
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(held.isPressed());
    EXPECT_EQ(root->getCapturedComponent(), nullptr);
    // Neither Clicked nor Released may follow, although the button did go up.
    EXPECT_THAT(heldListener.take(), ElementsAre("Pressed"));
    // The cover would consume the key as well, so it has to leave before the check.
    root->remove(&cover);
    EXPECT_TRUE(keyGetsPast());
}

}  // namespace
}  // namespace nuvra::gui::test
