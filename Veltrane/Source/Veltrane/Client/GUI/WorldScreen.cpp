/*
 * Assembles the screen of the running game and connects the player's input, the world scene and
 * the game server. The constructor builds the component tree, places it and hides it; the screen's
 * own "Shown" then loads the world and asks the server for its state, and its "Hidden" puts
 * everything back to rest. Clicks and the scene's messages arrive in receive, which acts at once,
 * as with orders and the end of a turn, or raises a request flag for a later pass. The world, the
 * scene's managers and the network client are singletons, so changes made to them here outlive the
 * screen.
 */
#include "Veltrane/Client/GUI/WorldScreen.h"

#include <boost/format.hpp>
#include <initializer_list>
#include <utility>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Input/Keyboard.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Client/Scene/ZoomManager.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::core::MessageType;
using shared::world::World;

// The icon is drawn at half opacity with its centre on the pointer.
const Vector MOVEMENT_ICON_SIZE(32, 32);
const nuvra::core::Color MOVEMENT_ICON_COLOR(1, 1, 1, 0.5f);
constexpr unsigned int MOVEMENT_ICON_FADE_TIME = 200;
// The glow bands along the top and the bottom edge.
constexpr float WORLD_SCREEN_GLOW_HEIGHT = 64;
// The world music: "mWorld0" to "mWorld11".
constexpr unsigned int WORLD_SCREEN_LAST_TRACK = 11;
// From this remaining time on the label shows 10 and turns red.
constexpr unsigned int WORLD_SCREEN_WARNING_TIME = 10499;
// The two actor types the client sends orders for. sendOrder picks the class of its cast by them,
// so they must agree with what getActorType returns.
constexpr unsigned int WORLD_SCREEN_UNIT_ACTOR = 0;
constexpr unsigned int WORLD_SCREEN_OPERATION_ACTOR = 1;

World& world() { return Singleton<World>::getInstance(); }
nuvra::core::StringManager& worldScreenSettings() {
    return Singleton<nuvra::core::StringManager>::getInstance();
}

// Switches the setting on or off.
void flipWorldScreenSetting(const std::string& key) {
    worldScreenSettings().set(key, !worldScreenSettings().getBool(key));
}
scene::WorldScene& worldScene() { return Singleton<scene::WorldScene>::getInstance(); }
nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

// The player's name and a blank, in his colour; the hint box's size and font.
nuvra::video::Text worldHintOwnerSegment(const shared::world::Player& owner) {
    return nuvra::video::Text(nuvra::video::Text::Segment(owner.getName(true) + " ", owner.getColor(false), 0,
                                                          nuvra::video::Text::NO_FONT));
}

}  // namespace

WorldScreen::WorldScreen() : turnTimer(1000) {
    createScene();
    // All parts must exist by now: layout reads the sizes of panels and buttons and dereferences
    // them unchecked.
    layout();
    // The screen listens to itself, which is how its own "Shown" and "Hidden" reach showScene and
    // hideScene. Connected later, it would miss the first hide below.
    connect(this);
    Singleton<scene::SelectionManager>::getInstance().connect(this);
    Singleton<scene::MovementManager>::getInstance().connect(this);
    // A component starts shown: this runs the hide steps once.
    setShown(false, true);
    setAlpha(0);
    setSceneActive(false);
}

WorldScreen::~WorldScreen() { destroyScene(); }

void WorldScreen::createScene() {
    // At the bottom: everything else is drawn over the world and asked for input first.
    sceneDelegate = std::make_unique<nuvra::gui::Delegate>(&worldScene());
    add(sceneDelegate.get());
    sceneDelegate->setEnabled(true);
    sceneDelegate->setShown(true, true);
    zoomDelegate = std::make_unique<nuvra::gui::Delegate>(&Singleton<scene::ZoomManager>::getInstance());
    add(zoomDelegate.get());
    zoomDelegate->setEnabled(true);
    // Set once and for good here, and for the scrolling below, whereas the world's own delegate is
    // updated this way only between showScene and hideScene.
    zoomDelegate->setAlwaysUpdated(true);
    // The place of this call fixes the layering: a child added later is drawn later and asked for
    // input earlier, so the display lies over the zoom and under the scrolling.
    createHUD();
    // In front of all: the scrolling sees input first.
    scrollDelegate = std::make_unique<nuvra::gui::Delegate>(&Singleton<scene::ScrollManager>::getInstance());
    add(scrollDelegate.get());
    scrollDelegate->setEnabled(true);
    scrollDelegate->setAlwaysUpdated(true);
    // In no container: the root moves it with the pointer and draws it last.
    movementIcon = std::make_unique<nuvra::gui::Image>(Vector(0, 0), MOVEMENT_ICON_SIZE, "tUnit0");
    movementIcon->setColor(MOVEMENT_ICON_COLOR);
    movementIcon->setShown(false, true);
    movementIcon->setFadeTime(MOVEMENT_ICON_FADE_TIME);
    // Hidden and fully transparent at the start, so that the first order fades the icon in instead
    // of popping it up.
    movementIcon->setAlpha(0);
    // Half of 32 by 32 makes the offset (16, 16), the icon's own middle.
    getGUI().setDraggedComponent(movementIcon.get(), MOVEMENT_ICON_SIZE / 2);
}

