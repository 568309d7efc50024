/*
 * Builds the column of buttons and turns their clicks into a change of panel, quitting or the
 * start of a local server. A click on single player only sets the state; the following updates
 * start the server and wait for it, and from the connection on the game server's messages decide
 * what happens. The state is shared by the click, the updates and the messages, and hiding the
 * panel puts it back to IDLE. Errors go through the message box, which is given this panel to
 * return to.
 */
#include "Veltrane/Client/GUI/MainMenuPanel.h"

#include <SDL.h>

#include <initializer_list>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/JoinHandOver.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/OutdatedVersion.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/Version.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::core::Vector;
using shared::core::MessageType;

// The buttons stand in a column, 30 apart.
constexpr float BUTTON_X = 20;
// Row 0 starts at 45 and row 4 at 45 + 30 * 4 = 165, so the last button ends at 185, 20 above the
// panel's lower edge at 205.
constexpr float FIRST_BUTTON_Y = 45;
constexpr float BUTTON_SPACING = 30;
const Vector BUTTON_SIZE(160, 20);

// The row alone decides the place in the column, so the order in which the buttons are made or
// added does not matter for the layout. Each shortcut is a further key for the same button.
std::unique_ptr<nuvra::gui::Button> makeButton(unsigned int row, const std::string& textKey,
                                               std::initializer_list<SDLKey> shortcuts) {
    auto button = std::make_unique<nuvra::gui::Button>(
        Vector(BUTTON_X, FIRST_BUTTON_Y + BUTTON_SPACING * static_cast<float>(row)), languageText(textKey),
        BUTTON_SIZE);
    for (SDLKey key : shortcuts) {
        button->addShortcut(key);
    }
    return button;
}

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }

}  // namespace

// The members are initialised in the order the header declares them, not from top to bottom, which
// is why each call names its row.
MainMenuPanel::MainMenuPanel()
    : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lMainMenu")),
      creditsButton(makeButton(3, "lCredits", {SDLK_c})),
      multiplayerButton(makeButton(1, "lMultiplayer", {SDLK_m})),
      quitButton(makeButton(4, "lQuit", {SDLK_q, SDLK_ESCAPE})),
      settingsButton(makeButton(2, "lSettings", {SDLK_e})),
      singlePlayerButton(makeButton(0, "lSinglePlayer", {SDLK_s, SDLK_RETURN, SDLK_KP_ENTER})) {
    // The panel gets plain pointers; the unique_ptr members stay the owners. Connecting brings
    // each button's "Clicked" to receive.
    for (nuvra::gui::Button* button : {singlePlayerButton.get(), multiplayerButton.get(),
                                       settingsButton.get(), creditsButton.get(), quitButton.get()}) {
        button->connect(this);
        add(button);
    }
    setAlwaysUpdated(true);
    getGUI().setScreen(this);
}

// The buttons are destroyed while the panel they were added and connected to still exists.
MainMenuPanel::~MainMenuPanel() {
    creditsButton.reset();
    multiplayerButton.reset();
    quitButton.reset();
    settingsButton.reset();
    singlePlayerButton.reset();
}

void MainMenuPanel::update(unsigned int elapsedMilliseconds) {
    Panel::update(elapsedMilliseconds);
    switch (state) {
        case START_SERVER:
            // Called once for each click, because the state moves on in the same pass. The first
            // wait follows with the next update.
            serverStart.start("", "", true);
            state = WAIT_FOR_SERVER;
            break;
        case WAIT_FOR_SERVER:
            waitForServer(elapsedMilliseconds);
            break;
        case IDLE:
        case JOINING:
            break;
    }
}

