/*
 * Tests the menu screen as a whole: where its panels stand, which of them are shown, what it plays
 * and what it stops when it is hidden. A test builds the menus through the fixture, either still
 * hidden with makeRoot() or shown with showMenus(), and moves them on with pass() and passes().
 * The mixer, the menu scene and the TCP client are singletons, so the tests read there what the
 * screen has done. Fixed pixel positions belong to a screen of 1280 x 1024.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ClientGUIFixture.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/InstallationTree.h"
#include "Support/LoopbackListener.h"
#include "Support/PanelFrame.h"
#include "Veltrane/Client/Scene/MenuScene.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::Component;

nuvra::audio::Mixer& mixer() { return Singleton<nuvra::audio::Mixer>::getInstance(); }

// Music that has been told to stop can still be in the mixer's list, so it is left out: the names
// are those of the music that is meant to go on.
std::vector<std::string> queuedMusic() {
    std::vector<std::string> names;
    for (const nuvra::audio::Playback& music : mixer().getMusics()) {
        if (!music.stopRequested) {
            names.push_back(music.name + " in " + music.group);
        }
    }
    return names;
}

class MenuScreenTest : public ClientGUIFixture {
protected:
    // Every panel placed a little below the middle of the screen.
    std::vector<Component*> centredPanels() const {
        MenuScreen& m = menus();
        return {m.getMainMenuPanel(),      m.getGameLobbyPanel(), m.getRulesPanel(),
                m.getGameBrowserPanel(),   m.getSettingsPanel(),  m.getCreditsPanel(),
                m.getEULAPanel(),          m.getLoginPanel(),     m.getRegisterAccountPanel(),
                m.getManageAccountPanel(), m.getMessagePanel(),   m.getWaitContainer()};
    }
    // The placement rules, for whatever size the screen has.
    void expectPlacedFor(const Vector& screen) const {
        for (Component* panel : centredPanels()) {
            // For example, the main menu of 200 x 205 on 1280 x 1024 gives (540, 409.5), rounded
            // to (540, 410), and 30 lower (540, 440). The width in the failure message tells which
            // panel is misplaced.
            Vector centred = (screen - panel->getSize()) / 2;
            EXPECT_EQ(panel->getPosition(), centred.round() + Vector(0, 30)) << panel->getSize().getX();
        }
        // The two side panels follow the browser and not the screen: with the browser at (445,
        // 355), the info panel stands at x 150 and the profile panel at x 840. The version label
        // keeps its distance from the lower right corner.
        const Vector& browser = menus().getGameBrowserPanel()->getPosition();
        EXPECT_EQ(menus().getInfoPanel()->getPosition(), browser - Vector(295, 0));
        EXPECT_EQ(menus().getProfilePanel()->getPosition(), browser + Vector(395, 0));
        EXPECT_EQ(menus().getVersionLabel()->getPosition(), screen - Vector(205, 15));
    }
};

TEST_F(MenuScreenTest, StartsHiddenWithOnlyTheMainMenuTheBackdropAndTheVersionShown) {
    makeRoot();
    EXPECT_FALSE(menus().isShown());
    EXPECT_EQ(menus().getAlpha(), 0.0f);
    for (Component* panel : centredPanels()) {
        // Compares two truths, so one line demands both that the main menu is shown and that each
        // other panel is hidden.
        EXPECT_EQ(panel->isShown(), panel == menus().getMainMenuPanel()) << panel->getSize().getX();
        EXPECT_EQ(panel->getParent(), &menus());
    }
    EXPECT_FALSE(menus().getInfoPanel()->isShown());
    EXPECT_FALSE(menus().getProfilePanel()->isShown());
    EXPECT_TRUE(menus().getBackdrop()->isShown());
    // The backdrop is drawn first, under everything.
    EXPECT_EQ(ChildOrder::of(menus()).front(), menus().getBackdrop());
    EXPECT_FALSE(menus().getWaitContainer()->isEnabled());
    EXPECT_EQ(menus().getVersionLabel()->getText().getLines().size(), 1u);
    EXPECT_EQ(menus().getVersionLabel()->getText().getLines().front().front().text, "Version 1.2.2");
    EXPECT_EQ(menus().getVersionLabel()->getColor(), nuvra::core::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(menus().getMainMenuPanel()->getTitle().getLines().front().front().text, "Main Menu");
    EXPECT_EQ(menus().getSettingsPanel()->getReturnPanel(), menus().getMainMenuPanel());
}

TEST_F(MenuScreenTest, PlacesItsPanelsForTheScreenAndAgainAfterAResize) {
    makeRoot();
    // Centring rounds to whole pixels, so the texts stay sharp.
    const std::vector<std::pair<Component*, Vector>> placed = {
        {menus().getMainMenuPanel(), Vector(540, 440)},  {menus().getGameBrowserPanel(), Vector(445, 355)},
        {menus().getInfoPanel(), Vector(150, 355)},      {menus().getProfilePanel(), Vector(840, 355)},
        {menus().getGameLobbyPanel(), Vector(333, 330)}, {menus().getVersionLabel(), Vector(1075, 1009)},
    };
    // These written-out positions check the rule independently, since expectPlacedFor() computes
    // its expectations from the panels' own sizes.
    for (const auto& [component, position] : placed) {
        EXPECT_EQ(component->getPosition(), position) << component->getSize().getX();
    }
    expectPlacedFor(Vector(1280, 1024));

    // Only the root's size changes here, not the display mode; the menus must take the size over
    // and place their panels anew.
    root->setSize(Vector(1100, 800));
    EXPECT_EQ(menus().getSize(), Vector(1100, 800));
    expectPlacedFor(Vector(1100, 800));
}

TEST_F(MenuScreenTest, FitsTheBackdropToANewDisplayModeOnlyWhileShown) {
    showMenus();
    const nuvra::scene::PerspectiveCamera& camera = Singleton<scene::MenuScene>::getInstance().getCamera();
    // The camera's right edge is half the aspect ratio, here 0.5 * 1280 / 1024 = 0.625.
    EXPECT_FLOAT_EQ(camera.getRight(), 0.5f * 1280 / 1024);
    // As the switch between window and full screen does it.
    auto changeMode = [this](const char* mode) {
        root->setShown(false, true);
        display().setMode(std::string(mode));
        // The size is set while the root is hidden, so the root already has the new one when it is
        // shown again.
        root->setSize(display().getResolution());
        root->setShown(true, true);
    };
    changeMode("1000x500x0");
    // 0.5 * 1000 / 500 = 1.
    EXPECT_FLOAT_EQ(camera.getRight(), 1.0f);
    // While a game is shown the backdrop is left alone.
    menus().setShown(false, true);
    changeMode("1100x800x0");
    // Fitting to 1100 x 800 would have given 0.6875, so the old 1 shows that the camera was not
    // touched.
    EXPECT_FLOAT_EQ(camera.getRight(), 1.0f);
}

TEST_F(MenuScreenTest, KeepsTheRulesTheMessageBoxAndTheWaitOverlayInFrontOfLaterPanels) {
    makeRoot();
    nuvra::gui::Panel later(Vector(0, 0), Vector(50, 50), "Later");
    menus().add(&later);
    const std::list<Component*>& children = ChildOrder::of(menus());
    // The last four children are the ones drawn last. The new panel was added after the other
    // three and still has to stand behind them.
    std::vector<Component*> front(std::prev(children.end(), 4), children.end());
    EXPECT_EQ(front, (std::vector<Component*>{&later, menus().getRulesPanel(), menus().getMessagePanel(),
                                              menus().getWaitContainer()}));
    // The menus hold a plain pointer to this local panel, so it must leave them before it goes out
    // of scope.
    menus().remove(&later);
}

TEST_F(MenuScreenTest, PlaysTheMenuMusicWhileShownAndWhileTheMusicIsAudible) {
    // The volume is set before the menus are shown, because at an audible volume showing them
    // could already queue the music.
    mixer().setVolume(0, "Music");
    showMenus();
    EXPECT_FALSE(mixer().isMusicPlaying());

    mixer().setVolume(0.5f, "Music");
    pass(17);
    EXPECT_EQ(queuedMusic(), (std::vector<std::string>{"mMenu in Music"}));
    // Once it has ended (here: stopped), the next pass queues it again.
    mixer().stopMusic();
    // Stopping is a request that the mixer carries out in its update. The assertion after it makes
    // sure that the next pass starts from silence, or the second check could be met by the old
    // music.
    mixer().update();
    ASSERT_FALSE(mixer().isMusicPlaying());
    pass(17);
    EXPECT_EQ(queuedMusic(), (std::vector<std::string>{"mMenu in Music"}));
}

TEST_F(MenuScreenTest, HidingStopsTheMusicAndClosesTheLobbyTheRulesAndTheWaitOverlay) {
    showMenus();
    pass(17);
    ASSERT_TRUE(mixer().isMusicPlaying());
    EXPECT_TRUE(menus().getBackdrop()->isAlwaysUpdated());
    std::vector<Component*> closed = {menus().getGameLobbyPanel(), menus().getRulesPanel(),
                                      menus().getWaitContainer()};
    VisibilityLog log;
    const std::vector<std::string> labels = {"lobby", "rules", "wait"};
    // The panels are shown without notification and before the log listens to them, so the log
    // holds only what the hiding of the menus causes.
    for (std::size_t i = 0; i < closed.size(); ++i) {
        closed[i]->setShown(true, false);
        log.listenTo(*closed[i], labels[i]);
    }
    menus().getInfoPanel()->setShown(true, false);
    log.listenTo(*menus().getInfoPanel(), "info");

    menus().setShown(false, true);
    // The panels close from the wait overlay in front back to the lobby. The log listens to the
    // info panel too, so the absence of "info" shows that it got no notice of hiding.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"wait:Hidden", "rules:Hidden", "lobby:Hidden"}));
    // The other panels keep their state for the menus' return.
    EXPECT_TRUE(menus().getInfoPanel()->isShown());
    EXPECT_FALSE(menus().getBackdrop()->isAlwaysUpdated());
    // This holds at once, because a requested stop already takes the music out of the list.
    // Whether the mixer is really silent is asked after one more pass, which also shows that
    // hidden menus queue nothing new.
    EXPECT_TRUE(queuedMusic().empty());
    pass(17);
    EXPECT_FALSE(mixer().isMusicPlaying());
}

TEST_F(MenuScreenTest, TheBackdropStandsStillWhileAGameIsShownAndGoesOnFromThereAfterwards) {
    showMenus();
    scene::MenuScene& backdrop = Singleton<scene::MenuScene>::getInstance();
    const scene::PlanetMesh& planet = backdrop.getPlanetView().getPlanetMesh();
    const scene::UniverseView& sky = backdrop.getUniverseView();
    // The planet must have turned and a lightning must exist before the menus are hidden, or
    // standing still would prove nothing and back() would have no element to read.
    EXPECT_GT(planet.getOffset(), 0);
    ASSERT_FALSE(sky.getLightnings().empty());

    // As a game takes the menus' place, once they have faded out.
    menus().setShown(false, true);
    // Ten passes go by before the values are read, and ten more must then leave every one of them
    // as it was.
    passes(10, 100);
    const float turned = planet.getOffset();
    const std::vector<float> smoke = backdrop.getLogoView().getOffsets();
    const unsigned int boltLeft = sky.getLightnings().back().remaining;
    const unsigned int nextBolt = sky.getLightningTimer();
    passes(10, 100);
    EXPECT_EQ(planet.getOffset(), turned);
    EXPECT_EQ(backdrop.getLogoView().getOffsets(), smoke);
    EXPECT_EQ(sky.getLightnings().back().remaining, boltLeft);
    EXPECT_EQ(sky.getLightningTimer(), nextBolt);

    // Back, they go on from there: by at most the two passes' time.
    menus().setShown(true, true);
    passes(2, 10);
    EXPECT_GT(planet.getOffset(), turned);
    // Two passes of 10 milliseconds turn the planet by at most 20 / 240000, about 0.00008. Had it
    // caught up on the ten hidden passes of 100 since the reading, it would have gained 1000 /
    // 240000, about 0.004, and failed. The 1e-6 allows for float rounding; the smoke is checked in
    // the same way with its own period of 22500.
    EXPECT_LE(planet.getOffset(), turned + 20.0f / 240000 + 1e-6f);
    EXPECT_GT(backdrop.getLogoView().getOffsets()[1], smoke[1]);
    EXPECT_LE(backdrop.getLogoView().getOffsets()[1], smoke[1] + 20.0f / 22500 + 1e-6f);
}

TEST_F(MenuScreenTest, ReturnsToTheGameBrowserOnlyWhileTheMasterServerConnectionIsUp) {
    makeRoot();
    EXPECT_EQ(menus().getReturnPanel(), menus().getMainMenuPanel());
    const std::uint16_t port = veltrane::test::findFreePort();
    veltrane::test::LoopbackListener master(port);
    nuvra::network::TCPClient& client = Singleton<nuvra::network::TCPClient>::getInstance();
    // The last argument is the number of the connection, the same 1 that isConnected() is asked
    // about below.
    client.connect("127.0.0.1", port, 1);
    std::unique_ptr<veltrane::test::FrameClient> peer = master.acceptFrames(std::chrono::seconds(20));
    ASSERT_NE(peer, nullptr);
    // Both waiting loops share this deadline. If the client never notices the connection or its
    // end, the loops run out after 20 seconds and the expectation behind them fails, instead of
    // the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!client.isConnected(1) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(menus().getReturnPanel(), menus().getGameBrowserPanel());

    peer->close();
    while (client.isConnected(1) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(menus().getReturnPanel(), menus().getMainMenuPanel());
}

TEST_F(MenuScreenTest, ShowsTheMainMenuAndTheVersionOnceTheCurtainHasLifted) {
    showMenus();
    draw();
    saveScreenshot("MenuScreen");
    const veltrane::test::ScreenImage frame = readPixels();
    // The main menu, 200 x 205, 30 below the middle, by its frame: the
    // backdrop lights its place as well.
    EXPECT_TRUE(veltrane::test::showsPanel(frame, 540, 440, 200, 205));
    long bright = 0;
    for (int y = 1009; y < 1019; ++y) {
        for (int x = 1075; x < 1275; ++x) {
            const veltrane::test::Pixel pixel = frame.at(x, y);
            // The smallest of the three channels decides, so white or grey text counts, while a
            // strongly coloured pixel such as (255, 40, 40) does not. A single bright pixel in the
            // label's strip is enough.
            bright += std::min({pixel.red, pixel.green, pixel.blue}) > 64 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 0L);
    // The message box and the wait overlay over the menus.
    menus().getMessagePanel()->show("Connection Error", "The master server cannot be reached.", nullptr);
    menus().getWaitContainer()->setText("Connecting...", true);
    menus().getWaitContainer()->setShown(true, true);
    // Gives the box and the overlay two seconds to fade in. Nothing is asserted about this second
    // picture; it is kept for looking at.
    passes(20, 100);
    draw();
    saveScreenshot("MenuScreenMessage");
}

}  // namespace
}  // namespace veltrane::client::gui::test
