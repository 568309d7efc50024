/*
 * Plays mouse and key events to buttons inside a root and checks the messages they send, their
 * state while each message arrives, the layout of their parts and the pixels drawn. Most tests
 * hand events straight to the root with deliver; one puts them in SDL's queue and lets the main
 * loop fetch them. Event probes record the messages, adding whatever their function returns at
 * that moment, which shows the order of state changes and messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

const std::vector<std::string> CLICK_EVENTS = {"Pressed", "Clicked", "Released"};

// Makes the parts public whose skin, size and visibility the tests check.
class InspectableButton : public Button {
public:
    using Button::Button;
    using Button::highlight;
    using Button::pane;
};

class InspectableArrowButton : public ArrowButton {
public:
    using ArrowButton::arrow;
    using ArrowButton::ArrowButton;
    using ArrowButton::direction;
};

// Cuts the coordinates to whole pixels. For a button's parts they count from the button's corner,
// so a caption reads (5, 0) wherever the button lies.
std::string positionOf(const Component& component) {
    return "(" + std::to_string(static_cast<int>(component.getPosition().getX())) + ", " +
           std::to_string(static_cast<int>(component.getPosition().getY())) + ")";
}

class ButtonTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Added first, the surface lies under the button where the two overlap, from x 160 to 220.
        root->add(&behind);
        root->add(&okButton);
    }

    // What a listener of the OK button reads off it at each event of a click.
    std::string pressedState() { return "pressed=" + std::to_string(okButton.isPressed()); }
    // The two visible signs of a press: the pane changes its skin from tPane to tField and the
    // caption moves a pixel to the right.
    std::string skinAndCaption() {
        return okButton.pane->getTexture() + " " + positionOf(*okButton.getLabel());
    }

    // Under the button's right half and beyond it, so that a pointer leaving the button lands on it.
    Surface behind{Vector(160, 90), Vector(300, 60), "tPane", Color::White};
    InspectableButton okButton{Vector(100, 100), video::Text("OK"), Vector(120, 20)};
};

TEST_F(ButtonTest, AClickIsPressedClickedAndReleasedWithTheButtonHeldDownUntilTheRelease) {
    EventProbe listener(CLICK_EVENTS, [this] { return pressedState(); });
    okButton.connect(&listener);
    moveTo(130, 110);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_EQ(skinAndCaption(), "tField (6, 0)");
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_EQ(skinAndCaption(), "tPane (5, 0)");
    // The button is still down when "Clicked" arrives and already up when "Released" does.
    EXPECT_THAT(listener.take(), ElementsAre("Pressed pressed=1", "Clicked pressed=1", "Released pressed=0"));

    // Raised above what was added after it.
    Surface later(Vector(0, 0), Vector(10, 10), "tPane", Color::White);
    // Takes the last place in the list, which the click has to win back for the button.
    root->add(&later);
    moveTo(130, 110);
    click();
    dispatch();
    EXPECT_EQ(root->components.back(), &okButton);
}

TEST_F(ButtonTest, TheMainLoopDeliversAClickFromTheWindowsEvents) {
    EventProbe listener(CLICK_EVENTS);
    okButton.connect(&listener);
    // The click ends the loop; so do a hundred passes, should it never come.
    EventProbe quitter({"Clicked"}, [this] {
        root->setQuitting(true);
        return "";
    });
    okButton.connect(&quitter);
    // Has no size, so it is marked as always updated to make sure that it counts the passes.
    ComponentProbe watchdog("watchdog", Vector(0, 0), Vector(0, 0));
    watchdog.setAlwaysUpdated(true);
    watchdog.onUpdate = [&] {
        if (watchdog.updates == 100) {
            root->setQuitting(true);
        }
    };
    // SDL copies a pushed event into its queue, so the loop variable may go; 0 means success.
    for (SDL_Event event : {motion(130, 110), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
                            button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)}) {
        ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
    }
    root->run();
    // "Released" still arrives, though the quitter has asked for the end at "Clicked".
    EXPECT_THAT(listener.take(), ElementsAre("Pressed", "Clicked", "Released"));
    // Fewer than a hundred passes show that the click ended the loop and not the watchdog.
    EXPECT_LT(watchdog.updates, 100);
}

TEST_F(ButtonTest, ShortcutKeysClickAnActiveButtonAndOtherKeysPassBy) {
    EventProbe listener(CLICK_EVENTS, [this] { return pressedState(); });
    okButton.connect(&listener);
    okButton.addShortcut(SDLK_RETURN);
    okButton.addShortcut(SDLK_y);
    for (SDLKey shortcut : {SDLK_RETURN, SDLK_y}) {
        SCOPED_TRACE(shortcut);
        // The key going down only presses the button; the click comes when it goes up, as with the
        // mouse. The result tells whether anything took the event.
        EXPECT_TRUE(deliver(key(SDL_KEYDOWN, shortcut)));
        EXPECT_THAT(listener.take(), ElementsAre("Pressed pressed=1"));
        EXPECT_TRUE(deliver(key(SDL_KEYUP, shortcut)));
        EXPECT_THAT(listener.take(), ElementsAre("Clicked pressed=1", "Released pressed=0"));
    }
    EXPECT_FALSE(deliver(key(SDL_KEYDOWN, SDLK_n)));
    EXPECT_FALSE(deliver(key(SDL_KEYUP, SDLK_n)));
    EXPECT_THAT(listener.take(), IsEmpty());

    // An inactive button leaves its shortcut keys to others and sends nothing, whereas the mouse
    // still gets "Pressed" and "Released" out of it.
    okButton.setActive(false);
    EXPECT_FALSE(deliver(key(SDL_KEYDOWN, SDLK_RETURN)));
    EXPECT_FALSE(deliver(key(SDL_KEYUP, SDLK_RETURN)));
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(ButtonTest, AReleaseOutsideLetsTheButtonGoWithoutAClickAndNothingIsHoveredMeanwhile) {
    EventProbe listener(CLICK_EVENTS);
    okButton.connect(&listener);
    moveTo(130, 110);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    // Over the surface behind the button, which would take the hover otherwise.
    EXPECT_TRUE(moveTo(400, 120));
    EXPECT_EQ(root->getHoveredComponent(), nullptr);
    EXPECT_FALSE(behind.isHovered());
    // The button takes the release as well, wherever it happens, or it would stay down.
    EXPECT_TRUE(deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)));
    EXPECT_EQ(root->getHoveredComponent(), nullptr);
    // Let go outside, the button sends neither "Clicked" nor "Released".
    EXPECT_THAT(listener.take(), ElementsAre("Pressed"));
    EXPECT_FALSE(okButton.isPressed());
    EXPECT_EQ(skinAndCaption(), "tPane (5, 0)");

    // Released, the button passes the pointer on again.
    moveTo(400, 120);
    EXPECT_EQ(root->getHoveredComponent(), &behind);
}

TEST_F(ButtonTest, AnInactiveButtonIsDarkGreyAndNeverClicks) {
    EventProbe listener(CLICK_EVENTS);
    okButton.connect(&listener);
    okButton.setActive(false);
    Surface later(Vector(0, 0), Vector(10, 10), "tPane", Color::White);
    root->add(&later);

    moveTo(130, 110);
    EXPECT_FALSE(okButton.highlight->isShown());
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    // Pressed while inactive, the button keeps the look of one that is up.
    EXPECT_EQ(skinAndCaption(), "tPane (5, 0)");
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    dispatch();
    EXPECT_THAT(listener.take(), ElementsAre("Pressed", "Released"));
    EXPECT_FALSE(okButton.isPressed());
    // The press does not raise it either: the surface added later keeps the last place.
    EXPECT_EQ(root->components.back(), &later);

    EXPECT_EQ(okButton.getLabel()->getColor(), Color(0.33f, 0.33f, 0.33f, 1));
    // Leaves nothing but the button in the rectangle whose pixels are counted.
    root->remove(&behind);
    draw();
    saveScreenshot("ButtonInactive");
    const ScreenImage image = readPixels();
    // The caption's 0.33 of 255 comes out as 84. A lower bound is enough, as the exact number of
    // pixels hangs on the font.
    EXPECT_GT(image.count(Pixel{84, 84, 84}, 100, 100, 120, 20), 10);
    EXPECT_EQ(image.count(Pixel{255, 255, 255}, 100, 100, 120, 20), 0);
}

TEST_F(ButtonTest, TheHighlightShowsWhileHoveredAndActive) {
    root->remove(&behind);
    draw();
    // Taken before the pointer comes near, as the measure for the pictures below.
    const ScreenImage plain = readPixels();
    // The caption of an active button is white.
    EXPECT_GT(plain.count(Pixel{255, 255, 255}, 100, 100, 120, 20), 10);

    EXPECT_FALSE(okButton.highlight->isShown());
    moveTo(130, 110);
    EXPECT_TRUE(okButton.highlight->isShown());
    draw();
    saveScreenshot("ButtonHovered");
    // The pane glows cyan under the highlight.
    const Pixel lit = readPixels().at(110, 104);
    EXPECT_GT(lit.green, plain.at(110, 104).green + 30);
    EXPECT_GT(lit.blue, plain.at(110, 104).blue + 30);
    moveTo(600, 600);
    EXPECT_FALSE(okButton.highlight->isShown());
    draw();
    // Equal to the first picture again, so the highlight leaves no trace.
    EXPECT_EQ(readPixels().at(110, 104), plain.at(110, 104));

    okButton.setActive(false);
    moveTo(130, 110);
    // Hovering and the highlight are separate: an inactive button is still hovered, but does not
    // light up.
    EXPECT_TRUE(okButton.isHovered());
    EXPECT_FALSE(okButton.highlight->isShown());
}

TEST_F(ButtonTest, ANewSizeGoesToThePaneTheWholeCaptionAndTheHighlight) {
    okButton.setSize(Vector(90, 30));
    // The casts give the three parts one common type, which the braced list needs for the loop.
    for (const Component* part : {static_cast<const Component*>(okButton.pane.get()),
                                  static_cast<const Component*>(okButton.getLabel()),
                                  static_cast<const Component*>(okButton.highlight.get())}) {
        EXPECT_EQ(part->getSize().getX(), 90);
        EXPECT_EQ(part->getSize().getY(), 30);
    }
    // The caption keeps its offset although it is as wide as the button, so it reaches 5 pixels
    // past the pane's right edge.
    EXPECT_EQ(positionOf(*okButton.getLabel()), "(5, 0)");
    EXPECT_TRUE(okButton.getCaption() == std::string("OK"));
    okButton.setCaption("\\crCancel");
    // The markup at the front is taken out when the caption is set and does not come back with it.
    EXPECT_TRUE(okButton.getCaption() == std::string("Cancel"));
}

class ArrowButtonTest : public ControlTest {
protected:
    // Which way the arrow drawn in the square points: away from the side of
    // its base, where the most of it lies.
    static std::string pointing(const ScreenImage& image, int x, int y, int side) {
        // For a side of 64 the strips are 6 thick and start at 16 and 42, each 16 away from its
        // edge. The strip along the base crosses the arrow where it is widest and so holds the
        // most white; the arrow points the opposite way.
        const int strip = side / 10;
        const int near = side / 4;
        const int far = side - near - strip;
        const Pixel white{255, 255, 255};
        const long top = image.count(white, x, y + near, side, strip);
        const long bottom = image.count(white, x, y + far, side, strip);
        const long left = image.count(white, x + near, y, strip, side);
        const long right = image.count(white, x + far, y, strip, side);
        const long base = std::max({top, bottom, left, right});
        return base == bottom ? "up" : base == top ? "down" : base == right ? "left" : "right";
    }
};

TEST_F(ArrowButtonTest, TheArrowIsASquareCentredInTheButtonThatMovesWhilePressed) {
    InspectableArrowButton arrowButton(Vector(100, 100), ArrowButton::DOWN, Vector(24, 16));
    root->add(&arrowButton);
    // The side is the button's shorter one less 4, here 16 - 4, and centring leaves (24 - 12) / 2
    // = 6 and (16 - 12) / 2 = 2.
    EXPECT_EQ(arrowButton.arrow->getSize().getX(), 12);
    EXPECT_EQ(arrowButton.arrow->getSize().getY(), 12);
    EXPECT_EQ(positionOf(*arrowButton.arrow), "(6, 2)");
    moveTo(110, 108);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    // A press shifts the arrow by one pixel both ways.
    EXPECT_EQ(positionOf(*arrowButton.arrow), "(7, 3)");
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_EQ(positionOf(*arrowButton.arrow), "(6, 2)");

    // A side of 3 would leave -1 for the arrow, which ends at 0 instead.
    arrowButton.setSize(Vector(3, 20));
    EXPECT_EQ(arrowButton.arrow->getSize().getX(), 0);
    EXPECT_EQ(arrowButton.arrow->getSize().getY(), 0);

    arrowButton.setActive(false);
    EXPECT_EQ(arrowButton.arrow->getColor(), Color::DarkGray);
}

TEST_F(ArrowButtonTest, EachDirectionTurnsTheArrowAndOthersAreKeptButChangeNothing) {
    // A button of 68 leaves an arrow of 64 set in by 2, hence the square at 102 that is examined
    // below.
    InspectableArrowButton arrowButton(Vector(100, 100), ArrowButton::UP, Vector(68, 68));
    root->add(&arrowButton);
    // In the order of the direction values, so the index serves as the direction.
    const std::vector<std::string> expected = {"up", "down", "left", "right"};
    for (unsigned int direction = 0; direction < expected.size(); ++direction) {
        SCOPED_TRACE(direction);
        arrowButton.setDirection(direction);
        draw();
        EXPECT_EQ(pointing(readPixels(), 102, 102, 64), expected[direction]);
    }
    saveScreenshot("ArrowButtonRight");
    // No such direction exists: the number is kept, but the arrow stays as the last valid one
    // turned it.
    arrowButton.setDirection(7);
    EXPECT_EQ(arrowButton.direction, 7u);
    draw();
    EXPECT_EQ(pointing(readPixels(), 102, 102, 64), "right");
}

}  // namespace
}  // namespace nuvra::gui::test