// Only WAITING keeps the state, so the question is asked again at the next update; both other
// results end the polling.
void MainMenuPanel::waitForServer(unsigned int elapsedMilliseconds) {
    switch (serverStart.wait(elapsedMilliseconds)) {
        case LocalServerStart::CONNECTING:
            // Nothing is left to do here: the outcome arrives as a message of the game server and
            // is handled in communicateGameServer.
            state = IDLE;
            break;
        case LocalServerStart::FAILED:
            showError("lLocalError", "lInitializationFailed");
            state = IDLE;
            break;
        case LocalServerStart::WAITING:
            break;
    }
}

void MainMenuPanel::communicate() {
    communicateMasterServer();
    communicateGameServer();
}

void MainMenuPanel::communicateMasterServer() {
    // Type 0 stands for an empty queue and ends the loop. Messages of other types are taken out
    // and dropped.
    for (nuvra::network::NetworkMessage message = client().receiveMessage(MASTER_SERVER_CONNECTION);
         message.getType() != 0; message = client().receiveMessage(MASTER_SERVER_CONNECTION)) {
        if (message.getType() == MessageType::OutdatedVersion) {
            handleOutdatedVersion(this);
        }
    }
}

void MainMenuPanel::communicateGameServer() {
    // Taking a single message leaves whatever follows Connected in the queue for the lobby. An
    // empty queue gives type 0 and falls to the default.
    const nuvra::network::NetworkMessage message = client().receiveMessage(GAME_SERVER_CONNECTION);
    switch (message.getType()) {
        case MessageType::Connected:
            state = JOINING;
            // Single player has no server password.
            handOverToLobby(getGUI(), "", Singleton<StringManager>::getInstance().get("pName"));
            break;
        case MessageType::ConnectionLost:
            // The server is left running; the next start ends it.
            showError("lNetworkError", "lUnreachable");
            break;
        default:
            break;
    }
}

void MainMenuPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.is("Clicked")) {
        handleClick(message);
    } else if (message.getSender() != this) {
        // "Shown" and "Hidden" count only when they are the panel's own; a click was handled
        // before this test because its sender is a button.
        return;
    } else if (message.is("Shown")) {
        // Other panels make themselves or their successor the screen, so coming back has to claim
        // it again.
        getGUI().setScreen(this);
        // Asked at each showing, since the version can turn out to be outdated after the panel was
        // built.
        if (Singleton<shared::core::Version>::getInstance().isOutdated()) {
            multiplayerButton->setActive(false);
        }
    } else if (message.is("Hidden")) {
        // Hiding abandons a start under way.
        state = IDLE;
        singlePlayerButton->setActive(true);
    }
}

void MainMenuPanel::handleClick(const nuvra::core::Message& message) {
    const nuvra::core::Messenger* sender = message.getSender();
    if (sender == singlePlayerButton.get()) {
        // Stays inactive until "Hidden" turns it on again, so that a second click cannot begin
        // another start during the first.
        singlePlayerButton->setActive(false);
        WaitContainer& wait = *menus().getWaitContainer();
        wait.setText(languageText("lInitializingServer"), true);
        wait.setShown(true, true);
        // The click only asks for the start; update carries it out.
        state = START_SERVER;
    } else if (sender == multiplayerButton.get()) {
        moveTo(*menus().getLoginPanel());
        getGUI().setScreen(menus().getLoginPanel());
    } else if (sender == settingsButton.get()) {
        moveTo(*menus().getSettingsPanel());
        getGUI().setScreen(menus().getSettingsPanel());
    } else if (sender == creditsButton.get()) {
        moveTo(*menus().getCreditsPanel());
    } else if (sender == quitButton.get()) {
        getGUI().setQuitting(true);
    }
}

void MainMenuPanel::moveTo(nuvra::gui::Panel& panel) {
    setShown(false, true);
    panel.setShown(true, true);
}

// Hiding also leads to "Hidden" in receive, which makes the single player button usable for
// another try.
void MainMenuPanel::showError(const std::string& titleKey, const std::string& textKey) {
    setShown(false, true);
    menus().getMessagePanel()->show(languageText(titleKey), languageText(textKey), this);
}

}  // namespace veltrane::client::gui
