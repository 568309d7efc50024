/*
 * Tests the message box over the shown menus: its sound, its texts and place, and what happens to
 * the root's polls while it is open and after it closes. Each test passes show() a title, a text
 * and the component to go on with, mostly the fixture's own "next", which starts hidden. Opening
 * the box leaves the root without a screen to poll; closing it shows that component and makes it
 * the root's screen. Keys travel through SDL's event queue, the display and the root, so the box
 * gets them as in the running game.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "ClientGUIFixture.h"
#include "Nuvra/Audio/Mixer.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// A panel that counts the root's polls.
class PolledComponent : public nuvra::gui::Component {
public:
    PolledComponent() : Component(Vector(0, 0), Vector(10, 10)) {}
    void communicate() override { ++polls; }
    int polls = 0;
};

// Joins the segments, into which a change of colour can split a line, and ends every line with
// "|", the last one too. Two lines thus read "First line|second line|".
std::string plainText(const nuvra::video::Text& text) {
    std::string plain;
    for (const nuvra::video::Text::Line& line : text.getLines()) {
        for (const nuvra::video::Text::Segment& segment : line) {
            plain += segment.text;
        }
        plain += "|";
    }
    return plain;
}

long errorSounds() { return playingSounds("sError", "Announcer"); }

class MessagePanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        showMenus();
        menus().add(&next);
        next.setShown(false, false);
    }
    void TearDown() override {
        // The menus hold only a pointer to this member, so it is taken out before the base class
        // tears down.
        menus().remove(&next);
        ClientGUIFixture::TearDown();
    }
    // A key's press and release, as the root's loop hands them on.
    void press(SDLKey key) {
        for (Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = key;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
            display().pumpEvents();
            // Handles whatever the display has waiting, not just the one event pushed above.
            while (display().nextEvent()) {
                root->handleInput();
            }
        }
        // Handling a key can leave messages waiting. They are delivered here, so the key's
        // consequences are complete when press() returns.
        root->dispatchMessages();
    }

    MessagePanel& box() { return *menus().getMessagePanel(); }
    PolledComponent next;
};

TEST_F(MessagePanelTest, SoundsTheAlarmOnlyForTitlesThatSayError) {
    // The match depends on case: "Network error" stays silent.
    const std::vector<std::pair<std::string, long>> titles = {
        {"Connection Error", 1}, {"Network error", 0}, {"Info", 0}, {"", 0}};
    for (const auto& [title, sounds] : titles) {
        SCOPED_TRACE(title);
        // A sound still playing from the title before would be counted for this one.
        Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
        box().show(title, "Text", &next);
        EXPECT_EQ(errorSounds(), sounds);
        EXPECT_TRUE(box().isShown());
        // An empty title leaves the title bar blank.
        EXPECT_EQ(title.empty() ? "" : plainText(box().getTitle()), title.empty() ? "" : title + "|");
        pass(100);
        draw();
    }
}

TEST_F(MessagePanelTest, OpensCentredWithItsTextsParsedAndPollsNothingUntilOK) {
    WaitContainer& wait = *menus().getWaitContainer();
    VisibilityLog log;
    log.listenTo(wait, "wait");
    log.listenTo(box(), "box");
    for (bool waitShown : {true, false}) {
        SCOPED_TRACE(waitShown);
        // Set without notification, like the hiding at the end of the round, so that the log
        // records only what show() itself does.
        wait.setShown(waitShown, false);
        // Dragged away by its title bar, and the next component polled.
        box().setPosition(Vector(7, 9));
        root->setScreen(&next);
        // The doubled backslashes put the two characters \n into the string, not a line break. The
        // box has to parse them, and to take the colour codes out of the title.
        box().show("\\crLocal\\cx Error", "First line\\nsecond line", &next);
        EXPECT_EQ(box().getPosition(), Vector(460, 442));
        EXPECT_EQ(plainText(box().getTitle()), "Local Error|");
        EXPECT_EQ(plainText(box().getTextLabel()->getText()), "First line|second line|");
        EXPECT_FALSE(wait.isShown());
        const std::vector<std::string> hiddenAndShown = {"wait:Hidden", "box:Shown"};
        const std::vector<std::string> shown = {"box:Shown"};
        EXPECT_EQ(log.take(), waitShown ? hiddenAndShown : shown);
        // "next" was the screen a moment ago, so an empty screen here shows that opening the box
        // took the polls away from it.
        EXPECT_EQ(root->getScreen(), nullptr);
        root->communicate();
        EXPECT_EQ(next.polls, 0);
        box().setShown(false, false);
    }
}

TEST_F(MessagePanelTest, OKReturnAndKeypadEnterCloseItAndHandTheNextComponentThePolls) {
    for (SDLKey key : {SDLK_RETURN, SDLK_KP_ENTER}) {
        SCOPED_TRACE(key);
        // The round before has left it shown, which would make the check below pass without the
        // key.
        next.setShown(false, false);
        box().show("Info", "Text", &next);
        press(key);
        EXPECT_FALSE(box().isShown());
        EXPECT_TRUE(next.isShown());
        EXPECT_EQ(root->getScreen(), &next);
    }
    // A click on OK does the same.
    next.setShown(false, false);
    box().show("Info", "Text", &next);
    box().getOKButton()->send("Clicked");
    EXPECT_FALSE(box().isShown());
    EXPECT_TRUE(next.isShown());
    EXPECT_EQ(root->getScreen(), &next);
}

TEST_F(MessagePanelTest, WithoutANextComponentOnlyTheBoxCloses) {
    root->setScreen(&next);
    box().show("Info", "Text", nullptr);
    press(SDLK_RETURN);
    EXPECT_FALSE(box().isShown());
    EXPECT_FALSE(next.isShown());
    // The box does not restore the screen that was polled before it opened; without a next
    // component none is set.
    EXPECT_EQ(root->getScreen(), nullptr);
}

}  // namespace
}  // namespace veltrane::client::gui::test
