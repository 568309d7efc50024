/*
 * Runs the agreement panel as the step between logging in and registering, with probes in place of
 * both neighbours. startRegistration() hides the log-in probe, makes the agreement the root's
 * screen and opens it. A key then has to hide the agreement, hand the root's screen to the panel
 * it leads to and show that panel, in this order. An EventProbe checks the order by noting
 * communicator() at each message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/TextField.h"
#include "Veltrane/Client/GUI/EULAPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/Tests/MenuPanelTest.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Vector;
using nuvra::gui::test::ComponentProbe;
using nuvra::gui::test::EventProbe;
using testing::ElementsAre;

// The agreement centred in the window, between stand-ins for the log-in and
// the registration panels.
class EULAPanelTest : public MenuPanelTest {
protected:
    void SetUp() override {
        MenuPanelTest::SetUp();
        panel = std::make_unique<EULAPanel>();
        for (ComponentProbe* next : {&loginPanel, &registerAccountPanel}) {
            root->add(next);
            next->setShown(false, false);
        }
        root->add(panel.get());
        panel->center();
        panel->setLoginPanel(&loginPanel);
        panel->setRegisterAccountPanel(&registerAccountPanel);
    }
    void TearDown() override {
        // A test can end with the root's screen still set to the panel, so this clears it before
        // the panel is destroyed.
        root->setScreen(nullptr);
        panel.reset();
        MenuPanelTest::TearDown();
    }

    // What the log-in panel does for its Register button.
    void startRegistration() {
        loginPanel.setShown(false, true);
        root->setScreen(panel.get());
        open(*panel);
    }

    std::string communicator() const {
        // The probes are recognised by the cast to Named, the agreement by its address. With no
        // screen set the cast gives null and the result is "none".
        auto* named = dynamic_cast<nuvra::gui::test::Named*>(root->getScreen());
        return named != nullptr ? named->getName() : root->getScreen() == panel.get() ? "EULA" : "none";
    }

    ComponentProbe loginPanel{"Login", Vector(0, 0), Vector(10, 10)};
    ComponentProbe registerAccountPanel{"Register", Vector(0, 0), Vector(10, 10)};
    std::unique_ptr<EULAPanel> panel;
};

TEST_F(EULAPanelTest, StartsHiddenWithTheWholeAgreementAtItsFirstLine) {
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(panel->getAlpha(), 0);
    EXPECT_EQ(panel->getSize(), Vector(355, 280));
    EXPECT_EQ(panel->getTitle(), languageText("lEULA"));
    EXPECT_EQ(panel->getTextField()->getPosition(), Vector(10, 35));
    EXPECT_EQ(panel->getTextField()->getSize(), Vector(335, 205, 0, 1));
    EXPECT_EQ(panel->getOKButton()->getPosition(), Vector(100, 250));
    EXPECT_EQ(panel->getCancelButton()->getPosition(), Vector(225, 250));
    EXPECT_EQ(panel->getOKButton()->getCaption(), languageText("lOK"));
    EXPECT_EQ(panel->getCancelButton()->getCaption(), languageText("lCancel"));

    nuvra::video::Text agreement(languageText("lEULAComplete"));
    agreement.parse();
    EXPECT_EQ(linesOf(panel->getTextField()->getText()).front(), linesOf(agreement).front());
    nuvra::gui::ScrollBar& scrollBar = *panel->getTextField()->getScrollBar();
    EXPECT_EQ(scrollBar.getStep(), 0);
    // Our agreement is longer than the field.
    EXPECT_GT(scrollBar.getTotalSteps(), scrollBar.getVisibleSteps());

    startRegistration();
    screenshot("EULAPanel");
}

TEST_F(EULAPanelTest, EachKeyLeavesForItsPanelWhichBecomesTheCommunicatorBeforeItIsShown) {
    struct Case {
        SDLKey key;
        ComponentProbe* next;
    };
    for (const Case& leave : {Case{SDLK_o, &registerAccountPanel}, Case{SDLK_RETURN, &registerAccountPanel},
                              Case{SDLK_KP_ENTER, &registerAccountPanel}, Case{SDLK_c, &loginPanel},
                              Case{SDLK_ESCAPE, &loginPanel}}) {
        SCOPED_TRACE(leave.next->getName() + " by key " + std::to_string(leave.key));
        // Shown again on every registration, also after an acceptance, and
        // usable before its text has been scrolled.
        startRegistration();
        // startRegistration() hides just the log-in probe. The registration probe is still shown
        // after an earlier acceptance, which would hide whether this key showed it.
        registerAccountPanel.setShown(false, false);
        EventProbe heard({"Shown", "Hidden"}, [this] { return "communicator=" + communicator(); });
        panel->connect(&heard);
        leave.next->connect(&heard);
        press(leave.key);
        // For the C key the entries are "Hidden communicator=EULA" and "Shown communicator=Login":
        // the agreement is still the root's screen when it hides, and the change falls between the
        // two messages.
        EXPECT_THAT(heard.take(),
                    ElementsAre("Hidden communicator=EULA", "Shown communicator=" + leave.next->getName()));
        EXPECT_FALSE(panel->isShown());
        EXPECT_TRUE(leave.next->isShown());
        // The probe lives for one pass of the loop while the panels stay, so it is disconnected
        // before it is destroyed.
        panel->disconnect(&heard);
        leave.next->disconnect(&heard);
    }
}

}  // namespace
}  // namespace veltrane::client::gui::test