void WorldScreen::createHUD() {
    // The layout gives it the screen's size.
    hud = std::make_unique<nuvra::gui::Container>(Vector(0, 0), nuvra::gui::Component::DEFAULT_SIZE);
    add(hud.get());
    // A panel brought to the front stays behind the scrolling.
    hud->setPropagatesBringToFront(false);
    // Both glow bands start without a size; layout stretches them over the screen's width.
    topGlow = std::make_unique<nuvra::gui::Image>(Vector(0, 0), Vector(0, 0), "tGlow");
    hud->add(topGlow.get());
    // Decoration only, so it takes no input; the lower band and the two labels are disabled for
    // the same reason, as they lie over the world.
    topGlow->setEnabled(false);
    bottomGlow = std::make_unique<nuvra::gui::Image>(Vector(0, 0), Vector(0, 0), "tGlow");
    hud->add(bottomGlow.get());
    bottomGlow->setEnabled(false);
    // One texture serves both edges, turned upside down for the lower one.
    bottomGlow->setOrientation(nuvra::gui::Image::MIRRORED_TOP_TO_BOTTOM);
    // The language text is a format string. By default boost::format throws when the text does not
    // take exactly one argument, so every translation must keep one place for the turn.
    boost::format turn(languageText("lTurnNumber"));
    turnLabel = std::make_unique<nuvra::gui::Label>(
        Vector(0, 0), nuvra::video::Text((turn % getInitialTurnText()).str()),
        nuvra::gui::Component::DEFAULT_SIZE, nuvra::gui::Label::CENTRED);
    hud->add(turnLabel.get());
    turnLabel->setEnabled(false);
    turnLabel->setShown(false, true);
    timerLabel =
        std::make_unique<nuvra::gui::Label>(Vector(0, 0), nuvra::video::Text(languageText("lSeconds")),
                                            nuvra::gui::Component::DEFAULT_SIZE, nuvra::gui::Label::CENTRED);
    hud->add(timerLabel.get());
    timerLabel->setEnabled(false);
    timerLabel->setShown(false, true);
    createButtons();
    createPanels();
}

std::string WorldScreen::getInitialTurnText() {
    const unsigned int turns = world().getMaxTurnCount();
    // A maximum of 0 means no limit and leaves the bare number: 0 gives "1", while 20 gives "1 /
    // 20".
    return turns == 0 ? "1" : "1 / " + std::to_string(turns);
}

void WorldScreen::createButtons() {
    // The bar spans the whole display because its buttons stand along both the top and the bottom
    // edge. The size read here is provisional; layout sets the final one.
    buttonBar = std::make_unique<nuvra::gui::Container>(Vector(0, 0), hud->getSize());
    hud->add(buttonBar.get());
    menuButton = createButton("lMenu");
    menuButton->addShortcut(SDLK_ESCAPE);
    introductionButton = createButton("lIntroduction");
    endTurnButton = createButton("lEndTurn");
    endTurnButton->addShortcut(SDLK_SPACE);
    alliancesButton = createButton("lAlliances");
    alliancesButton->addShortcut(SDLK_l);
    chatButton = createButton("lChat");
    chatButton->addShortcut(SDLK_BACKQUOTE);
    eventsButton = createButton("lEvents");
    mapButton = createButton("lMap");
    operationsButton = createButton("lOperations");
    playersButton = createButton("lPlayers");
    statisticsButton = createButton("lStatistics");
    statisticsButton->addShortcut(SDLK_i);
}

std::unique_ptr<nuvra::gui::Button> WorldScreen::createButton(const std::string& captionKey) {
    auto button =
        std::make_unique<nuvra::gui::Button>(Vector(0, 0), nuvra::video::Text(languageText(captionKey)));
    // The bar receives a plain pointer while the returned unique_ptr owns the button, so the
    // caller has to keep it for as long as the button is in use. The bar itself must have been
    // created before.
    buttonBar->add(button.get());
    button->connect(this);
    return button;
}

