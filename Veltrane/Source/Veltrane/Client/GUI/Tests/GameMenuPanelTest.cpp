/*
 * Tests the confirmation dialog, the state in which the world screen's panels start, and the
 * in-game menu. The dialog tests own their panel and put it straight into the root, while the
 * others use the panels that the WorldScreen singleton hands out. The menu test runs in a live
 * game: it works the menu by key presses, waits for fades by watching the alpha value, and reads a
 * log of shown and hidden messages to check the order in which menu and dialog replace each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "Veltrane/Client/GUI/ConfirmationPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuPanel.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "WorldScreenFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Vector;

// The names of the messages it hears, each with the label of its sender.
class ButtonLog : public nuvra::core::Messenger {
public:
    explicit ButtonLog(const ConfirmationPanel& panel) : panel(panel) {}
    void receive(const nuvra::core::Message& message) override {
        if (message.is("Clicked")) {
            // The sender is compared by address with the OK button, and any other sender counts as
            // Cancel. The label is therefore right only while the log listens to the panel it was
            // made with.
            heard.push_back(message.getSender() == panel.getOkButton() ? "OK" : "Cancel");
        }
    }
    // A reference, not a copy, so the panel has to outlive the log.
    const ConfirmationPanel& panel;
    std::vector<std::string> heard;
};

// A confirmation dialog of its own in the client's root, which is as large as the world screen.
class ConfirmationPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
        panel = std::make_unique<ConfirmationPanel>("", "");
        root->add(panel.get());
    }
    void TearDown() override {
        // The test owns the panel and the root was given a plain pointer, so the panel is taken
        // out before it is destroyed, and both happen before the base class tears down.
        root->remove(panel.get());
        panel.reset();
        ClientGUIFixture::TearDown();
    }

    std::unique_ptr<ConfirmationPanel> panel;
};

TEST_F(ConfirmationPanelTest, TheDialogGrowsAroundItsQuestionAndStaysCentred) {
    // The positions below are worked out from this size, so a root of another size ends the test
    // here.
    ASSERT_EQ(root->getSize(), Vector(1280, 1024));
    EXPECT_EQ(panel->getSize(), Vector(320, 120));
    EXPECT_EQ(panel->getOkButton()->getPosition(), Vector(65, 90));
    EXPECT_EQ(panel->getCancelButton()->getPosition(), Vector(190, 90));
    // Built before it had a parent: placed once it asks a question.
    panel->setQuestion(nuvra::video::Text(""), true);
    // (1280 - 320) / 2 is 480 and (1024 - 120) / 2 is 452, so an empty question leaves the height
    // at 120.
    EXPECT_EQ(panel->getPosition(), Vector(480, 452));

    panel->setTitle(languageText("lLeave"));
    const nuvra::video::Text question(
        "Do you really want to leave this game? Your empire will be left to the "
        "others, and you cannot come back to it later on.");
    panel->setQuestion(question, true);
    // Makes sure that the question wraps; on a single line the checks below would say little about
    // growing.
    ASSERT_GT(panel->getQuestionLabel()->getText().getLines().size(), 1u);
    // The question's own size, as a label that fits itself to it measures it.
    nuvra::gui::Label measure(Vector(0, 0), nuvra::video::Text(), Vector(0, 0), 4);
    measure.setAutoSize(true);
    // With the dialog's own width limit this label wraps at the same places, so no font height has
    // to be written into the test.
    measure.setMaximumWidth(ConfirmationPanel::QUESTION_WIDTH);
    measure.setText(question, true);
    const Vector size = panel->getSize();
    EXPECT_EQ(size.getX(), 320);
    // The question's height plus a fixed 105 pixels. A question 45 high gives a dialog of 150,
    // buttons at 150 - 30 = 120 and a top edge at (1024 - 150) / 2 = 437.
    EXPECT_EQ(size.getY(), measure.getSize().getY() + 105);
    EXPECT_EQ(panel->getQuestionLabel()->getSize(), size);
    EXPECT_EQ(panel->getOkButton()->getPosition(), Vector(65, size.getY() - 30));
    EXPECT_EQ(panel->getCancelButton()->getPosition(), Vector(190, size.getY() - 30));
    EXPECT_EQ(panel->getPosition(), Vector(480, std::round((1024 - size.getY()) / 2)));
    passes(5, 100);
    draw();
    saveScreenshot("ConfirmationPanel");
}

TEST_F(ConfirmationPanelTest, OnlyTheLastListenerHearsTheButtonsAndTheirKeys) {
    ButtonLog first(*panel);
    ButtonLog second(*panel);
    panel->center();
    passes(5, 100);
    panel->setListener(&first);
    // Replaces the first listener instead of joining it, which the empty first log shows after the
    // click.
    panel->setListener(&second);
    click(*panel->getOkButton());
    EXPECT_TRUE(first.heard.empty());
    EXPECT_EQ(second.heard, std::vector<std::string>{"OK"});
    second.heard.clear();
    // The log was cleared before, so its five entries match these five keys one to one.
    for (SDLKey key : {SDLK_o, SDLK_RETURN, SDLK_KP_ENTER, SDLK_c, SDLK_ESCAPE}) {
        pressKey(key);
        passes(1, 10);
    }
    EXPECT_EQ(second.heard, (std::vector<std::string>{"OK", "OK", "OK", "Cancel", "Cancel"}));
    // Without a listener neither the click nor the key is heard, so the count stays at five. Both
    // logs are locals that are gone before TearDown destroys the panel.
    panel->setListener(nullptr);
    click(*panel->getCancelButton());
    pressKey(SDLK_o);
    EXPECT_EQ(second.heard.size(), 5u);
    EXPECT_TRUE(first.heard.empty());
}

class WorldScreenPanelsTest : public ClientGUIFixture {};

TEST_F(WorldScreenPanelsTest, TheScreenStartsItsDialogsHiddenAndThePlayersListShown) {
    makeRoot();
    WorldScreen& screen = nuvra::core::Singleton<WorldScreen>::getInstance();
    EXPECT_FALSE(screen.getAlliancesPanel()->isShown());
    EXPECT_TRUE(screen.getPlayersPanel()->isShown());
    EXPECT_FALSE(screen.getMenuPanel()->isShown());
    EXPECT_FALSE(screen.getSettingsPanel()->isShown());
    EXPECT_FALSE(screen.getConfirmationPanel()->isShown());
    // The settings panel is not in this list; for it the test checks the panel it returns to.
    const std::vector<const nuvra::gui::Component*> panels{screen.getAlliancesPanel(),
                                                           screen.getPlayersPanel(), screen.getMenuPanel(),
                                                           screen.getConfirmationPanel()};
    for (const nuvra::gui::Component* panel : panels) {
        EXPECT_EQ(panel->getParent(), screen.getHUD());
    }
    EXPECT_EQ(screen.getSettingsPanel()->getReturnPanel(), screen.getMenuPanel());
}

// The in-game menu of the world screen in a running game.
class GameMenuPanelTest : public WorldScreenFixture {};

TEST_F(GameMenuPanelTest, TheMenuContinuesOrOpensTheSettingsAndLeavesTheRestToItsListeners) {
    ASSERT_TRUE(playUntil([] { return worldScreen().getRefreshCount() >= 1; })) << readServerLog();
    MenuPanel& menu = *worldScreen().getMenuPanel();
    SettingsPanel& settings = *worldScreen().getSettingsPanel();
    EXPECT_EQ(menu.getSize(), Vector(200, 175));
    EXPECT_EQ(menu.getSettingsButton()->getPosition(), Vector(20, 75));
    EXPECT_EQ(menu.getSurrenderButton()->getPosition(), Vector(20, 105));
    EXPECT_EQ(menu.getLeaveButton()->getPosition(), Vector(20, 135));
    EXPECT_FALSE(menu.isShown());
    EXPECT_EQ(settings.getReturnPanel(), &menu);
    menu.center();
    settings.center();
    // Waits until the menu is fully opaque. A failed ASSERT in here returns from the lambda alone,
    // so the test itself would go on.
    auto open = [this, &menu] {
        menu.setShown(true, true);
        ASSERT_TRUE(playUntil([&menu] { return menu.getAlpha() == 1; }));
    };
    open();
    draw();
    saveScreenshot("GameMenuPanel");
    // Each of these keys hides the menu, so it is opened again for the next one and is still open
    // when the loop ends.
    for (SDLKey key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_c}) {
        pressKey(key);
        passes(1, 10);
        EXPECT_FALSE(menu.isShown()) << key;
        open();
    }

    // Surrender and leave say so to their listener, the world screen, which
    // asks first in place of the menu; cancel brings the menu back.
    ConfirmationPanel& dialog = *worldScreen().getConfirmationPanel();
    // Made after the loop above, so the menu's earlier changes are not in the log.
    VisibilityLog visibility;
    visibility.listenTo(menu, "menu");
    visibility.listenTo(dialog, "dialog");
    for (SDLKey key : {SDLK_u, SDLK_l}) {
        pressKey(key);
        passes(1, 10);
        EXPECT_FALSE(menu.isShown()) << key;
        // Sent in the button's name instead of by a mouse click, so the dialog's place on the
        // screen does not matter.
        dialog.getCancelButton()->send("Clicked");
        ASSERT_TRUE(playUntil([&menu] { return menu.getAlpha() == 1; }));
    }
    EXPECT_TRUE(menu.isShown());
    EXPECT_FALSE(worldScreen().isSurrenderRequested());
    EXPECT_FALSE(worldScreen().isLeaveRequested());
    // Two rounds of four entries, one for U and one for L. In both, the one panel hides before the
    // other shows.
    EXPECT_EQ(visibility.take(),
              (std::vector<std::string>{"menu:Hidden", "dialog:Shown", "dialog:Hidden", "menu:Shown",
                                        "menu:Hidden", "dialog:Shown", "dialog:Hidden", "menu:Shown"}));

    pressKey(SDLK_s);
    ASSERT_TRUE(playUntil([&settings] { return settings.getAlpha() == 1; }));
    EXPECT_FALSE(menu.isShown());
    EXPECT_TRUE(settings.isShown());
    draw();
    saveScreenshot("GameMenuSettings");
    // OK leads back to the settings' return panel, which was checked above to be the menu.
    click(*settings.getOKButton());
    passes(5, 100);
    EXPECT_FALSE(settings.isShown());
    EXPECT_TRUE(menu.isShown());
}

}  // namespace
}  // namespace veltrane::client::gui::test
