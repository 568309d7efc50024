/*
 * Drives the world screen's buttons, keys, dialogs, turn timer, music and movement orders, and
 * compares what it shows, plays and sends with the state of the world. One fixture works on a
 * local world, where a held connection can play the server; the other joins a real server together
 * with a second player, Heron. World, mixer, settings and scene managers are singletons, so a test
 * first sets them and then refreshes the screen or dispatches messages before it reads the result.
 * Passes of a given number of milliseconds move fades and timers on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <list>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Scene/Camera.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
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
    // Both frames are read at the place the component has now, so it must not move or change size
    // between them. Sizes and positions are used as pixels of the frame.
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

// Adds to the panel fixture a way to find out where the camera looks and a way to take a frame
// that no longer changes by fading.
class WorldScreenControlsTest : public WorldPanelFixture {
protected:
    // The ground under the middle of the window, where the camera looks.
    static nuvra::core::Vector groundUnderTheScreensCentre() {
        scene::WorldScene& scene = Singleton<scene::WorldScene>::getInstance();
        // The frustum is updated while the scene's camera is the current one, and the previous
        // camera is put back at once, so that later drawing is not affected.
        nuvra::scene::Camera* previous = nuvra::scene::Camera::setCurrent(scene.getCamera());
        scene.getViewFrustum()->update();
        nuvra::scene::Camera::setCurrent(previous);
        scene::IntersectionCalculator& picking = Singleton<scene::IntersectionCalculator>::getInstance();
        // The ray through the middle of the screen is followed down to height 0, which gives a
        // point that can be compared with world coordinates.
        picking.setRayFromScreen(worldScreen().getSize() * 0.5f);
        return picking.getPointAtHeight(0);
    }
    // The frame as it stands once the screen's fades are done.
    ScreenImage settledFrame() {
        // Five passes of 100 ms give the fades half a second to finish.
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
    // Turn 0 or a ready player beside another human makes the button inactive. Among computer
    // players only, being ready does not: the last case expects the same caption and state as the
    // one before it.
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
        // The local player has to be chosen before setReady, which acts on whoever has that
        // identifier. Both types are written in each round, as the players keep them from one case
        // to the next.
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
    // Turn 0 would give the caption of the first case, so a caption that still reads lEndTurn
    // shows that the update changed nothing.
    world().setTurn(0);
    worldScreen().updateEndTurnButton();
    EXPECT_EQ(words(button.getCaption()), languageWords("lEndTurn"));
    EXPECT_TRUE(button.isActive());

    // As the player sees both.
    const ScreenImage open = settledFrame();
    saveScreenshot("WorldScreenEndTurn");
    // Back to Sky Owl as a ready human on turn 0, which turns the button to its other caption. The
    // two frames must then differ by more than 50 pixels within the button.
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
    // State 0 is the only one that leaves the button active. The last case returns to an active
    // button after two inactive ones, so the update must work in both directions.
    for (const Case& local : {Case{0, 0, true}, Case{0, 1, false}, Case{5, 2, false}, Case{3, 0, true}}) {
        SCOPED_TRACE(local.localID);
        world().setLocalPlayerID(local.localID);
        WorldScreen::getLocalPlayer()->setState(local.state, 2);
        worldScreen().refresh();
        EXPECT_EQ(surrender.isActive(), local.active);
    }
    world().setLocalPlayerID(-1);
    // Set inactive by hand, so that an update without a local player would be noticed if it
    // switched the button on.
    surrender.setActive(false);
    worldScreen().updateSurrenderButton();
    EXPECT_FALSE(surrender.isActive());
}

TEST_F(WorldScreenControlsTest, ATableWithoutTheTurnCompleteTextFailsTheButtonsUpdate) {
    controlSettings().remove("lTurnComplete");
    // Turn 0 is the case in which the button needs the removed text; a turn still to be ended
    // would ask for lEndTurn instead.
    world().setTurn(0);
    EXPECT_NE(
        failureOf([] { worldScreen().updateEndTurnButton(); }).find("\"lTurnComplete\" does not exist."),
        std::string::npos);
    // The failure both reaches the caller and leaves exactly one line in the log.
    EXPECT_EQ(countLogLines(": Error: \"lTurnComplete\" does not exist."), 1);
}

TEST_F(WorldScreenControlsTest, SurrenderAndLeaveAskFirstAndCancelGoesBackToTheMenu) {
    MenuPanel& menu = *worldScreen().getMenuPanel();
    ConfirmationPanel& dialog = *worldScreen().getConfirmationPanel();
    world().setTurn(1);
    // Used before each question, because asking one hides the menu and the next click needs it in
    // front again.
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
    // Back in the game, or the surrender button would again ask nothing in the loop below.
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
        // The click only queues messages; the menu closes and the dialog opens once they are
        // dispatched.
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
    // Both questions were asked and cancelled, so neither request may be left behind.
    EXPECT_FALSE(worldScreen().isSurrenderRequested());
    EXPECT_FALSE(worldScreen().isLeaveRequested());
}

TEST_F(WorldScreenControlsTest, OkRequestsWhatTheDialogAskedEvenWhenBothQuestionsReadAlike) {
    MenuPanel& menu = *worldScreen().getMenuPanel();
    ConfirmationPanel& dialog = *worldScreen().getConfirmationPanel();
    // Sends the buttons' messages directly, without pointer or fades. It always asks the leave
    // question first and then gives the passed button as the answer.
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
    // The dialog was never opened, so its OK has no question to confirm and must request nothing.
    dialog.getOkButton()->send("Clicked");
    EXPECT_FALSE(dialog.isShown());
    EXPECT_FALSE(worldScreen().isSurrenderRequested());

    // With the same title for both questions, the dialog's text can no longer tell them apart.
    // Leave is asked and only the leave request may be set, so the screen has to remember which
    // question it put.
    controlSettings().set("lLeave", controlSettings().get("lSurrender"));
    world().setTurn(1);
    answer(*dialog.getOkButton());
    EXPECT_TRUE(worldScreen().isLeaveRequested());
    EXPECT_FALSE(worldScreen().isSurrenderRequested());

    menu.getSurrenderButton()->send("Clicked");
    // The title equals the text of lLeave as well, yet this time OK must lead to a surrender.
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
    // Finds a player's row by the name shown, as the order of the rows need not follow the
    // identifiers. A missing name is reported as a failure, and row 0 is returned only so that the
    // test can go on.
    auto rowOf = [&players](const Player& player) -> unsigned int {
        for (unsigned int row = 0; row < players.getRowCount(); ++row) {
            if (words(players.getNameLabel(row)->getText()) == player.getName(true)) {
                return row;
            }
        }
        ADD_FAILURE() << player.getName(false) << " has no row";
        return 0;
    };
    // The first round switches both settings and the second switches them back, so each is seen in
    // both directions, once without and once with the text box being edited.
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        if (editing) {
            input.startEditing();
        }
        const bool detailed = controlSettings().getBool("gDetailedHints");
        pressKey(SDLK_F1);
        EXPECT_EQ(controlSettings().getBool("gDetailedHints"), !detailed);
        // The value was read before the key: detailed hints that were on are now off and leave one
        // line, otherwise there are two.
        EXPECT_EQ(operations.getIcon(0)->getHint().getLines().size(), detailed ? 1u : 2u);

        const bool allianceColours = controlSettings().getBool("gAllianceColors");
        pressKey(SDLK_F2);
        EXPECT_EQ(controlSettings().getBool("gAllianceColors"), !allianceColours);
        // This too is the value before the key. If alliance colours were on, the names now have
        // the players' own colours; if not, Sky Owl turns blue and Heron dark red.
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

    // R replays the turn with its battles' explosions, unless it is being typed.
    scene::ExplosionView& explosions = *Singleton<scene::WorldScene>::getInstance().getExplosionView();
    // One event of type 5 is enough for the replay: it is expected to queue four explosion
    // sequences.
    world().getEvents().emplace_back(5, owl, plainTerritory());
    // The loop ended with the text box still being edited, so this first R is typed and starts no
    // replay.
    pressKey(SDLK_r, 'r');
    EXPECT_EQ(input.getText(), "r");
    EXPECT_TRUE(explosions.getPendingSequences().empty());
    input.endEditing();
    // The same key once editing has ended: the text stays at one r, and the replay starts.
    pressKey(SDLK_r, 'r');
    EXPECT_FALSE(input.isEditing());
    EXPECT_EQ(input.getText(), "r");
    EXPECT_EQ(explosions.getPendingSequences().size(), 4u);
}

TEST_F(WorldScreenControlsTest, ShowingCentresTheCameraColoursThePointerAndShowsTheTimerInTimedGames) {
    scene::ScrollManager& scrolling = Singleton<scene::ScrollManager>::getInstance();
    const nuvra::core::Vector middle = world().getWorldSize() / 2;
    // A limit of 5 stands for a game without a timer here, and 2 for a timed one.
    for (unsigned int timeLimit : {5u, 2u}) {
        SCOPED_TRACE(timeLimit);
        // Hidden first, because the screen is already shown and the work under test is done when
        // it becomes shown.
        worldScreen().setShown(false, true);
        root->dispatchMessages();
        world().setTurnTimeLimit(timeLimit);
        // Far off the middle, and the pointer grey, as the menus leave them.
        scrolling.scrollTo(nuvra::core::Vector(0, 0, 0));
        Singleton<Cursor>::getInstance().getTip().setColor(nuvra::core::Color(0.5f, 0.5f, 0.5f, 1));
        worldScreen().setShown(true, true);
        root->dispatchMessages();
        passes(2, 20);
        EXPECT_EQ(Singleton<Cursor>::getInstance().getTip().getColor(), owl->getColor(false));
        const nuvra::core::Vector centre = groundUnderTheScreensCentre();
        // The ground under the middle of the window must lie within one unit of the middle of the
        // world, although the camera was sent to the corner.
        EXPECT_NEAR(centre.getX(), middle.getX(), 1);
        EXPECT_NEAR(centre.getY(), middle.getY(), 1);
        EXPECT_TRUE(worldScreen().getSceneDelegate()->isAlwaysUpdated());
        nuvra::gui::Label& timer = *worldScreen().getTimerLabel();
        EXPECT_EQ(timer.isShown(), timeLimit != 5);
        if (timer.isShown()) {
            EXPECT_EQ(words(timer.getText()), "1 " + languageWords("lSeconds"));
            EXPECT_EQ(timer.getColor(), nuvra::core::Color::White);
        }
    }
}

TEST_F(WorldScreenControlsTest, HidingStopsTheGameAndClosesItsPanels) {
    WorldScreen& screen = worldScreen();
    world().setTurn(3);
    screen.getAlliancesPanel()->setShown(true, true);
    screen.getMenuPanel()->setShown(true, true);
    screen.getStatisticsPanel()->setShown(true, true);
    ASSERT_TRUE(screen.getTipPanel()->showTip(0, true));
    screen.getChatPanel()->setBackgroundShown(true);
    screen.getChatPanel()->getInputBox()->startEditing();
    scene::SelectionManager& selection = Singleton<scene::SelectionManager>::getInstance();
    // Hovered territory, running timer, movement icon, open panels and chat are all set up
    // beforehand, so that the checks after hiding have something to see undone.
    selection.setHoveredTerritory(plainTerritory());
    screen.getTurnTimer().start();
    screen.showMovementIcon("Unit0");
    passes(3, 100);
    ASSERT_TRUE(Singleton<nuvra::audio::Mixer>::getInstance().isMusicPlaying());
    root->setHoveredComponent(screen.getMapPanel());

    screen.setShown(false, true);
    root->dispatchMessages();
    // Hiding takes the world from turn 3 back to 0.
    EXPECT_EQ(world().getTurn(), 0u);
    EXPECT_EQ(selection.getSelectedActor(), nullptr);
    EXPECT_EQ(selection.getHoveredTerritory(), nullptr);
    EXPECT_FALSE(screen.getTurnTimer().isActive());
    EXPECT_FALSE(screen.getChatPanel()->getInputBox()->isEditing());
    EXPECT_FALSE(screen.getChatPanel()->isBackgroundShown());
    for (const nuvra::gui::Component* closed : std::initializer_list<const nuvra::gui::Component*>{
             screen.getAlliancesPanel(), screen.getConfirmationPanel(), screen.getIntroductionPanel(),
             screen.getMenuPanel(), screen.getSettingsPanel(), screen.getStatisticsPanel(),
             screen.getTipPanel(), screen.getMovementIcon()}) {
        EXPECT_FALSE(closed->isShown());
    }
    EXPECT_TRUE(screen.isAlliancesChanged());
    EXPECT_FALSE(screen.getSceneDelegate()->isAlwaysUpdated());
    // The map panel was hovered, and a hidden screen must not keep a component under the pointer.
    EXPECT_EQ(root->getHoveredComponent(), nullptr);
    // Music need not be silent at once: what is checked is that each track still listed has been
    // asked to stop.
    for (const nuvra::audio::Playback& music : Singleton<nuvra::audio::Mixer>::getInstance().getMusics()) {
        EXPECT_TRUE(music.stopRequested) << music.name;
    }
}

TEST_F(WorldScreenControlsTest, WorldMusicPlaysWhileItsVolumeIsUpNeverTheSameTrackTwiceInARow) {
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    // The mixer lets go of the track; no pass of the screens meanwhile starts the next.
    auto endTheTrack = [this, &mixer] {
        mixer.stopMusic();
        // Stopping takes effect only over some updates of the mixer, so they are made here by hand
        // until the track is gone.
        return communicateUntil([&mixer] {
            mixer.update();
            return !mixer.isMusicPlaying();
        });
    };
    auto playing = [&mixer] {
        // The last entry is the latest track. An empty list gives an empty name, which fails the
        // test for the mWorld prefix.
        const nuvra::audio::Mixer::Playbacks musics = mixer.getMusics();
        return musics.empty() ? std::string() : musics.back().name;
    };
    mixer.setVolume(0.5f, "Music");
    // A fixed seed gives the same choice of tracks on each run. Twenty tracks in a row make a
    // repetition likely to show if nothing prevented it.
    nuvra::core::seedRandom(74);
    std::string previous;
    for (int track = 0; track < 20; ++track) {
        ASSERT_TRUE(endTheTrack());
        pass(10);
        const std::string next = playing();
        EXPECT_EQ(next.rfind("mWorld", 0), 0u) << next;
        EXPECT_NE(next, previous) << track;
        previous = next;
    }
    // At volume 0 the passes must start no track; once the volume is up again, a single pass is
    // enough to start one.
    mixer.setVolume(0, "Music");
    ASSERT_TRUE(endTheTrack());
    passes(3, 10);
    EXPECT_FALSE(mixer.isMusicPlaying());
    mixer.setVolume(0.5f, "Music");
    pass(10);
    EXPECT_EQ(playing().rfind("mWorld", 0), 0u);
}

TEST_F(WorldScreenControlsTest, TheTimerCountsDownAndWarnsOnceTenSecondsBeforeTheEnd) {
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    nuvra::gui::Label& label = *worldScreen().getTimerLabel();
    nuvra::core::CountdownTimer& timer = worldScreen().getTurnTimer();
    label.setShown(true, true);
    mixer.stopSounds();
    struct Case {
        unsigned int remaining;
        const char* seconds;
        bool red;
        long warnings;
    };
    // Each pass takes one millisecond off.
    const std::vector<Case> cases = {{10501, "11", false, 0},
                                     {10500, "10", true, 1},
                                     {9001, "9", true, 0},
                                     {30001, "30", false, 0},
                                     {10500, "10", true, 1}};
    timer.start();
    for (const Case& step : cases) {
        SCOPED_TRACE(step.remaining);
        timer.setRemainingTime(step.remaining);
        pass(1);
        EXPECT_EQ(words(label.getText()), std::string(step.seconds) + " " + languageWords("lSeconds"));
        EXPECT_EQ(label.getColor(), step.red ? nuvra::core::Color::Red : nuvra::core::Color::White);
        EXPECT_EQ(playingSounds("s10SecondsRemaining", "Announcer"), step.warnings);
        // Stops the warning just counted, so that the next step counts only its own.
        mixer.stopSounds();
    }
    // Stopped, it keeps its time in white.
    timer.stop();
    // The last step left 10499 ms, so the label still reads 10, but without running it is no
    // longer red.
    pass(1);
    EXPECT_EQ(label.getColor(), nuvra::core::Color::White);
    EXPECT_EQ(words(label.getText()), "10 " + languageWords("lSeconds"));
}

TEST_F(WorldScreenControlsTest, TheServersTurnTimerSetsTheCountdownOnTheShownLabel) {
    HeldConnection server(GAME_SERVER_CONNECTION);
    ASSERT_TRUE(server.peer);
    root->setScreen(&worldScreen());
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    nuvra::gui::Label& label = *worldScreen().getTimerLabel();
    const nuvra::core::CountdownTimer& timer = worldScreen().getTurnTimer();
    // Starts hidden, so the first message has to show it even though that message leaves the timer
    // stopped.
    label.setShown(false, true);
    mixer.stopSounds();
    struct Case {
        std::string payload;
        unsigned int remaining;
        bool running;
        const char* seconds;
        bool red;
        long warnings;
    };
    // After each message one pass of 101 ms.
    const std::vector<Case> cases = {
        {veltrane::test::bytesOf({0}) + veltrane::test::u32(6000), 6000, false, "6", false, 0},
        {veltrane::test::bytesOf({1}) + veltrane::test::u32(6000), 6000, true, "6", true, 1},
        {veltrane::test::bytesOf({1}) + veltrane::test::u32(45000), 45000, true, "45", false, 0},
        // Falling below 10.5 s the count warns again.
        {veltrane::test::bytesOf({1}) + veltrane::test::u32(10600), 10600, true, "10", true, 1},
        // Cut short: the countdown goes on as it was.
        {veltrane::test::bytesOf({0, 0x10}), 10499, true, "10", true, 0}};
    // Each message followed by the next turn's number, which tells that the screen has read it.
    unsigned int turn = 0;
    // The payload is one byte for running or stopped, then the milliseconds in four bytes. A
    // running count warns when it comes below 10.5 s, so 6000 warns at its start, 45000 lifts the
    // count above the limit and 10600 warns anew after the pass.
    for (const Case& step : cases) {
        SCOPED_TRACE(step.remaining);
        ++turn;
        // Both frames go out in one piece, the timer first. When the world has the new turn, the
        // timer's frame has been handled too, even the one that is cut short.
        server.peer->sendRaw(veltrane::test::frameOf(44, step.payload) +
                             veltrane::test::frameOf(45, veltrane::test::u32(turn)));
        ASSERT_TRUE(communicateUntil([&] { return world().getTurn() == turn; }));
        // For the cut message the expected values are those left by the case before: 10600 less
        // 101 ms gives 10499, still running, although its first byte alone would mean stopped.
        EXPECT_EQ(timer.getRemainingTime(), step.remaining);
        EXPECT_EQ(timer.isActive(), step.running);
        EXPECT_TRUE(label.isShown());
        // A running timer loses 101 ms here: 6000 becomes 5899 and still reads 6, 45000 becomes
        // 44899 and reads 45. The stopped one keeps 6000.
        pass(101);
        EXPECT_EQ(words(label.getText()), std::string(step.seconds) + " " + languageWords("lSeconds"));
        EXPECT_EQ(label.getColor(), step.red ? nuvra::core::Color::Red : nuvra::core::Color::White);
        EXPECT_EQ(playingSounds("s10SecondsRemaining", "Announcer"), step.warnings);
        mixer.stopSounds();
    }
    // Only the cut message may leave a read error; the four whole ones and the turn numbers leave
    // none.
    EXPECT_EQ(countLogLines("Packet read error."), 1);
}

TEST_F(WorldScreenControlsTest, TheIconFollowsAnOrderAndAReleaseThatCompletesNoneDropsIt) {
    scene::MovementManager& tool = Singleton<scene::MovementManager>::getInstance();
    shared::world::Operation* satellite = world().createOperation(1, owl, nullptr);
    tool.start(satellite);
    root->dispatchMessages();
    nuvra::gui::Image& icon = *worldScreen().getMovementIcon();
    EXPECT_TRUE(icon.isShown());
    // The texture's name is built around the operation's type, which is 1 here.
    EXPECT_EQ(icon.getTexture(), "tOperation1Icon");
    // Over the players panel: nothing there completes an order.
    const nuvra::gui::Component& players = *worldScreen().getPlayersPanel();
    const nuvra::core::Vector over = players.getAbsolutePosition() + players.getSize() * 0.5f;
    releaseAt(over.getX(), over.getY());
    // The release both ends the order and hides its icon; an order left active would keep
    // following the pointer.
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(icon.isShown());
    // With no order under way a release changes nothing.
    releaseAt(over.getX(), over.getY());
    EXPECT_FALSE(icon.isShown());
}

TEST_F(WorldScreenControlsTest, ACompletedOrderOfAnOwnActorGoesToTheGameServerAtOnce) {
    HeldConnection server(GAME_SERVER_CONNECTION);
    ASSERT_TRUE(server.peer);
    scene::MovementManager& tool = Singleton<scene::MovementManager>::getInstance();
    world().setTurn(7);
    // Withdrawn: it stands in no territory.
    shared::world::Operation* pod = world().createOperation(2, owl, nullptr);
    const int id = static_cast<int>(pod->getID());
    // A unit built here and not created through the world. Its order still sends a frame of units,
    // but one that names no unit, only the turn.
    shared::world::Unit stray(99, 0, owl, plainTerritory());
    shared::world::Operation* heronsPod = world().createOperation(2, heron, nullptr);
    // Heron's pod goes first on purpose: the first frame the server receives must already be the
    // one for Sky Owl's pod, which shows that an order for another player's actor is not sent.
    for (shared::world::Actor* actor : std::initializer_list<shared::world::Actor*>{heronsPod, pod, &stray}) {
        tool.start(actor);
        tool.send("MovementCompleted");
    }
    std::optional<Frame> operations = server.peer->receive();
    ASSERT_TRUE(operations);
    EXPECT_EQ(operations->type, 23);
    // Numbers take two bytes, the low one first: turn 7 is 7, 0, and an identifier of 300 would be
    // 44, 1. The closing 0xFF, 0xFF stands for no territory.
    EXPECT_EQ(operations->payload, veltrane::test::bytesOf({7, 0, id & 0xFF, id >> 8, 0xFF, 0xFF}));
    std::optional<Frame> units = server.peer->receive();
    ASSERT_TRUE(units);
    EXPECT_EQ(units->type, 47);
    EXPECT_EQ(units->payload, veltrane::test::bytesOf({7, 0}));
    EXPECT_FALSE(worldScreen().getMovementIcon()->isShown());

    // Once the server has closed the connection an order is dropped, and the game goes on.
    server.peer->close();
    // The client learns of the closing only by communicating, so the order waits until the
    // connection counts as lost.
    ASSERT_TRUE(communicateUntil([] {
        return !Singleton<nuvra::network::TCPClient>::getInstance().isConnected(GAME_SERVER_CONNECTION);
    }));
    tool.start(pod);
    tool.send("MovementCompleted");
    passes(2, 10);
    EXPECT_FALSE(worldScreen().getMovementIcon()->isShown());
    // The tool is a singleton and lives on after this test, so it must not keep an order for an
    // actor of this world.
    tool.reset();
}

// Sky Owl, the client, beside Heron and a computer player in a real game.
class WorldScreenControlsGameTest : public WorldScreenFixture {
protected:
    static shared::world::World& gameWorld() { return Singleton<shared::world::World>::getInstance(); }

    // The turn's batch applied and the scene running again.
    bool waitForTurn(unsigned int turn) {
        return playUntil([turn] {
            // The turn's number alone is not enough: the screen must also have been refreshed and
            // the scene be active before buttons and keys are used.
            return gameWorld().getTurn() == turn && worldScreen().getRefreshCount() >= 1 &&
                   Singleton<scene::WorldScene>::getInstance().isActive();
        });
    }
    // The readiness changes that Heron heard before the next turn's number.
    std::size_t readyChangesBeforeTheTurn() const {
        // Stops at the first turn number, so heronFrames has to be cleared at the start of a turn;
        // an older turn's frame would end the count at once.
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
    // Both ways must pass the same checks, one on turn 1 and the other on turn 2.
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
        // The button goes inactive at once, before the server has answered. That is what makes the
        // second click or key press do nothing.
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
        // One change comes from Sky Owl and one from Heron. A second Ready sent by Sky Owl would
        // have raised the count.
        EXPECT_EQ(readyChangesBeforeTheTurn(), 2u);
    }
    EXPECT_EQ(words(endTurn.getCaption()), languageWords("lEndTurn"));
    EXPECT_TRUE(endTurn.isActive());
}

TEST_F(WorldScreenControlsGameTest, ADropPodPlacedByItsKeyGoesToTheServerWhichRelaysItToASpectator) {
    ASSERT_TRUE(waitForTurn(1)) << readServerLog();
    // The spectator reads up to the territories, so that the targets sent later arrive as new
    // frames.
    veltrane::test::LobbyClient gull(port);
    std::vector<Frame> gullFrames = gull.join("Gull", "", veltrane::test::TERRITORIES);
    ASSERT_FALSE(gullFrames.empty()) << readServerLog();
    ASSERT_EQ(gullFrames.back().type, veltrane::test::TERRITORIES) << readServerLog();
    shared::world::World& world = gameWorld();
    shared::world::Operation* pod = nullptr;
    for (shared::world::Operation* operation : world.getOperations()) {
        // An own drop pod, type 2, that is still in the reserve. If there are several, the last
        // one found is used, only to ask which land it can target.
        if (operation != nullptr && operation->getOwner() == world.getLocalPlayer() &&
            operation->getType() == 2 && operation->getTerritory() == nullptr) {
            pod = operation;
        }
    }
    ASSERT_NE(pod, nullptr);
    shared::world::Territory* land = nullptr;
    for (shared::world::Territory* territory : world.getTerritories()) {
        // The first territory that is neither of terrain 0 nor at the edge and that the pod can
        // target, so that the order is not refused for its place.
        if (land == nullptr && territory->getTerrain() != 0 && !territory->isEdge() &&
            pod->canTarget(territory)) {
            land = territory;
        }
    }
    ASSERT_NE(land, nullptr);

    // The key places the operation in the hovered territory, so this has to be set before the key
    // is pressed. Key 3 belongs to type 2, as the types count from 0.
    Singleton<scene::SelectionManager>::getInstance().setHoveredTerritory(land);
    pressKey(SDLK_3, '3');
    int placed = 0;
    for (const shared::world::Operation* operation : world.getOperations()) {
        placed += operation != nullptr && operation->getOwner() == world.getLocalPlayer() &&
                          operation->getTerritory() == land
                      ? 1
                      : 0;
    }
    // One key press places exactly one operation, even if the reserve holds more of them.
    ASSERT_EQ(placed, 1);
    std::unordered_set<shared::world::Operation*> sent;
    for (shared::world::Operation* operation : world.getOperations()) {
        if (operation != nullptr && operation->getTerritory() == land) {
            sent.insert(operation);
        }
    }
    // The expected bytes are made by the client's own serializer from the operations now on that
    // land, before further play can change them.
    const std::string payload = world.getSerializer().serializeOperationTargets(sent).getData();
    ASSERT_TRUE(playUntil([&] {
        // Reads what has arrived, waiting up to 5 ms for each frame, and drops other types. When
        // nothing comes, the client gets another turn to play before the next try.
        while (std::optional<Frame> frame = gull.receive(std::chrono::milliseconds(5))) {
            if (frame->type == veltrane::test::OPERATION_TARGETS) {
                gullFrames.push_back(*frame);
                return true;
            }
        }
        return false;
    })) << readServerLog();
    EXPECT_EQ(gullFrames.back().payload, payload);
    EXPECT_EQ(readServerLog().find("Order for"), std::string::npos) << readServerLog();
}

TEST_F(WorldScreenControlsGameTest, ClosingTheWindowLeavesTheGameProperly) {
    ASSERT_TRUE(waitForTurn(1)) << readServerLog();
    // Forgets what Heron heard earlier, so that the message looked for can only come from the
    // quitting.
    heronFrames.clear();
    root->send("Quit");
    // The information text carries the key of the message directly followed by the player's name.
    const std::string left = veltrane::test::text("lPlayerTerminated") + veltrane::test::text("Sky Owl");
    ASSERT_TRUE(playUntil([this, &left] {
        for (const Frame& info : heardByHeron(veltrane::test::INFO_TEXT)) {
            if (info.payload == left) {
                return true;
            }
        }
        return false;
    })) << ::testing::PrintToString(veltrane::test::typesOf(heronFrames));
    // When Heron hears of it, the client must already have given up its own connection.
    EXPECT_FALSE(Singleton<nuvra::network::TCPClient>::getInstance().isConnected(GAME_SERVER_CONNECTION));
    // The server's log may be written a little after the message, so it is read again until the
    // line is there.
    EXPECT_TRUE(playUntil([this] {
        return readServerLog().find("Sky Owl has left the game.\n") != std::string::npos;
    })) << readServerLog();
    // Once more, with no connection left: nothing is sent and nothing fails.
    root->send("Quit");
    passes(1, 10);
}

}  // namespace
}  // namespace veltrane::client::gui::test
