#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Player.h"
#include "WorldPanelFixture.h"
#include "WorldScreenFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using shared::world::Player;
using veltrane::test::Frame;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

nuvra::core::StringManager& controlSettings() { return Singleton<nuvra::core::StringManager>::getInstance(); }

// The pixels of the component's rectangle that differ between the two frames.
long changedControlPixels(const ScreenImage& before, const ScreenImage& after,
                          const nuvra::gui::Component& component) {
    const nuvra::core::Vector corner = component.getAbsolutePosition();
    long changed = 0;
    for (int y = 0; y < static_cast<int>(component.getSize().getY()); ++y) {
        for (int x = 0; x < static_cast<int>(component.getSize().getX()); ++x) {
            const int atX = static_cast<int>(corner.getX()) + x;
            const int atY = static_cast<int>(corner.getY()) + y;
            changed += before.at(atX, atY) != after.at(atX, atY) ? 1 : 0;
        }
    }
    return changed;
}

class WorldScreenControlsTest : public WorldPanelFixture {
protected:
    // The frame as it stands once the screen's fades are done.
    ScreenImage settledFrame() {
        passes(5, 100);
        draw();
        return readPixels();
    }
};

TEST_F(WorldScreenControlsTest, TheEndTurnButtonTellsWhetherThePlayerMayStillEndTheTurn) {
    nuvra::gui::Button& button = *worldScreen().getEndTurnButton();
    struct Case {
        const char* name;
        unsigned int turn;
        int localID;
        bool computersBeside;
        bool ready;
        const char* captionKey;
        bool active;
    };
    const std::vector<Case> cases = {
        {"before the first turn", 0, 0, false, false, "lTurnComplete", false},
        {"a player who has not ended the turn", 1, 0, false, false, "lEndTurn", true},
        {"a ready player beside another human", 1, 0, false, true, "lTurnComplete", false},
        {"a spectator among computer players", 3, 5, true, false, "lEndTurn", true},
        {"a ready spectator among computer players", 3, 5, true, true, "lEndTurn", true},
    };
    for (const Case& game : cases) {
        SCOPED_TRACE(game.name);
        world().setTurn(game.turn);
        world().setLocalPlayerID(game.localID);
        owl->setType(game.computersBeside ? 1 : 0);
        heron->setType(game.computersBeside ? 1 : 2);
        WorldScreen::getLocalPlayer()->setReady(game.ready);
        worldScreen().refresh();
        EXPECT_EQ(words(button.getCaption()), languageWords(game.captionKey));
        EXPECT_EQ(button.isActive(), game.active);
    }
    // Without a local player the button keeps what it shows.
    world().setLocalPlayerID(-1);
    world().setTurn(0);
    worldScreen().updateEndTurnButton();
    EXPECT_EQ(words(button.getCaption()), languageWords("lEndTurn"));
    EXPECT_TRUE(button.isActive());

    // As the player sees both.
    const ScreenImage open = settledFrame();
    saveScreenshot("WorldScreenEndTurn");
    world().setLocalPlayerID(0);
    owl->setType(0);
    owl->setReady(true);
    worldScreen().refresh();
    const ScreenImage complete = settledFrame();
    saveScreenshot("WorldScreenTurnComplete");
    EXPECT_GT(changedControlPixels(open, complete, button), 50);
}

TEST_F(WorldScreenControlsTest, TheSurrenderButtonIsOnlyForAPlayerStillInTheGame) {
    nuvra::gui::Button& surrender = *worldScreen().getMenuPanel()->getSurrenderButton();
    world().setTurn(2);
    struct Case {
        int localID;
        unsigned int state;
        bool active;
    };
    for (const Case& local : {Case{0, 0, true}, Case{0, 1, false}, Case{5, 2, false}, Case{3, 0, true}}) {
        SCOPED_TRACE(local.localID);
        world().setLocalPlayerID(local.localID);
        WorldScreen::getLocalPlayer()->setState(local.state, 2);
        worldScreen().refresh();
        EXPECT_EQ(surrender.isActive(), local.active);
    }
    world().setLocalPlayerID(-1);
    surrender.setActive(false);
    worldScreen().updateSurrenderButton();
    EXPECT_FALSE(surrender.isActive());
}

TEST_F(WorldScreenControlsTest, ATableWithoutTheTurnCompleteTextFailsTheButtonsUpdate) {
    controlSettings().remove("lTurnComplete");
    world().setTurn(0);
    EXPECT_NE(
        failureOf([] { worldScreen().updateEndTurnButton(); }).find("\"lTurnComplete\" does not exist."),
        std::string::npos);
    EXPECT_EQ(countLogLines(": Error: \"lTurnComplete\" does not exist."), 1);
}