// The chat, events, map, operations and players panels get no hide call here and keep the state
// their constructors leave them in; the others start closed until a button or an event opens them.
void WorldScreen::createPanels() {
    alliancesPanel = std::make_unique<AlliancesPanel>();
    hud->add(alliancesPanel.get());
    alliancesPanel->setShown(false, true);
    // Connected after the hide above, so that only later closings are heard: receive takes each as
    // a sign that the player's choices may have changed.
    alliancesPanel->connect(this);
    chatPanel = std::make_unique<ChatPanel>();
    hud->add(chatPanel.get());
    eventsPanel = std::make_unique<EventsPanel>();
    hud->add(eventsPanel.get());
    casualtiesPanel = std::make_unique<CasualtiesPanel>();
    hud->add(casualtiesPanel.get());
    casualtiesPanel->setShown(false, true);
    mapPanel = std::make_unique<MapPanel>();
    hud->add(mapPanel.get());
    operationsPanel = std::make_unique<OperationsPanel>();
    hud->add(operationsPanel.get());
    playersPanel = std::make_unique<PlayersPanel>();
    hud->add(playersPanel.get());
    menuPanel = std::make_unique<MenuPanel>();
    hud->add(menuPanel.get());
    menuPanel->setShown(false, true);
    // Surrendering and leaving need a confirmation and a request, which this screen handles, so it
    // listens to these two buttons of the menu itself.
    menuPanel->getSurrenderButton()->connect(this);
    menuPanel->getLeaveButton()->connect(this);
    // Closed, it brings the menu back.
    settingsPanel = std::make_unique<SettingsPanel>(menuPanel.get(), false);
    hud->add(settingsPanel.get());
    settingsPanel->setShown(false, true);
    // Created without words: askConfirmation fills in title and question before each showing.
    confirmationPanel = std::make_unique<ConfirmationPanel>("", "");
    hud->add(confirmationPanel.get());
    confirmationPanel->setShown(false, true);
    confirmationPanel->setListener(this);
    introductionPanel = std::make_unique<IntroductionPanel>();
    hud->add(introductionPanel.get());
    introductionPanel->setShown(false, true);
    statisticsPanel = std::make_unique<StatisticsPanel>();
    hud->add(statisticsPanel.get());
    statisticsPanel->setShown(false, true);
    tipPanel = std::make_unique<TipPanel>();
    hud->add(tipPanel.get());
    tipPanel->setShown(false, true);
}

// Going backwards lets each container outlive the children it was given as plain pointers.
void WorldScreen::destroyScene() {
    movementIcon.reset();
    scrollDelegate.reset();
    destroyHUD();
    zoomDelegate.reset();
    sceneDelegate.reset();
}

void WorldScreen::destroyHUD() {
    destroyPanels();
    destroyButtons();
    timerLabel.reset();
    turnLabel.reset();
    bottomGlow.reset();
    topGlow.reset();
    hud.reset();
}

void WorldScreen::destroyPanels() {
    tipPanel.reset();
    statisticsPanel.reset();
    introductionPanel.reset();
    confirmationPanel.reset();
    // Goes before the menu panel, whose pointer it was given when it was made.
    settingsPanel.reset();
    menuPanel.reset();
    playersPanel.reset();
    operationsPanel.reset();
    mapPanel.reset();
    casualtiesPanel.reset();
    eventsPanel.reset();
    chatPanel.reset();
    alliancesPanel.reset();
}

void WorldScreen::destroyButtons() {
    statisticsButton.reset();
    playersButton.reset();
    operationsButton.reset();
    mapButton.reset();
    eventsButton.reset();
    chatButton.reset();
    alliancesButton.reset();
    endTurnButton.reset();
    introductionButton.reset();
    menuButton.reset();
    buttonBar.reset();
}

