/*
 * Checks how the client's world screen is built, where its parts land in the window, and which
 * buttons and keys open its panels. The build tests start from a bare client fixture and call
 * makeRoot() themselves, so state can be prepared before the screen exists. The layout tests begin
 * with a screen already shown over a generated world and compare positions before and after a
 * resize. World, screen and scene are singletons, reached through the short accessors below.
 * Bringing a panel to the front is queued, so the tests call root->dispatchMessages() before they
 * look at the order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/GUI.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldPanelFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::Component;
using shared::world::World;

World& layoutWorld() { return Singleton<World>::getInstance(); }
WorldScreen& layoutScreen() { return Singleton<WorldScreen>::getInstance(); }
scene::WorldScene& layoutScene() { return Singleton<scene::WorldScene>::getInstance(); }

// Where the root holds its dragged component against the pointer.
struct DraggedOffset : nuvra::gui::GUI {
    // The pointer to member is formed through the derived type, which may name what GUI keeps for
    // its subclasses, yet it still belongs to GUI and so applies to a plain root. No DraggedOffset
    // object is made.
    static Vector of(const nuvra::gui::GUI& root) { return root.*(&DraggedOffset::draggedOffset); }
};

// Copies the child list into a vector of const pointers, so that a test can compare the whole
// order with one ==. The first entry lies at the back and the last one in front.
std::vector<const Component*> childrenOf(const nuvra::gui::Container& container) {
    const std::list<Component*>& children = ChildOrder::of(container);
    return std::vector<const Component*>(children.begin(), children.end());
}

class WorldScreenBuildTest : public ClientGUIFixture {};

TEST_F(WorldScreenBuildTest, TheScreenBuiltAtStartIsHiddenFadedFrozenAndHoldsItsPartsInOrder) {
    // Its hide steps run once while it is built.
    layoutWorld().setTurn(7);
    // The build has to cope with a world that has no territories yet. The turn was set to 7 above
    // so that the 0 expected below can come from the hide steps alone and not from a fresh world.
    ASSERT_TRUE(layoutWorld().getTerritories().empty());
    makeRoot();
    WorldScreen& screen = layoutScreen();
    EXPECT_FALSE(screen.isShown());
    EXPECT_EQ(screen.getAlpha(), 0);
    EXPECT_FALSE(layoutScene().isActive());
    EXPECT_FALSE(Singleton<scene::MovementManager>::getInstance().isEnabled());
    EXPECT_EQ(layoutWorld().getTurn(), 0u);
    EXPECT_FALSE(screen.getTurnLabel()->isShown());
    EXPECT_FALSE(screen.getTimerLabel()->isShown());
    // The root holds the screens, the world's behind the others.
    EXPECT_EQ(ChildOrder::of(*root).front(), &screen);

    // The comparison covers membership and order together: a part that is missing, added or moved
    // fails it. The HUD has to stay in front of the scene and zoom delegates.
    EXPECT_EQ(childrenOf(screen),
              (std::vector<const Component*>{screen.getSceneDelegate(), screen.getZoomDelegate(),
                                             screen.getHUD(), screen.getScrollDelegate()}));
    EXPECT_FALSE(screen.getHUD()->propagatesBringToFront());
    EXPECT_TRUE(screen.getZoomDelegate()->isAlwaysUpdated());
    EXPECT_TRUE(screen.getScrollDelegate()->isAlwaysUpdated());
    // The flag tells whether the panel is shown after the build. The order of the rows counts too:
    // the loop below appends them to hudParts, which is then compared with the HUD's children from
    // back to front.
    const std::vector<std::pair<const nuvra::gui::Panel*, bool>> panels = {
        {screen.getAlliancesPanel(), false},    {screen.getChatPanel(), true},
        {screen.getEventsPanel(), true},        {screen.getCasualtiesPanel(), false},
        {screen.getMapPanel(), true},           {screen.getOperationsPanel(), true},
        {screen.getPlayersPanel(), true},       {screen.getMenuPanel(), false},
        {screen.getSettingsPanel(), false},     {screen.getConfirmationPanel(), false},
        {screen.getIntroductionPanel(), false}, {screen.getStatisticsPanel(), false},
        {screen.getTipPanel(), false}};
    std::vector<const Component*> hudParts = {screen.getTopGlow(), screen.getBottomGlow(),
                                              screen.getTurnLabel(), screen.getTimerLabel(),
                                              screen.getButtonBar()};
    for (const auto& [panel, shown] : panels) {
        hudParts.push_back(panel);
        EXPECT_EQ(panel->isShown(), shown) << words(panel->getTitle());
    }
    // Its tab view brings the settings panel to the front once the root dispatches.
    std::vector<const Component*> hudChildren = childrenOf(*screen.getHUD());
    // The settings panel is out of its table position, so it is checked on its own as the last
    // child and then taken out of both lists. The assertion has to come first, since pop_back()
    // would otherwise drop some other panel and blur the comparison.
    ASSERT_EQ(hudChildren.back(), screen.getSettingsPanel());
    hudChildren.pop_back();
    hudParts.erase(std::find(hudParts.begin(), hudParts.end(), screen.getSettingsPanel()));
    EXPECT_EQ(hudChildren, hudParts);

    // As with the panels, the row order is the expected child order of the button bar. The second
    // entry is a key of the language table, not the caption itself, so the check follows the
    // language in use.
    const std::vector<std::pair<const nuvra::gui::Button*, std::string>> buttons = {
        {screen.getMenuButton(), "lMenu"},       {screen.getIntroductionButton(), "lIntroduction"},
        {screen.getEndTurnButton(), "lEndTurn"}, {screen.getAlliancesButton(), "lAlliances"},
        {screen.getChatButton(), "lChat"},       {screen.getEventsButton(), "lEvents"},
        {screen.getMapButton(), "lMap"},         {screen.getOperationsButton(), "lOperations"},
        {screen.getPlayersButton(), "lPlayers"}, {screen.getStatisticsButton(), "lStatistics"}};
    std::vector<const Component*> barParts;
    for (const auto& [button, captionKey] : buttons) {
        barParts.push_back(button);
        EXPECT_EQ(words(button->getCaption()), languageWords(captionKey));
        EXPECT_EQ(button->getSize(), Component::DEFAULT_SIZE) << captionKey;
    }
    EXPECT_EQ(childrenOf(*screen.getButtonBar()), barParts);

    nuvra::gui::Image& icon = *screen.getMovementIcon();
    // The icon hangs on the root as its dragged component and has no parent. The offset of 16, 16
    // is half of its 32 by 32 size, which puts the pointer at its centre.
    EXPECT_EQ(root->getDraggedComponent(), &icon);
    EXPECT_EQ(DraggedOffset::of(*root), Vector(16, 16));
    EXPECT_FALSE(icon.isShown());
    EXPECT_EQ(icon.getColor(), nuvra::core::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(icon.getSize(), Vector(32, 32));
    EXPECT_EQ(icon.getParent(), nullptr);
}

TEST_F(WorldScreenBuildTest, TheTurnLabelNamesTheFirstTurnAndTheGamesNumberOfTurns) {
    makeRoot();
    // The expected texts below are spelled out in English, so the pattern is pinned first. A
    // changed translation then fails here and not in the cases.
    ASSERT_EQ(languageText("lTurnNumber"), "Turn %1%");
    // 5 stands for no limit.
    const std::vector<std::pair<unsigned int, std::string>> cases = {
        {5, "Turn 1"}, {0, "Turn 1 / 10"}, {4, "Turn 1 / 30"}};
    // The label's text is read straight after construction, so the limit has to be set before a
    // new screen is built for the case. Setting 0 gives 10 turns and setting 4 gives 10 + 5 * 4 =
    // 30.
    for (const auto& [maxTurns, shown] : cases) {
        layoutWorld().setMaxTurns(maxTurns);
        WorldScreen screen;
        EXPECT_EQ(words(screen.getTurnLabel()->getText()), shown) << maxTurns;
    }

    // Removed after the cases, which need the entry. Building a screen must then fail with the
    // missing key in the message, and log the error once.
    Singleton<nuvra::core::StringManager>::getInstance().remove("lTurnNumber");
    EXPECT_NE(failureOf([] { WorldScreen screen; }).find("\"lTurnNumber\" does not exist."),
              std::string::npos);
    EXPECT_EQ(countLogLines(": Error: \"lTurnNumber\" does not exist."), 1);
}

TEST_F(WorldScreenBuildTest, DestroyingAScreenLeavesTheScenesManagersAliveAndUsable) {
    makeRoot();
    { WorldScreen screen; }
    // A screen left connected would hear these after it was freed.
    scene::SelectionManager& selection = Singleton<scene::SelectionManager>::getInstance();
    // These calls make the managers notify whoever is still connected. The local screen is gone by
    // now, while the singleton screen built by makeRoot() still has to react.
    selection.setSelectedActor(nullptr);
    selection.setHoveredTerritory(nullptr);
    Singleton<scene::MovementManager>::getInstance().reset();
    Singleton<scene::ScrollManager>::getInstance().clampCamera();
    root->setSize(Vector(1000, 800));
    passes(3, 100);
    EXPECT_EQ(layoutScreen().getSize(), Vector(1000, 800));
    // The surviving screen was laid out again for the new width: 1000 - 125 = 875, the same
    // distance from the right edge as in the other window sizes.
    EXPECT_EQ(layoutScreen().getEndTurnButton()->getPosition(), Vector(875, 5));
}

// The laid-out screen over the generated world, shown in front.
class WorldScreenLayoutTest : public WorldPanelFixture {
protected:
    // A component and the position expected for it. The component is borrowed from the screen, so
    // a Place must not outlive it.
    struct Place {
        const Component* component;
        Vector position;
    };

    static void expectPlaces(const std::vector<Place>& places) {
        for (const Place& place : places) {
            EXPECT_EQ(place.component->getPosition(), place.position)
                << "at " << place.position.getX() << ", " << place.position.getY();
        }
    }
    // The seven buttons along the bottom edge, from left to right in steps of 125. The row spans 7
    // * 125 - 5 = 870 and is centred: (1280 - 870) / 2 = 205 in the first window and (1152 - 870)
    // / 2 = 141 in the smaller one. Its y is the window's height less 25, so 999 and 839.
    static std::vector<Place> bottomRow(float left, float y) {
        WorldScreen& screen = layoutScreen();
        std::vector<Place> row;
        for (const Component* button :
             {screen.getAlliancesButton(), screen.getChatButton(), screen.getEventsButton(),
              screen.getMapButton(), screen.getOperationsButton(), screen.getPlayersButton(),
              screen.getStatisticsButton()}) {
            row.push_back({button, Vector(left, y)});
            left += 125;
        }
        return row;
    }
};

TEST_F(WorldScreenLayoutTest, PlacesEverythingForTheWindowAndAgainForANewSize) {
    WorldScreen& screen = layoutScreen();
    ASSERT_EQ(screen.getSize(), Vector(1280, 1024));
    EXPECT_EQ(screen.getHUD()->getSize(), Vector(1280, 1024));
    EXPECT_EQ(screen.getButtonBar()->getSize(), Vector(1280, 1024));
    EXPECT_EQ(screen.getTopGlow()->getPosition(), Vector(0, 0));
    EXPECT_EQ(screen.getTopGlow()->getSize(), Vector(1280, 64));
    EXPECT_EQ(screen.getBottomGlow()->getSize(), Vector(1280, 64));
    // Parts at the right or bottom edge keep a fixed distance to it, as the map panel does with
    // 1280 - 225 = 1055 and 1024 - 255 = 769. The alliances, menu and statistics panels are
    // centred.
    std::vector<Place> places = {
        {screen.getBottomGlow(), Vector(0, 960)},         {screen.getTurnLabel(), Vector(580, 5)},
        {screen.getTimerLabel(), Vector(1030, 5)},        {screen.getMenuButton(), Vector(5, 5)},
        {screen.getIntroductionButton(), Vector(130, 5)}, {screen.getEndTurnButton(), Vector(1155, 5)},
        {screen.getChatPanel(), Vector(5, 769)},          {screen.getOperationsPanel(), Vector(5, 45)},
        {screen.getEventsPanel(), Vector(1055, 519)},     {screen.getCasualtiesPanel(), Vector(934, 519)},
        {screen.getMapPanel(), Vector(1055, 769)},        {screen.getPlayersPanel(), Vector(1055, 45)},
        {screen.getTipPanel(), Vector(5, 519)},           {screen.getAlliancesPanel(), Vector(383, 341)},
        {screen.getMenuPanel(), Vector(540, 425)},        {screen.getStatisticsPanel(), Vector(369, 295)}};
    const std::vector<Place> row = bottomRow(205, 999);
    places.insert(places.end(), row.begin(), row.end());
    expectPlaces(places);
    screen.getTurnLabel()->setShown(true, true);
    passes(5, 100);
    draw();
    saveScreenshot("WorldScreenLayout");

    // Far off the world: the layout for the new size brings the camera back.
    nuvra::scene::PerspectiveCamera& camera = *layoutScene().getCamera();
    camera.setPosition(camera.getPosition() + Vector(100000, -100000, 0));
    const Vector farOff = camera.getPosition();
    display().setMode(std::string("1152x864x0"));
    // The new display mode is passed on to the root by hand, and this call lays out the screen.
    // The camera is read right after it, before the test clamps anything itself.
    root->setSize(display().getResolution());
    EXPECT_EQ(screen.getSize(), Vector(1152, 864));
    const Vector clamped = camera.getPosition();
    EXPECT_GT((farOff - clamped).length(), 1000);
    // A second clamp must hardly move the camera, which shows that the layout had already put it
    // inside the bounds and not merely somewhere nearer.
    Singleton<scene::ScrollManager>::getInstance().clampCamera();
    EXPECT_LT((camera.getPosition() - clamped).length(), 0.01f);
    // The edge distances hold for the new size: 1152 - 225 = 927 and 864 - 255 = 609 for the map
    // panel. A centred panel moves by half the change, so the alliances panel goes from 383 to 383
    // - 64 = 319 and from 341 to 341 - 80 = 261.
    places = {
        {screen.getEndTurnButton(), Vector(1027, 5)},    {screen.getMapPanel(), Vector(927, 609)},
        {screen.getEventsPanel(), Vector(927, 359)},     {screen.getCasualtiesPanel(), Vector(806, 359)},
        {screen.getTipPanel(), Vector(5, 359)},          {screen.getAlliancesPanel(), Vector(319, 261)},
        {screen.getStatisticsPanel(), Vector(305, 215)}, {screen.getBottomGlow(), Vector(0, 800)}};
    const std::vector<Place> smallerRow = bottomRow(141, 839);
    places.insert(places.end(), smallerRow.begin(), smallerRow.end());
    expectPlaces(places);
    EXPECT_EQ(screen.getBottomGlow()->getSize(), Vector(1152, 64));
}

TEST_F(WorldScreenLayoutTest, TheBarsButtonsAndShortcutsOpenAndCloseTheirPanels) {
    WorldScreen& screen = layoutScreen();
    nuvra::gui::Container& hud = *screen.getHUD();
    // The last child of the HUD is the one in front.
    auto inFront = [&hud](const Component* panel) { return ChildOrder::of(hud).back() == panel; };
    const std::vector<std::pair<SDLKey, nuvra::gui::Panel*>> shortcuts = {
        {SDLK_ESCAPE, screen.getMenuPanel()},
        {SDLK_l, screen.getAlliancesPanel()},
        {SDLK_i, screen.getStatisticsPanel()}};
    // The three panels start hidden, so the first press opens and the second closes. The dispatch
    // in between delivers the queued move to the front.
    for (const auto& [key, panel] : shortcuts) {
        pressKey(key);
        root->dispatchMessages();
        EXPECT_TRUE(panel->isShown()) << key;
        EXPECT_TRUE(inFront(panel)) << key;
        pressKey(key);
        root->dispatchMessages();
        EXPECT_FALSE(panel->isShown()) << key;
    }
    ChatPanel& chat = *screen.getChatPanel();
    ASSERT_FALSE(chat.isBackgroundShown());
    // The chat differs from the other panels: its key switches the background while the panel
    // itself stays shown. Hiding the background takes effect without a dispatch.
    pressKey(SDLK_BACKQUOTE);
    root->dispatchMessages();
    EXPECT_TRUE(chat.isBackgroundShown());
    EXPECT_TRUE(chat.isShown());
    EXPECT_TRUE(inFront(&chat));
    pressKey(SDLK_BACKQUOTE);
    EXPECT_FALSE(chat.isBackgroundShown());
    EXPECT_TRUE(chat.isShown());
    HeardMessages endTurn;
    screen.getEndTurnButton()->connect(&endTurn);
    pressKey(SDLK_SPACE);
    // The space bar must act as a full press of the button, with the same messages in the same
    // order.
    EXPECT_EQ(endTurn.take(), (std::vector<std::string>{"Pressed", "Clicked", "Released"}));

    const std::vector<std::pair<nuvra::gui::Button*, nuvra::gui::Panel*>> toggles = {
        {screen.getMenuButton(), screen.getMenuPanel()},
        {screen.getIntroductionButton(), screen.getIntroductionPanel()},
        {screen.getAlliancesButton(), screen.getAlliancesPanel()},
        {screen.getEventsButton(), screen.getEventsPanel()},
        {screen.getMapButton(), screen.getMapPanel()},
        {screen.getOperationsButton(), screen.getOperationsPanel()},
        {screen.getPlayersButton(), screen.getPlayersPanel()},
        {screen.getStatisticsButton(), screen.getStatisticsPanel()}};
    for (const auto& [button, panel] : toggles) {
        const std::string name = words(button->getCaption());
        const bool shownBefore = panel->isShown();
        // Some of these panels start open and others closed, so the expected states are derived
        // from the current one. Two clicks bring the panel back to where it began, whichever state
        // that was.
        for (bool shown : {!shownBefore, shownBefore}) {
            click(*button);
            root->dispatchMessages();
            EXPECT_EQ(panel->isShown(), shown) << name;
            if (shown) {
                EXPECT_TRUE(inFront(panel)) << name;
            }
        }
    }
    click(*screen.getChatButton());
    root->dispatchMessages();
    EXPECT_TRUE(chat.isBackgroundShown());
    EXPECT_TRUE(inFront(&chat));
    click(*screen.getChatButton());
    EXPECT_FALSE(chat.isBackgroundShown());

    // While the chat's box is edited the keys type, and no button hears them.
    std::vector<nuvra::gui::Panel*> panels;
    // The panels' states before typing, index by index with panels, to show afterwards that no
    // shortcut got through.
    std::vector<bool> shownStates;
    for (const auto& [button, panel] : toggles) {
        panels.push_back(panel);
        shownStates.push_back(panel->isShown());
    }
    HeardMessages bar;
    for (Component* button : ChildOrder::of(*screen.getButtonBar())) {
        button->connect(&bar);
    }
    pressKey(SDLK_RETURN);
    ASSERT_TRUE(chat.getInputBox()->isEditing());
    // The text holds the characters of shortcuts tested above: space, l, i and the backquote. The
    // dispatch that follows gives a wrongly triggered shortcut the chance to show its effect
    // before the checks.
    typeText(" lic`1");
    root->dispatchMessages();
    EXPECT_EQ(chat.getInputBox()->getText(), " lic`1");
    EXPECT_FALSE(chat.isBackgroundShown());
    for (std::size_t index = 0; index < panels.size(); ++index) {
        EXPECT_EQ(panels[index]->isShown(), shownStates[index]) << words(panels[index]->getTitle());
    }
    // Other messages from the buttons are tolerated. Only a click would mean that a key had
    // reached one.
    for (const std::string& name : bar.take()) {
        EXPECT_NE(name, "Clicked");
    }
}

}  // namespace
}  // namespace veltrane::client::gui::test
