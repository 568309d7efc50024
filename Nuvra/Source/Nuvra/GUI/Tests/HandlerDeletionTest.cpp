/*
 * Checks that an event handler may destroy or rebuild the very object that is sending it the
 * event. The first test walks a table of cases: each makes a widget or fills the root's context
 * menu, connects a listener whose reaction deletes or rebuilds it, and lets the root's main loop
 * run on past the handler, so that a later use of what is gone has a chance to show. The second
 * test covers deleteLater(), which takes a widget out of the root at once but destroys it only at
 * the next dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/GUI/AnimatedImage.h"
#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/GUI/Tests/ControlTest.h"
#include "Nuvra/GUI/TextBox.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;

// Runs its reaction on every event of one name from what it listens to.
class ReactingListener : public core::Messenger {
public:
    ReactingListener(std::string event, std::function<void()> reaction)
        : event(std::move(event)), reaction(std::move(reaction)) {}

    void receive(const core::Message& message) override {
        if (message.is(event)) {
            // Counted before the reaction, so the run is on record whatever the reaction destroys.
            ++runs;
            reaction();
        }
    }

    int runs = 0;

private:
    std::string event;
    std::function<void()> reaction;
};

// The widgets stand at (100, 100), under the pointer at (110, 110).
const Vector WIDGET_PLACE(100, 100);

class HandlerDeletionTest : public ControlTest {
protected:
    // The events go through the real main loop, which ends once the pass
    // after the handler's has run in full, or after a hundred passes.
    void runPastTheHandler(const ReactingListener& handler, const std::vector<SDL_Event>& events) {
        // Each event is copied because SDL_PushEvent takes a pointer to a non-const event; SDL
        // puts its own copy into the queue, so this one may end with the iteration.
        for (SDL_Event event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        }
        // The probe is not added to the root. Being always updated is what lets it take part in
        // each pass of the loop.
        ComponentProbe passes("passes", Vector(0, 0), Vector(0, 0));
        passes.setAlwaysUpdated(true);
        int passesSinceHandler = 0;
        passes.onUpdate = [&] {
            ticks.advance(50);
            // Stays at 0 until the handler has run, then rises by one a pass. If the handler runs
            // before the probe's update in pass 5, the count is 1 in pass 5, 2 in pass 6 and 3 in
            // pass 7, so pass 6 has run from start to end.
            passesSinceHandler += handler.runs > 0 ? 1 : 0;
            // The limit of a hundred passes keeps a handler that is never called from hanging the
            // test; the count then falls short of 3 and the check after the loop fails.
            if (passesSinceHandler == 3 || passes.updates == 100) {
                root->setQuitting(true);
            }
        };
        // The case before has left the root quitting.
        root->setQuitting(false);
        root->run();
        EXPECT_EQ(passesSinceHandler, 3);
    }
};

TEST_F(HandlerDeletionTest, AHandlerMayDeleteTheWidgetThatSentItsEventOrRebuildTheMenu) {
    const SDL_Event over = motion(110, 110);
    const SDL_Event down = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    const SDL_Event up = button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    // Shared by the cases through references: make() fills it and a deleting reaction empties it.
    // In the menu case it stays null, which is how the loop below knows to connect to the menu.
    std::unique_ptr<Component> widget;
    const auto deleteWidget = [&] { widget.reset(); };
    ContextMenu& menu = root->getContextMenu();
    Component menuOwner(Vector(0, 0), Vector(0, 0));
    // Points into what widget owns, because the mark case needs functions of AnimatedImage that a
    // Component pointer does not offer. Valid only while widget holds that image.
    AnimatedImage* animation = nullptr;

    struct Case {
        const char* name;
        const char* event;
        // Makes the widget; the handler listens to it, or to the root's menu when there is none.
        std::function<void()> make;
        std::function<void()> reaction;
        std::vector<SDL_Event> events;
        // False where the reaction rebuilds something instead of deleting the widget.
        bool deletesWidget = true;
    };
    const std::vector<Case> cases = {
        {"a button's click",
         "Clicked",
         [&] { widget = std::make_unique<Button>(WIDGET_PLACE, video::Text("Close")); },
         deleteWidget,
         {over, down, up}},
        {"an arrow button's click",
         "Clicked",
         [&] { widget = std::make_unique<ArrowButton>(WIDGET_PLACE, ArrowButton::UP, Vector(20, 20)); },
         deleteWidget,
         {over, down, up}},
        {"a check box's check",
         "Checked",
         [&] { widget = std::make_unique<CheckBox>(WIDGET_PLACE, CheckBox::STANDARD_SIZE); },
         deleteWidget,
         {over, down, up}},
        {"a press",
         "Pressed",
         [&] { widget = std::make_unique<Component>(WIDGET_PLACE, Component::DEFAULT_SIZE); },
         deleteWidget,
         {over, down, up}},
        {"a double press",
         "DoublePressed",
         [&] { widget = std::make_unique<Component>(WIDGET_PLACE, Component::DEFAULT_SIZE); },
         deleteWidget,
         {over, down, up, down, up}},
        // The box would go on to confirm the edit.
        {"a text box's edit ending on Return",
         "EditEnded",
         [&] { widget = std::make_unique<TextBox>(WIDGET_PLACE, Vector(200, 20), "Name"); },
         deleteWidget,
         {over, down, up, keyWithCharacter(SDL_KEYDOWN, SDLK_RETURN, '\r')}},
        // A sub-menu opens in place of the menu whose entry was chosen.
        {"a menu entry's selection",
         "Selected",
         [&] {
             // The menu opens beside the pointer, so the pointer is placed first. The motion to
             // (115, 115) then lies over the entry, and the click chooses it.
             moveTo(110, 110);
             menu.addItem(ContextMenu::Item{video::Text("More"), "", "more"});
             menu.setOwner(&menuOwner);
         },
         [&] {
             // Removes the chosen entry while its selection is still being announced. Setting the
             // owner again opens the menu with the new entries.
             menu.clear();
             menu.addItem(ContextMenu::Item{video::Text("First"), "", "first"});
             menu.addItem(ContextMenu::Item{video::Text("Second"), "", "second"});
             menu.setOwner(&menuOwner);
         },
         {motion(115, 115), down, up},
         false},
        // Its time runs with the passes; it is not drawn, which would want its shader.
        {"an animation's beginning",
         "Begin",
         [&] {
             widget = std::make_unique<AnimatedImage>(WIDGET_PLACE, Vector(20, 20), "tArrow", 1, 1, 1000);
         },
         deleteWidget,
         {}},
        {"an animation's mark",
         "Mark",
         [&] {
             auto image = std::make_unique<AnimatedImage>(WIDGET_PLACE, Vector(20, 20), "tArrow", 1, 1, 1000);
             // A pass moves the clock by 50, so a single step goes beyond all three marks and the
             // list is replaced while others are still due.
             for (unsigned int time : {10, 20, 30}) {
                 image->addMark(time);
             }
             animation = image.get();
             widget = std::move(image);
         },
         [&] {
             // The handler may run again for the marks it adds here, which is why the loop below
             // asks for at least one run and not exactly one.
             animation->clearMarks();
             animation->addMark(40);
             animation->addMark(50);
         },
         {},
         false},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        ReactingListener handler(current.event, current.reaction);
        current.make();
        if (widget == nullptr) {
            menu.connect(&handler);
        } else {
            widget->connect(&handler);
            // Widgets that wait for the pointer have to be in the root; an animated image gets its
            // time without that.
            if (dynamic_cast<AnimatedImage*>(widget.get()) == nullptr) {
                root->add(widget.get());
            }
        }
        runPastTheHandler(handler, current.events);
        EXPECT_GE(handler.runs, 1);
        if (current.deletesWidget) {
            EXPECT_EQ(widget, nullptr);
        }
        // Ends the mark case's animation. After a failed deletion it also keeps the old widget
        // from being taken for the next case's, as the menu case is told by a null widget.
        widget.reset();
    }
    // The cases after the menu's leave the menu alone, so what its handler built must still stand
    // here.
    EXPECT_TRUE(menu.isShown());
    EXPECT_EQ(menu.getItemCount(), 2u);
    EXPECT_NE(menu.findItem("second"), nullptr);
}

TEST_F(HandlerDeletionTest, AWidgetHandedToDeleteLaterLeavesAtOnceAndGoesAtTheNextDispatch) {
    class Doomed : public Button {
    public:
        explicit Doomed(bool& deleted) : Button(WIDGET_PLACE, video::Text("Close")), deleted(deleted) {}
        ~Doomed() override { deleted = true; }

    private:
        // Refers to the test's flag, which is declared before the button and so outlives it.
        bool& deleted;
    };
    bool deleted = false;
    auto closeButton = std::make_unique<Doomed>(deleted);
    root->add(closeButton.get());
    // The move leaves closeButton null, so nothing may go through it after the click. The root
    // holds the button from here on.
    ReactingListener handler("Clicked", [&] { root->deleteLater(std::move(closeButton)); });
    closeButton->connect(&handler);
    moveTo(110, 110);
    click();
    EXPECT_EQ(handler.runs, 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(root->getComponentCount(), 0u);
    dispatch();
    EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace nuvra::gui::test