// Every place is worked out from the present sizes of the screen and its parts, with nothing
// carried over from an earlier call, so it can run again after any change of size.
void WorldScreen::layout() {
    const float width = getSize().getX();
    const float height = getSize().getY();
    const float middle = width * 0.5f;
    hud->setSize(getSize());
    topGlow->setSize(Vector(width, WORLD_SCREEN_GLOW_HEIGHT));
    bottomGlow->setSize(Vector(width, WORLD_SCREEN_GLOW_HEIGHT));
    bottomGlow->setPosition(Vector(0, height - WORLD_SCREEN_GLOW_HEIGHT));
    turnLabel->setPosition(Vector(middle - 60, 5));
    timerLabel->setPosition(Vector(width - 250, 5));
    buttonBar->setSize(hud->getSize());
    menuButton->setPosition(Vector(5, 5));
    introductionButton->setPosition(Vector(menuButton->getSize().getX() + 10, 5));
    endTurnButton->setPosition(Vector(width - 125, 5));
    // A row of seven, 125 apart, centred 25 above the bottom edge.
    float left = middle - 435;
    for (nuvra::gui::Button* button :
         {alliancesButton.get(), chatButton.get(), eventsButton.get(), mapButton.get(),
          operationsButton.get(), playersButton.get(), statisticsButton.get()}) {
        // At a width of 1280 the middle is 640 and the buttons start at 205, 330, 455, 580, 705,
        // 830 and 955. The 435 is half of six steps of 125 plus a last button 120 wide.
        button->setPosition(Vector(left, height - 25));
        left += 125;
    }
    alliancesPanel->center();
    chatPanel->setPosition(Vector(5, height - chatPanel->getSize().getY() - 45));
    operationsPanel->setPosition(Vector(5, 45));
    const Vector& eventsSize = eventsPanel->getSize();
    // Stacked on the map with a gap of 5: at a height of 800, with a map 200 and an events panel
    // 150 high, it runs from 400 to 550 and the map starts at 555. It must be placed before the
    // casualties panel, which reads its position.
    eventsPanel->setPosition(
        Vector(width - eventsSize.getX() - 5, height - mapPanel->getSize().getY() - eventsSize.getY() - 50));
    // Left of the events, the top edges level.
    casualtiesPanel->setPosition(eventsPanel->getPosition() -
                                 Vector(casualtiesPanel->getSize().getX() + 5, 0));
    mapPanel->setPosition(
        Vector(width - mapPanel->getSize().getX() - 5, height - mapPanel->getSize().getY() - 45));
    mapPanel->refresh();
    playersPanel->setPosition(Vector(width - playersPanel->getSize().getX() - 5, 45));
    // The list's type is spelled out because the pointers belong to different panel classes, from
    // which no common element type could be deduced.
    for (nuvra::gui::Component* dialog : std::initializer_list<nuvra::gui::Component*>{
             menuPanel.get(), settingsPanel.get(), confirmationPanel.get(), introductionPanel.get(),
             statisticsPanel.get()}) {
        dialog->center();
    }
    // Above the chat.
    tipPanel->setPosition(Vector(5, height - chatPanel->getSize().getY() - tipPanel->getSize().getY() - 50));
    Singleton<scene::ScrollManager>::getInstance().clampCamera();
}

void WorldScreen::update(unsigned int elapsedMilliseconds) {
    Screen::update(elapsedMilliseconds);
    // The base update above runs for a hidden screen as well; the music and the timer are for a
    // shown one only.
    if (!isShown()) {
        return;
    }
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    // A new track whenever the last has ended, never the same twice in a row.
    if (!mixer.isMusicPlaying() && mixer.getVolume("Music") > 0) {
        const unsigned int track = nuvra::core::getDifferentRandomInteger("Music", WORLD_SCREEN_LAST_TRACK);
        mixer.playMusic("mWorld" + std::to_string(track), "Music");
    }
    // A hidden label, as showScene leaves it in a game without a time limit, means no time is
    // taken off the countdown here and no warning sounds.
    if (timerLabel->isShown()) {
        updateTimer(elapsedMilliseconds);
    }
}

void WorldScreen::updateTimer(unsigned int elapsedMilliseconds) {
    // Advanced first, since the text and the warning below both read the time that remains.
    turnTimer.update(elapsedMilliseconds);
    // Halves round up: 10500 ms left read 11.
    const unsigned int seconds = (turnTimer.getRemainingTime() + 500) / 1000;
    // Only a new second is written: the text is looked up and laid out anew each time.
    if (seconds != shownSeconds) {
        shownSeconds = seconds;
        timerLabel->setText(nuvra::video::Text(std::to_string(seconds) + " " + languageText("lSeconds")),
                            true);
    }
    // At 10499 ms the sum is 10999 and the label reads 10, so the number and the colour change in
    // the same pass. A stopped timer fails this test and goes to the white branch, whatever time
    // it has left.
    if (turnTimer.isActive() && turnTimer.getRemainingTime() <= WORLD_SCREEN_WARNING_TIME) {
        // Red from now on: the warning sounds once per countdown.
        if (timerLabel->getColor() == nuvra::core::Color::White) {
            timerLabel->setColor(nuvra::core::Color::Red);
            Singleton<nuvra::audio::Mixer>::getInstance().playSound("s10SecondsRemaining", "Announcer", false,
                                                                    "");
        }
    } else if (!(timerLabel->getColor() == nuvra::core::Color::White)) {
        // Reached when a new countdown starts above the limit or the timer stops. The colour is
        // the only memory of the warning, so going back to white also lets it sound again next
        // time.
        timerLabel->setColor(nuvra::core::Color::White);
    }
}