TEST_F(WorldScreenControlsTest, SurrenderAndLeaveAskFirstAndCancelGoesBackToTheMenu) {
    MenuPanel& menu = *worldScreen().getMenuPanel();
    ConfirmationPanel& dialog = *worldScreen().getConfirmationPanel();
    world().setTurn(1);
    auto openMenu = [&menu] {
        menu.setShown(true, true);
        menu.bringToFront();
    };
    // Front-most in the head-up display.
    auto inFront = [](const nuvra::gui::Component& panel) {
        const std::list<nuvra::gui::Component*>& order = ChildOrder::of(*worldScreen().getHUD());
        return order.back() == &panel;
    };

    // A defeated player has nothing left to give up.
    owl->setState(1, 1);
    openMenu();
    passes(5, 100);
    click(*menu.getSurrenderButton());
    root->dispatchMessages();
    EXPECT_TRUE(menu.isShown());
    EXPECT_FALSE(dialog.isShown());
    owl->setState(0, 1);

    struct Case {
        nuvra::gui::Button* button;
        const char* titleKey;
        const char* questionKey;
    };
    for (const Case& question : {Case{menu.getSurrenderButton(), "lSurrender", "lSurrenderQuery"},
                                 Case{menu.getLeaveButton(), "lLeave", "lLeaveQuery"}}) {
        SCOPED_TRACE(question.titleKey);
        openMenu();
        passes(5, 100);
        click(*question.button);
        root->dispatchMessages();
        EXPECT_FALSE(menu.isShown());
        EXPECT_TRUE(dialog.isShown());
        EXPECT_TRUE(inFront(dialog));
        EXPECT_EQ(words(dialog.getTitle()), languageWords(question.titleKey));
        EXPECT_EQ(words(dialog.getQuestionLabel()->getText()), languageWords(question.questionKey));
        if (question.titleKey == std::string("lSurrender")) {
            passes(5, 100);
            draw();
            saveScreenshot("WorldScreenSurrenderQuestion");
        }
        passes(5, 100);
        click(*dialog.getCancelButton());
        root->dispatchMessages();
        EXPECT_FALSE(dialog.isShown());
        EXPECT_TRUE(menu.isShown());
        EXPECT_TRUE(inFront(menu));
    }
    EXPECT_FALSE(worldScreen().isSurrenderRequested());
    EXPECT_FALSE(worldScreen().isLeaveRequested());
}

TEST_F(WorldScreenControlsTest, OkRequestsWhatTheDialogAskedEvenWhenBothQuestionsReadAlike) {
    MenuPanel& menu = *worldScreen().getMenuPanel();
    ConfirmationPanel& dialog = *worldScreen().getConfirmationPanel();
    auto answer = [&](nuvra::gui::Button& choice) {
        menu.setShown(true, true);
        menu.getLeaveButton()->send("Clicked");
        choice.send("Clicked");
        root->dispatchMessages();
        EXPECT_FALSE(dialog.isShown());
    };
    // Before the first turn a surrender would give up nothing.
    world().setTurn(0);
    menu.getSurrenderButton()->send("Clicked");
    dialog.getOkButton()->send("Clicked");
    EXPECT_FALSE(dialog.isShown());
    EXPECT_FALSE(worldScreen().isSurrenderRequested());

    controlSettings().set("lLeave", controlSettings().get("lSurrender"));
    world().setTurn(1);
    answer(*dialog.getOkButton());
    EXPECT_TRUE(worldScreen().isLeaveRequested());
    EXPECT_FALSE(worldScreen().isSurrenderRequested());

    menu.getSurrenderButton()->send("Clicked");
    EXPECT_EQ(words(dialog.getTitle()), words(nuvra::video::Text(languageText("lLeave"))));
    dialog.getOkButton()->send("Clicked");
    EXPECT_TRUE(worldScreen().isSurrenderRequested());
}

