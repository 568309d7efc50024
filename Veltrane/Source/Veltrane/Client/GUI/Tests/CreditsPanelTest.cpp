/*
 * Drives the credits panel by key presses and reads its text, layout and scroll bar back. SetUp
 * puts the panel and a probe for the main menu under one root and hides the probe, so that a later
 * isShown() on it proves that the panel brought it back. The tests then check the rows, the way
 * out by the OK keys and the scroll position across a reopening.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/TextField.h"
#include "Veltrane/Client/GUI/CreditsPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/Tests/MenuPanelTest.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Vector;
using nuvra::gui::test::ComponentProbe;
using testing::ElementsAreArray;

// The credits centred in the window, with a stand-in for the main menu they go back to.
class CreditsPanelTest : public MenuPanelTest {
protected:
    void SetUp() override {
        MenuPanelTest::SetUp();
        panel = std::make_unique<CreditsPanel>();
        root->add(&mainMenu);
        root->add(panel.get());
        panel->center();
        mainMenu.setShown(false, false);
        panel->setMainMenuPanel(&mainMenu);
    }
    // The panel is destroyed before the base class's TearDown runs, while mainMenu, a plain
    // member, lives on until the fixture itself goes.
    void TearDown() override {
        panel.reset();
        MenuPanelTest::TearDown();
    }

    nuvra::gui::ScrollBar& scrollBar() { return *panel->getTextField()->getScrollBar(); }

    ComponentProbe mainMenu{"MainMenu", Vector(0, 0), Vector(10, 10)};
    std::unique_ptr<CreditsPanel> panel;
};

TEST_F(CreditsPanelTest, ShowsEachRoleWithItsCollectiveLineAndOpensAtTheFirstRow) {
    EXPECT_EQ(panel->getSize(), Vector(330, 280));
    EXPECT_EQ(panel->getTitle(), languageText("lCredits"));
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(panel->getTextField()->getPosition(), Vector(10, 35));
    EXPECT_EQ(panel->getTextField()->getSize(), Vector(310, 205, 0, 1));
    EXPECT_EQ(panel->getOKButton()->getPosition(), Vector(200, 250));
    EXPECT_EQ(panel->getOKButton()->getSize(), Vector(120, 20));

    EXPECT_THAT(linesOf(panel->getTextField()->getText()),
                ElementsAreArray({"", "Design and Programming", "THE VELTRANE DEVELOPERS", "", "Graphics",
                                  "THE VELTRANE PICTURE SCRIPTS", "", "Music", "THE VELTRANE TONE SCRIPTS",
                                  "", "Sounds", "THE VELTRANE TONE SCRIPTS", "", "IT and Web Engineering",
                                  "THE VELTRANE DEVELOPERS", "", "Special Thanks",
                                  "EVERYONE WHO PLAYS AND TESTS VELTRANE", ""}));
    EXPECT_EQ(scrollBar().getStep(), 0);
    // Longer than the field: it scrolls down to the last, empty row.
    EXPECT_LT(scrollBar().getVisibleSteps(), 19);
    scrollBar().scrollToEnd();
    // The text has 19 rows, so the last step is 19 less the visible ones: with 12 visible it would
    // be 7, showing rows 7 to 18 counted from zero.
    EXPECT_EQ(scrollBar().getStep(), 19 - scrollBar().getVisibleSteps());

    scrollBar().scrollToStart();
    open(*panel);
    screenshot("CreditsPanel");
}

TEST_F(CreditsPanelTest, OKAndItsKeysGoBackToTheMainMenuWithoutChangingTheCommunicator) {
    ComponentProbe communicator{"Communicator", Vector(0, 0), Vector(1, 1)};
    root->setScreen(&communicator);
    for (SDLKey key : {SDLK_o, SDLK_RETURN, SDLK_KP_ENTER}) {
        SCOPED_TRACE(key);
        // The key before this one left the main menu shown; without hiding it again the check
        // below would pass even if this key did nothing.
        mainMenu.setShown(false, false);
        open(*panel);
        press(key);
        EXPECT_FALSE(panel->isShown());
        EXPECT_TRUE(mainMenu.isShown());
        EXPECT_EQ(root->getScreen(), &communicator);
    }
    // The probe is local to this test, so the root has to let go of it before it is destroyed.
    root->setScreen(nullptr);
}

TEST_F(CreditsPanelTest, ReopeningKeepsTheScrollPosition) {
    open(*panel);
    scrollBar().setStep(2);
    press(SDLK_RETURN);
    open(*panel);
    EXPECT_EQ(scrollBar().getStep(), 2);
}

}  // namespace
}  // namespace veltrane::client::gui::test