bool WorldScreen::handleInput() {
    const nuvra::input::Keyboard& keyboard = Singleton<nuvra::input::Keyboard>::getInstance();
    // Also while the chat is being typed: no text box takes function keys.
    if (keyboard.isPressed(SDLK_F1)) {
        flipWorldScreenSetting("gDetailedHints");
        // The key changed a setting without going through the settings panel, which therefore has
        // to read it again; F2 does the same.
        settingsPanel->refresh();
        updateOperationsHint();
        return true;
    }
    if (keyboard.isPressed(SDLK_F2)) {
        flipWorldScreenSetting("gAllianceColors");
        Singleton<Cursor>::getInstance().updateColor();
        settingsPanel->refresh();
        // The full refresh, because alliance colours concern the scene as well as the panels. It
        // also counts towards refreshCount.
        refresh();
        return true;
    }
    // R is a letter too, so unlike the function keys it is left to the chat box while a line is
    // being typed. It is not consumed here: the children still get their turn.
    if (keyboard.isPressed(SDLK_r) && !chatPanel->getInputBox()->isEditing()) {
        worldScene().getActorView()->replay(-1);
        worldScene().getExplosionView()->replay(-1);
    }
    // The result is kept instead of returned at once, so that the release below is checked even
    // when a child has consumed the input.
    const bool consumed = Container::handleInput();
    // A release that completed no order while the children had it ends the order.
    if (getGUI().getDraggedComponent() != nullptr &&
        Singleton<nuvra::input::Mouse>::getInstance().isReleased(SDL_BUTTON_LEFT)) {
        Singleton<scene::MovementManager>::getInstance().reset();
        hideMovementIcon();
    }
    return consumed;
}

shared::world::Player* WorldScreen::getLocalPlayer() { return world().getLocalPlayer(); }

int WorldScreen::getLocalPlayerID() { return world().getLocalPlayerID(); }

void WorldScreen::setLocalPlayerID(int id) { world().setLocalPlayerID(id); }

void WorldScreen::setSceneActive(bool active) {
    worldScene().setActive(active);
    Singleton<scene::MovementManager>::getInstance().setEnabled(active);
    if (!active) {
        // The selection holds plain pointers to an actor and a territory of the world. They are
        // dropped before a batch changes the world, so that none of them points at something
        // replaced.
        scene::SelectionManager& selection = Singleton<scene::SelectionManager>::getInstance();
        selection.setSelectedActor(nullptr);
        selection.setHoveredTerritory(nullptr);
        movementIcon->setShown(false, true);
    }
}

void WorldScreen::receive(const nuvra::core::Message& message) {
    Screen::receive(message);
    // Name and sender are tested together, since different senders use the same name: "Hidden"
    // comes from the screen itself and from the alliances panel, "Shown" from the screen and from
    // the root.
    const nuvra::core::Messenger* sender = message.getSender();
    const scene::MovementManager& movement = Singleton<scene::MovementManager>::getInstance();
    if (message.is("Clicked")) {
        handleClick(sender);
    } else if (message.is("Hidden") && sender == this) {
        hideScene();
    } else if (message.is("Hidden") && sender == alliancesPanel.get()) {
        // The next pass sends the player's cease-fire and shared-radar choices.
        alliancesChanged = alliancesChanged || getLocalPlayer() != nullptr;
    } else if (message.is("MovementCompleted") && sender == &movement) {
        sendOrder(movement.getActor());
        hideMovementIcon();
    } else if (message.is("MovementReset") && sender == &movement) {
        hideMovementIcon();
    } else if (message.is("MovementStarted") && sender == &movement) {
        showMovementIcon(movement.getActor()->getTypeName());
    } else if (message.is("Quit") && sender == &getGUI()) {
        leaveGame();
    } else if (message.is("Selected") && sender == &Singleton<scene::SelectionManager>::getInstance()) {
        updateHint();
    } else if (message.is("Shown") && sender == this) {
        showScene();
    } else if (message.is("Shown") && sender == &getGUI() && isShown()) {
        // A hidden screen can skip this, because showScene fits the scene itself when the world
        // comes up.
        fitScene();
    }
}