TEST_F(WorldScreenControlsTest, FunctionKeysSwitchHintsAndAllianceColoursAlsoWhileTheChatIsTyped) {
    nuvra::gui::TextBox& input = *worldScreen().getChatPanel()->getInputBox();
    OperationsPanel& operations = *worldScreen().getOperationsPanel();
    PlayersPanel& players = *worldScreen().getPlayersPanel();
    world().setTurn(1);
    worldScreen().refresh();
    auto rowOf = [&players](const Player& player) -> unsigned int {
        for (unsigned int row = 0; row < players.getRowCount(); ++row) {
            if (words(players.getNameLabel(row)->getText()) == player.getName(true)) {
                return row;
            }
        }
        ADD_FAILURE() << player.getName(false) << " has no row";
        return 0;
    };
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        if (editing) {
            input.startEditing();
        }
        const bool detailed = controlSettings().getBool("gDetailedHints");
        pressKey(SDLK_F1);
        EXPECT_EQ(controlSettings().getBool("gDetailedHints"), !detailed);
        EXPECT_EQ(operations.getIcon(0)->getHint().getLines().size(), detailed ? 1u : 2u);

        const bool allianceColours = controlSettings().getBool("gAllianceColors");
        pressKey(SDLK_F2);
        EXPECT_EQ(controlSettings().getBool("gAllianceColors"), !allianceColours);
        if (allianceColours) {
            EXPECT_EQ(players.getNameLabel(rowOf(*owl))->getColor(), owl->getColor(true));
            EXPECT_EQ(players.getNameLabel(rowOf(*heron))->getColor(), heron->getColor(true));
        } else {
            EXPECT_EQ(players.getNameLabel(rowOf(*owl))->getColor(), nuvra::core::Color(0, 0.5f, 1, 1));
            EXPECT_EQ(players.getNameLabel(rowOf(*heron))->getColor(), nuvra::core::Color(0.75f, 0, 0, 1));
        }
        // Neither reached the text box.
        EXPECT_EQ(input.getText(), "");
        EXPECT_EQ(input.isEditing(), editing);
    }

    // R replays the turn, unless it is being typed.
    pressKey(SDLK_r, 'r');
    EXPECT_EQ(input.getText(), "r");
    input.endEditing();
    pressKey(SDLK_r, 'r');
    EXPECT_FALSE(input.isEditing());
    EXPECT_EQ(input.getText(), "r");
}

// Sky Owl, the client, beside Heron and a computer player in a real game.
class WorldScreenControlsGameTest : public WorldScreenFixture {
protected:
    static shared::world::World& gameWorld() { return Singleton<shared::world::World>::getInstance(); }

    // The turn's batch applied and the scene running again.
    bool waitForTurn(unsigned int turn) {
        return playUntil([turn] {
            return gameWorld().getTurn() == turn && worldScreen().getRefreshCount() >= 1 &&
                   Singleton<scene::WorldScene>::getInstance().isActive();
        });
    }
    // The readiness changes that Heron heard before the next turn's number.
    std::size_t readyChangesBeforeTheTurn() const {
        std::size_t changes = 0;
        for (const Frame& frame : heronFrames) {
            if (frame.type == veltrane::test::TURN) {
                break;
            }
            changes += frame.type == veltrane::test::READY_CHANGED ? 1 : 0;
        }
        return changes;
    }
};

TEST_F(WorldScreenControlsGameTest, TwoClicksOrTwoSpacesBeforeTheServerAnswersEndTheTurnOnce) {
    nuvra::gui::Button& endTurn = *worldScreen().getEndTurnButton();
    const std::vector<std::function<void()>> ways = {[&] { click(endTurn); },
                                                     [this] { pressKey(SDLK_SPACE, ' '); }};
    unsigned int turn = 1;
    for (const std::function<void()>& endTheTurn : ways) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(waitForTurn(turn)) << readServerLog();
        EXPECT_EQ(words(endTurn.getCaption()), languageWords("lEndTurn"));
        ASSERT_TRUE(endTurn.isActive());
        heronFrames.clear();
        endTheTurn();
        EXPECT_FALSE(endTurn.isActive());
        endTheTurn();
        // The server's answer: the player is ready and the button says so.
        ASSERT_TRUE(playUntil([this] {
            return readyChangesBeforeTheTurn() >= 1 && WorldScreen::getLocalPlayer()->isReady();
        })) << readServerLog();
        EXPECT_EQ(words(endTurn.getCaption()), languageWords("lTurnComplete"));
        EXPECT_FALSE(endTurn.isActive());
        // Heron ends it too: the turn ends, and no second Ready toggled Sky Owl back.
        heron->send(veltrane::test::READY);
        ++turn;
        ASSERT_TRUE(waitForTurn(turn)) << readServerLog();
        EXPECT_EQ(readyChangesBeforeTheTurn(), 2u);
    }
    EXPECT_EQ(words(endTurn.getCaption()), languageWords("lEndTurn"));
    EXPECT_TRUE(endTurn.isActive());
}

TEST_F(WorldScreenControlsGameTest, ClosingTheWindowLeavesTheGameProperly) {
    ASSERT_TRUE(waitForTurn(1)) << readServerLog();
    heronFrames.clear();
    root->send("Quit");
    const std::string left = veltrane::test::text("lPlayerTerminated") + veltrane::test::text("Sky Owl");
    ASSERT_TRUE(playUntil([this, &left] {
        for (const Frame& info : heardByHeron(veltrane::test::INFO_TEXT)) {
            if (info.payload == left) {
                return true;
            }
        }
        return false;
    })) << ::testing::PrintToString(veltrane::test::typesOf(heronFrames));
    EXPECT_FALSE(Singleton<nuvra::network::TCPClient>::getInstance().isConnected(GAME_SERVER_CONNECTION));
    // Once more, with no connection left: nothing is sent and nothing fails.
    root->send("Quit");
    passes(1, 10);
}

}  // namespace
}  // namespace veltrane::client::gui::test
