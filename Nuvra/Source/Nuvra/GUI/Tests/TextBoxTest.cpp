/*
 * Drives text boxes with simulated mouse and key events and checks what they store, what they show
 * and which events they send. A press or startEditing begins an edit, accepted characters go in at
 * the end, and Escape, Return, Enter, endEditing or a press elsewhere finishes it. The stored text
 * and the label differ: the label adds the caret "|" while editing, shows stars for a password and
 * drops the start of a text that is too long. The root keeps track of the one box being edited,
 * which gets typed characters before shortcuts do. Listeners are often emptied right after an edit
 * starts, so that only the events under test remain.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/ControlTest.h"
#include "Nuvra/GUI/TextBox.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;
using veltrane::test::Pixel;

class InspectableTextBox : public TextBox {
public:
    using TextBox::label;
    using TextBox::TextBox;
};

// Listed so that the probe hears all four, which lets a test also prove that one of them did not
// come.
const std::vector<std::string> EDIT_EVENTS = {"EditStarted", "Edited", "EditEnded", "EditConfirmed"};

// A box at (100, 100) of 200 x 20 holding "xy".
class TextBoxTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Its label measures the text with the font, which the fixture registers.
        made.emplace(Vector(100, 100), Vector(200, 20), "xy");
        root->add(&box());
        box().connect(&listener);
    }
    // The box goes before the base fixture is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        made.reset();
        ControlTest::TearDown();
    }

    InspectableTextBox& box() { return *made; }

    // Gives the characters on display, including a caret or password stars, as opposed to getText,
    // which gives the stored text.
    std::string shown(InspectableTextBox& shownBox) {
        std::ostringstream characters;
        characters << shownBox.label->getText();
        return characters.str();
    }
    std::string shown() { return shown(box()); }
    void clickBox() {
        moveTo(150, 110);
        click();
        dispatch();
    }
    // SDL's key codes for lower-case letters and digits equal their ASCII values, so one char
    // serves as both key and typed character. This does not hold for capitals, which have no key
    // codes of their own.
    void typeLetter(char letter) { type(static_cast<SDLKey>(letter), static_cast<Uint16>(letter)); }

    std::optional<InspectableTextBox> made;
    // Each entry joins the event's name and the text stored at that moment, so an emptied box
    // reads "Edited " with a trailing space.
    EventProbe listener{EDIT_EVENTS, [this] { return box().getText(); }};
};

TEST_F(TextBoxTest, AClickStartsEditingAndTypingGoesInBeforeTheCaret) {
    // Added after the box, this surface lies in front of it, so the check that the box is the
    // root's last component proves that the click raised it.
    Surface later(Vector(0, 0), Vector(10, 10), "tPane", Color::White);
    root->add(&later);
    EXPECT_EQ(shown(), "xy");
    clickBox();
    EXPECT_THAT(listener.take(), ElementsAre("EditStarted xy"));
    EXPECT_TRUE(box().isEditing());
    EXPECT_EQ(shown(), "xy|");
    EXPECT_EQ(box().getText(), "xy");
    EXPECT_EQ(root->components.back(), &box());

    typeLetter('z');
    EXPECT_THAT(listener.take(), ElementsAre("Edited xyz"));
    EXPECT_EQ(shown(), "xyz|");
    // Four presses meet three characters: the last one finds the box empty and must send no event.
    for (int press = 0; press < 4; ++press) {
        type(SDLK_BACKSPACE, '\b');
    }
    EXPECT_THAT(listener.take(), ElementsAre("Edited xy", "Edited x", "Edited "));
    EXPECT_EQ(shown(), "|");

    // A key that types nothing changes nothing.
    type(SDLK_LSHIFT, 0);
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(TextBoxTest, ThePatternAndTheEightBitTextKeepCharactersOut) {
    // The pattern is held against the whole text that a key would produce. "xyz" fits {0,3}, while
    // "xyzw" does not, so the "w" is dropped without an event.
    box().setPattern(boost::regex("[a-z]{0,3}"));
    box().startEditing();
    listener.take();
    typeLetter('z');
    typeLetter('w');
    EXPECT_THAT(listener.take(), ElementsAre("Edited xyz"));
    EXPECT_EQ(box().getText(), "xyz");

    type(SDLK_BACKSPACE, '\b');
    // U+0141, which cut to eight bits would arrive as "A".
    type(SDLK_l, 0x141);
    EXPECT_THAT(listener.take(), ElementsAre("Edited xy"));
    // With the pattern gone, the second try shows that the character itself is refused, since
    // [a-z] would have turned away an "A" as well. The "1" proves that an empty expression lets
    // other characters in.
    box().setPattern(boost::regex());
    type(SDLK_l, 0x141);
    typeLetter('1');
    EXPECT_THAT(listener.take(), ElementsAre("Edited xy1"));
}

TEST_F(TextBoxTest, EscapeEndsAndReturnOrEnterAlsoConfirm) {
    struct Case {
        SDLKey key;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {SDLK_ESCAPE, {"EditEnded xy"}},
        {SDLK_RETURN, {"EditEnded xy", "EditConfirmed xy"}},
        {SDLK_KP_ENTER, {"EditEnded xy", "EditConfirmed xy"}},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.key);
        box().startEditing();
        listener.take();
        EXPECT_TRUE(root->isEditingText());
        // Deliver returning true means that the interface took the key for itself.
        EXPECT_TRUE(deliver(key(SDL_KEYDOWN, current.key)));
        // The confirmation comes after the end of the edit, so its listener finds the box no
        // longer editing.
        EXPECT_EQ(listener.take(), current.events);
        EXPECT_FALSE(box().isEditing());
        EXPECT_FALSE(root->isEditingText());
        EXPECT_EQ(shown(), "xy");
    }
}

TEST_F(TextBoxTest, ControlCharactersAreRefusedLikeCharactersThePatternRefuses) {
    struct Case {
        const char* name;
        SDLKey key;
        Uint16 character;
    };
    clickBox();
    listener.take();
    // These keys do carry a character code, unlike Shift, so it is the code that has to be
    // refused. The edit goes on afterwards.
    for (const Case& current :
         {Case{"Delete", SDLK_DELETE, 0x7f}, Case{"Tab", SDLK_TAB, '\t'}, Case{"Ctrl+A", SDLK_a, 0x01}}) {
        SCOPED_TRACE(current.name);
        type(current.key, current.character);
        EXPECT_THAT(listener.take(), IsEmpty());
        EXPECT_EQ(box().getText(), "xy");
        EXPECT_TRUE(box().isEditing());
    }
}

TEST_F(TextBoxTest, OneBoxEditsAtATimeWhicheverPanelTakesThePress) {
    Panel backPanel(Vector(50, 200), Vector(300, 80), "Back");
    TextBox first(Vector(20, 40), Vector(200, 20), "a");
    backPanel.add(&first);
    Panel frontPanel(Vector(400, 200), Vector(300, 80), "Front");
    TextBox second(Vector(20, 40), Vector(200, 20), "b");
    frontPanel.add(&second);
    root->add(&backPanel);
    root->add(&frontPanel);
    // Counts white pixels in the first box, which lies at (50 + 20, 200 + 40) on the screen. The
    // count at rest is the baseline, and a caret raises it.
    const auto whiteInFirst = [this] {
        draw();
        return readPixels().count(video::test::WHITE, 70, 240, 200, 20);
    };
    const int resting = whiteInFirst();
    moveTo(100, 250);
    click();
    dispatch();
    ASSERT_TRUE(first.isEditing());
    // The caret shows.
    EXPECT_GT(whiteInFirst(), resting);

    // With this panel in front, the next press goes to a different panel from the one holding the
    // editing box, and the first box must still give up its edit.
    frontPanel.bringToFront();
    dispatch();
    moveTo(450, 250);
    click();
    // Checked without a dispatch in between: the hand-over happens while the press itself is
    // handled.
    EXPECT_FALSE(first.isEditing());
    EXPECT_TRUE(second.isEditing());
    EXPECT_EQ(root->getEditingBox(), &second);
    typeLetter('x');
    type(SDLK_RETURN, '\r');
    // Return has ended the edit, so this letter must reach neither box.
    typeLetter('y');
    EXPECT_EQ(first.getText(), "a");
    EXPECT_EQ(second.getText(), "bx");
    EXPECT_EQ(whiteInFirst(), resting);
}

TEST_F(TextBoxTest, TheEditingBoxGetsTheKeysBeforeTheShortcutsBesideIt) {
    Panel panel(Vector(400, 300), Vector(300, 100), "Chat");
    TextBox line(Vector(10, 40), Vector(200, 20), "");
    panel.add(&line);
    // After the box, so in front of it.
    Button sendButton(Vector(10, 70), video::Text("Send"), Vector(100, 20));
    // The shortcut is a letter that the box also accepts, so a wrong order of delivery would show
    // as a click and a missing "c".
    sendButton.addShortcut(SDLK_c);
    panel.add(&sendButton);
    root->add(&panel);
    EventProbe clicks({"Clicked"});
    sendButton.connect(&clicks);
    // The press and the first letter in one pass: the box has not been raised yet.
    moveTo(450, 350);
    click();
    typeLetter('c');
    dispatch();
    typeLetter('c');
    typeLetter('a');
    // One "c" came before the dispatch and one after it, so the box had precedence both before and
    // after it was raised.
    EXPECT_EQ(line.getText(), "cca");
    EXPECT_THAT(clicks.take(), IsEmpty());
    // A function key types nothing and reaches the shortcut while the box edits on.
    sendButton.addShortcut(SDLK_F1);
    deliver(key(SDL_KEYDOWN, SDLK_F1));
    deliver(key(SDL_KEYUP, SDLK_F1));
    dispatch();
    EXPECT_TRUE(line.isEditing());
    EXPECT_THAT(clicks.take(), ElementsAre("Clicked"));

    deliver(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_FALSE(line.isEditing());
    // Once the edit has ended, the same key goes to the shortcut and leaves the text alone.
    typeLetter('c');
    EXPECT_THAT(clicks.take(), ElementsAre("Clicked"));
    EXPECT_EQ(line.getText(), "cca");
}

TEST_F(TextBoxTest, APressOnAnotherWidgetEndsTheEditingAndReachesThatWidget) {
    Button other(Vector(400, 100), video::Text("Other"), Vector(120, 20));
    root->add(&other);
    EventProbe otherListener({"Pressed"});
    other.connect(&otherListener);
    clickBox();
    listener.take();
    moveTo(450, 110);
    // Only the press is sent, since that alone must both end the edit and reach the button. The
    // release follows later so that the mouse button is not left held.
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_THAT(listener.take(), ElementsAre("EditEnded xy"));
    EXPECT_THAT(otherListener.take(), ElementsAre("Pressed"));
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));

    box().startEditing();
    // Replacing the text during an edit keeps the edit running, with the caret after the new text.
    box().setText(video::Text("new"));
    EXPECT_EQ(shown(), "new|");
    EXPECT_EQ(box().getText(), "new");
}

TEST_F(TextBoxTest, EndingTrimsAndRewritesTheText) {
    box().setReplacement(boost::regex("[0-9]"), "#");
    box().setText(video::Text("\ta1b22 "));
    // Setting the text changes nothing in it. Ending the edit first trims it to "a1b22", then
    // replaces each digit, giving "a#b##". EditEnded is sent after that, so it already carries the
    // result.
    box().startEditing();
    box().endEditing();
    EXPECT_EQ(box().getText(), "a#b##");
    EXPECT_EQ(shown(), "a#b##");
    EXPECT_THAT(listener.take(), ElementsAre("EditStarted \ta1b22 ", "EditEnded a#b##"));

    // A faulty expression rewrites nothing.
    box().setReplacement(boost::regex("[0-", boost::regex::no_except), "#");
    box().setText(video::Text(" 12 "));
    box().startEditing();
    box().endEditing();
    EXPECT_EQ(box().getText(), "12");
}

TEST_F(TextBoxTest, APasswordShowsAsStarsAndALongTextShowsItsEnd) {
    box().setPasswordMode(true);
    box().setText(video::Text("abcd"));
    EXPECT_EQ(shown(), "****");
    box().startEditing();
    EXPECT_EQ(shown(), "****|");
    EXPECT_EQ(box().getText(), "abcd");

    InspectableTextBox narrow(Vector(100, 200), Vector(60, 20), "abcdefgh");
    // How many characters fit depends on the font's widths, so the font is set and the text laid
    // out again before the visible end is compared.
    narrow.label->setFont(FONT);
    narrow.refreshText();
    EXPECT_EQ(shown(narrow), "cdefgh");
}

TEST_F(TextBoxTest, AnInactiveBoxIsDarkGreyAndIgnoresClicksButARunningEditGoesOn) {
    box().setActive(false);
    EXPECT_FALSE(box().isActive());
    clickBox();
    EXPECT_FALSE(box().isEditing());
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_EQ(box().label->getColor(), Color::DarkGray);
    draw();
    const veltrane::test::ScreenImage image = readPixels();
    // Drawn text proves that the label is really dark grey on screen, and the lack of white proves
    // that no caret or active text is left.
    EXPECT_GT(image.count(Pixel{84, 84, 84}, 100, 100, 200, 20), 5);
    EXPECT_EQ(image.count(video::test::WHITE, 100, 100, 200, 20), 0);

    box().setActive(true);
    box().startEditing();
    // Being inactive only keeps a new edit from starting by a click: the running one still takes
    // the "q".
    box().setActive(false);
    typeLetter('q');
    EXPECT_THAT(listener.take(), ElementsAre("EditStarted xy", "Edited xyq"));
}

TEST_F(TextBoxTest, ABoxBeingEditedLooksLikeOne) {
    box().setText(video::Text("Admiral Vey"));
    InspectableTextBox password(Vector(100, 130), Vector(200, 20), "secret");
    password.setPasswordMode(true);
    // Lays out the text given to the constructor again, now in password mode.
    password.refreshText();
    root->add(&password);
    clickBox();
    draw();
    saveScreenshot("TextBox");
    const veltrane::test::ScreenImage image = readPixels();
    // White comes from the text and caret above and from the stars below. The limits are low so
    // that they hold without counting exact glyph pixels.
    EXPECT_GT(image.count(video::test::WHITE, 100, 100, 200, 20), 30);
    EXPECT_GT(image.count(video::test::WHITE, 100, 130, 200, 20), 10);
}

}  // namespace
}  // namespace nuvra::gui::test