void WorldScreen::handleClick(const nuvra::core::Messenger* sender) {
    // A button listed here needs no branch of its own: a click opens its closed panel or closes
    // its open one. The chat and end-turn buttons do something else and are handled further down.
    const std::pair<const nuvra::gui::Button*, nuvra::gui::Panel*> toggles[] = {
        {menuButton.get(), menuPanel.get()},
        {introductionButton.get(), introductionPanel.get()},
        {alliancesButton.get(), alliancesPanel.get()},
        {eventsButton.get(), eventsPanel.get()},
        {mapButton.get(), mapPanel.get()},
        {operationsButton.get(), operationsPanel.get()},
        {playersButton.get(), playersPanel.get()},
        {statisticsButton.get(), statisticsPanel.get()}};
    for (const auto& [button, panel] : toggles) {
        if (sender == button) {
            panel->setShown(!panel->isShown(), true);
            if (panel->isShown()) {
                // Without this a newly opened panel could come up behind others that are already
                // open.
                panel->bringToFront();
            }
            return;
        }
    }
    // The chat stays: the button frames it or leaves its bare lines over the world.
    if (sender == chatButton.get()) {
        chatPanel->setBackgroundShown(!chatPanel->isBackgroundShown());
        if (chatPanel->isBackgroundShown()) {
            chatPanel->bringToFront();
        }
    } else if (sender == endTurnButton.get()) {
        client().sendMessage(MessageType::Ready, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
        // The server toggles readiness and ends the turn once all are ready:
        // a second Ready before its answer would end the next turn unseen.
        // The next update of the button, on the server's answer, restores it.
        endTurnButton->setActive(false);
    } else if (sender == menuPanel->getSurrenderButton()) {
        // The question is also asked while no local player is known; only one already defeated is
        // turned away. Nothing is decided yet, as confirm acts on the answer.
        const shared::world::Player* local = getLocalPlayer();
        if (local == nullptr || !local->isDefeated()) {
            askedQuestion = Question::SURRENDER;
            askConfirmation("lSurrender", "lSurrenderQuery");
        }
    } else if (sender == menuPanel->getLeaveButton()) {
        askedQuestion = Question::LEAVE;
        askConfirmation("lLeave", "lLeaveQuery");
    } else if (sender == confirmationPanel->getOkButton()) {
        confirm();
    } else if (sender == confirmationPanel->getCancelButton()) {
        // askedQuestion may keep its old value here: the dialog is opened through askConfirmation,
        // and both callers store a new question first.
        confirmationPanel->setShown(false, true);
        menuPanel->bringToFront();
        menuPanel->setShown(true, true);
    }
}

// The caller stores askedQuestion beforehand, because the answer is judged by it and not by the
// title. The dialog is filled before it is shown, so the previous question never flashes up.
void WorldScreen::askConfirmation(const std::string& titleKey, const std::string& questionKey) {
    menuPanel->setShown(false, true);
    confirmationPanel->setTitle(languageText(titleKey));
    confirmationPanel->setQuestion(nuvra::video::Text(languageText(questionKey)), true);
    confirmationPanel->bringToFront();
    confirmationPanel->setShown(true, true);
}

void WorldScreen::confirm() {
    if (askedQuestion == Question::SURRENDER) {
        // Before the first turn there is nothing to give up.
        surrenderRequested = surrenderRequested || world().getTurn() != 0;
    } else if (askedQuestion == Question::LEAVE) {
        leaveRequested = true;
    }
    // Cleared so that another click on OK without a new question requests nothing.
    askedQuestion = Question::NONE;
    confirmationPanel->setShown(false, true);
}

// Puts the hint together from up to three parts: the holder's name in his colour, the name of the
// thing, and with detailed hints a second line. Actor type "Unit0" reads the keys "lUnit0" and
// "lUnit0Hint"; a territory with settlement 0 and terrain 3 reads "lTerrain3" and "lTerrain3Hint".
void WorldScreen::updateHint() {
    const scene::SelectionManager& selection = Singleton<scene::SelectionManager>::getInstance();
    const shared::world::Actor* actor = selection.getSelectedActor();
    const shared::world::Territory* territory = selection.getHoveredTerritory();
    const bool detailed = Singleton<nuvra::core::StringManager>::getInstance().getBool("gDetailedHints");
    nuvra::video::Text hint;
    // While an order is being given, the territory is described even if an actor is selected,
    // since the pointer is then looking for a target.
    if (actor != nullptr && !Singleton<scene::MovementManager>::getInstance().isActive()) {
        const std::string key = "l" + actor->getTypeName();
        hint = worldHintOwnerSegment(*actor->getOwner());
        hint += nuvra::video::Text(languageText(key));
        if (detailed) {
            hint.addLine();
            hint += nuvra::video::Text(languageText(key + "Hint"));
        }
    } else if (territory != nullptr) {
        const unsigned int settlement = territory->getSettlement();
        // Only a settlement names its holder.
        const std::string key = settlement != 0 ? "lSettlement" + std::to_string(settlement)
                                                : "lTerrain" + std::to_string(territory->getTerrain());
        if (settlement != 0 && territory->getOwner() != nullptr) {
            hint = worldHintOwnerSegment(*territory->getOwner());
        }
        hint += nuvra::video::Text(languageText(key));
        hint += nuvra::video::Text(" " + territory->getPositionText());
        // The plain needs no explanation.
        if (detailed && (settlement != 0 || territory->getTerrain() != 1)) {
            hint.addLine();
            hint += nuvra::video::Text(languageText(key + "Hint"));
        }
    }
    // Set even when it is empty, so that the text of the last actor or territory does not linger.
    sceneDelegate->setHint(hint, true);
    sceneDelegate->hover();
}

void WorldScreen::leaveGame() {
    // With no connection there is nobody to tell and nothing to close.
    if (!client().isConnected(GAME_SERVER_CONNECTION)) {
        return;
    }
    // The server hears at once that the player has gone, and nothing is left half sent.
    client().sendMessage(MessageType::Disconnect, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    // Has to stand between the two calls: a message still waiting to be written could be lost with
    // the connection.
    client().flush();
    client().disconnect(GAME_SERVER_CONNECTION);
}

void WorldScreen::showScene() {
    Singleton<Cursor>::getInstance().updateColor();
    // Loaded before the delegate starts to update the scene and before fitScene draws its maps, as
    // both work on what is loaded here.
    worldScene().load();
    sceneDelegate->setAlwaysUpdated(true);
    scene::ScrollManager& scrolling = Singleton<scene::ScrollManager>::getInstance();
    scrolling.setScrollingEnabled(true);
    // The game opens on the middle of the world: a size of 40 by 30 gives the point (20, 15).
    scrolling.scrollTo(world().getWorldSize() / 2);
    // Setting 5 is a game without a time limit.
    timerLabel->setShown(world().getTurnTimeLimit() != 5, true);
    // An empty optional equals no number, so the first timer pass writes the label even if it
    // would show the very second at which the last game ended.
    shownSeconds.reset();
    // The game server answers with the state of the current turn.
    client().sendMessage(MessageType::WorldStateRequest, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    // The load took long: the loop starts a fresh pass rather than count it as a frame.
    getGUI().interruptPass();
    fitScene();
}

// The constructor's first hide runs this too, before any game was played, so each step must also
// work with no world loaded, no order in progress and no music playing.
void WorldScreen::hideScene() {
    // Between games the world stands before its first turn.
    world().setTurn(0);
    Singleton<scene::ScrollManager>::getInstance().setScrollingEnabled(false);
    Singleton<scene::MovementManager>::getInstance().reset();
    scene::SelectionManager& selection = Singleton<scene::SelectionManager>::getInstance();
    selection.setSelectedActor(nullptr);
    selection.setHoveredTerritory(nullptr);
    worldScene().clearExplosions();
    sceneDelegate->setAlwaysUpdated(false);
    turnTimer.stop();
    alliancesPanel->setShown(false, true);
    chatPanel->setBackgroundShown(false);
    nuvra::gui::TextBox& input = *chatPanel->getInputBox();
    // A line left half typed must not keep the chat box in editing once the screen is gone.
    if (input.isEditing()) {
        input.endEditing();
    }
    // The events, casualties, map, operations and players panels are not in this list: they stay
    // open or closed as they were and return that way with the next game.
    for (nuvra::gui::Component* dialog : std::initializer_list<nuvra::gui::Component*>{
             confirmationPanel.get(), introductionPanel.get(), menuPanel.get(), settingsPanel.get(),
             statisticsPanel.get()}) {
        dialog->setShown(false, true);
    }
    tipPanel->reset();
    hideMovementIcon();
    // The pointer may still rest on a part of this screen, which must not count as hovered after
    // it is hidden.
    getGUI().setHoveredComponent(nullptr);
    Singleton<nuvra::audio::Mixer>::getInstance().stopMusic();
}

void WorldScreen::showMovementIcon(const std::string& typeName) {
    movementIcon->setShown(true, true);
    // The type name selects the picture: "Unit0" gives the texture "tUnit0Icon".
    movementIcon->setTexture("t" + typeName + "Icon");
}

void WorldScreen::hideMovementIcon() { movementIcon->setShown(false, true); }

void WorldScreen::sendOrder(shared::world::Actor* actor) {
    // Orders of other players' actors stay on this machine.
    if (actor == nullptr || actor->getOwner() == nullptr || actor->getOwner() != world().getLocalPlayer()) {
        // An actor without an owner is refused explicitly: while no local player is known, its
        // null owner would otherwise equal the null local player and pass.
        return;
    }
    // static_cast checks nothing at run time, so the type number must be tested before each cast.
    // The serializer takes sets, hence the single actor in braces; an actor of any other type is
    // not sent.
    if (actor->getActorType() == WORLD_SCREEN_OPERATION_ACTOR) {
        sendOperationTargets({static_cast<shared::world::Operation*>(actor)});
    } else if (actor->getActorType() == WORLD_SCREEN_UNIT_ACTOR) {
        sendUnitTargets({static_cast<shared::world::Unit*>(actor)});
    }
}

// Ownership is checked in sendOrder and not here, so other callers must pass only the local
// player's own operations; the same holds for the units below.
void WorldScreen::sendOperationTargets(const std::unordered_set<shared::world::Operation*>& operations) {
    client().sendMessage(MessageType::OperationTargets,
                         world().getSerializer().serializeOperationTargets(operations),
                         GAME_SERVER_CONNECTION);
}

void WorldScreen::sendUnitTargets(const std::unordered_set<shared::world::Unit*>& units) {
    client().sendMessage(MessageType::UnitTargets, world().getSerializer().serializeUnitTargets(units),
                         GAME_SERVER_CONNECTION);
}

// Shared by showScene and the root's "Shown", so that the maps, the camera and the light are
// brought up to date together on both paths.
void WorldScreen::fitScene() {
    worldScene().renderMaps();
    worldScene().updateProjection();
    worldScene().updateLight();
}

void WorldScreen::refresh() {
    // The scene comes first, so that the replay below runs on views that already match the changed
    // world.
    worldScene().refresh();
    // The first refresh of a turn: the models play the turn's movements.
    if (refreshCount == 0) {
        worldScene().getActorView()->replay(-1);
    }
    refreshPanels();
    // Counted last, because refreshPanels also looks for a count of 0. Counting earlier would skip
    // the turn's check for tips.
    ++refreshCount;
}

void WorldScreen::refreshPanels() {
    updateEndTurnButton();
    updateSurrenderButton();
    alliancesPanel->refresh();
    chatPanel->updateRecipients();
    eventsPanel->refresh();
    introductionPanel->showOnFirstGame();
    mapPanel->refresh();
    operationsPanel->refresh();
    playersPanel->refresh();
    statisticsPanel->refresh();
    if (refreshCount == 0) {
        // Limited to the first refresh of a turn; later changes within the same turn do not check
        // the tips again.
        tipPanel->checkTips();
    }
}

void WorldScreen::updateEndTurnButton() {
    const shared::world::Player* local = getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    // With no human in the game the turn waits for the spectator alone.
    const bool canEnd = world().getTurn() != 0 && (world().getHumanPlayerCount() == 0 || !local->isReady());
    // In turn 0 this always reads "lTurnComplete". From turn 1 on, a game with two humans shows it
    // once the local player is ready, while one without humans keeps "lEndTurn" whatever his
    // readiness.
    endTurnButton->setCaption(languageText(canEnd ? "lEndTurn" : "lTurnComplete"));
    endTurnButton->setActive(canEnd);
}

void WorldScreen::updateSurrenderButton() {
    const shared::world::Player* local = getLocalPlayer();
    if (local != nullptr) {
        // The state changes only when this runs, so handleClick tests for defeat once more at the
        // click itself.
        menuPanel->getSurrenderButton()->setActive(!local->isSpectator() && !local->isDefeated());
    }
}

// Separate from refreshPanels so that F1, which changes nothing but the detail of hints, need not
// rebuild the whole panel.
void WorldScreen::updateOperationsHint() { operationsPanel->updateHint(); }

}  // namespace veltrane::client::gui
