/*
 * Builds the menu panels, lays them out and ties the backdrop, the menu music and the overlays to
 * whether the screen is shown. The constructor creates the children, places them and leaves the
 * screen hidden; from there receive reacts to Shown and Hidden, and update keeps the music going.
 * The unique pointers own the children while the screen is given plain pointers, and several
 * panels are handed pointers to one another, so the order in which createPanels makes and links
 * them matters.
 */
#include "Veltrane/Client/GUI/MenuScreen.h"

#include <initializer_list>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/Scene/MenuScene.h"
#include "Veltrane/Shared/Core/Version.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

const Vector VERSION_SIZE(200, 10);
const nuvra::core::Color VERSION_COLOR(1, 1, 1, 0.5f);
// Middle row, right column.
constexpr unsigned int VERSION_ALIGNMENT = 5;

// Made and added hidden, and transparent, so that showing it fades it in.
template <class PanelType, class... Arguments>
std::unique_ptr<PanelType> addHidden(nuvra::gui::Container& screen, Arguments&&... arguments) {
    auto panel = std::make_unique<PanelType>(std::forward<Arguments>(arguments)...);
    // The screen gets a plain pointer and the caller the ownership, so the result has to be kept
    // for as long as the screen uses the panel.
    screen.add(panel.get());
    panel->setShown(false, true);
    panel->setAlpha(0);
    return panel;
}

nuvra::audio::Mixer& mixer() { return Singleton<nuvra::audio::Mixer>::getInstance(); }

}  // namespace

MenuScreen::MenuScreen() {
    // The panels come first because layout dereferences them, and so does receive when it handles
    // the Hidden that may follow once the screen is connected to itself.
    createPanels();
    layout();
    connect(this);
    setShown(false, true);
    setAlpha(0);
}

MenuScreen::~MenuScreen() { deletePanels(); }

void MenuScreen::createPanels() {
    backdrop = std::make_unique<nuvra::gui::Delegate>(&Singleton<scene::MenuScene>::getInstance());
    add(backdrop.get());
    versionLabel = std::make_unique<nuvra::gui::Label>(
        Vector(0, 0),
        languageText("lVersion") + " " + Singleton<shared::core::Version>::getInstance().getText(),
        VERSION_SIZE);
    add(versionLabel.get());
    versionLabel->setAlignment(VERSION_ALIGNMENT);
    versionLabel->setColor(VERSION_COLOR);
    // The one panel shown with the screen, fading in with it.
    mainMenuPanel = std::make_unique<MainMenuPanel>();
    add(mainMenuPanel.get());
    mainMenuPanel->setAlpha(0);
    gameLobbyPanel = addHidden<GameLobbyPanel>(*this);
    rulesPanel = addHidden<RulesPanel>(*this);
    // The rules panel is given a pointer to the lobby, so the lobby is made before it;
    // deletePanels destroys the rules panel first, so that the pointer does not outlive the lobby.
    rulesPanel->setLobbyPanel(gameLobbyPanel.get());
    rulesPanel->setKeptOnTop(true);
    infoPanel = addHidden<InfoPanel>(*this);
    profilePanel = addHidden<ProfilePanel>(*this);
    // Hidden and transparent from its own construction.
    gameBrowserPanel = std::make_unique<GameBrowserPanel>();
    add(gameBrowserPanel.get());
    settingsPanel = addHidden<SettingsPanel>(*this, mainMenuPanel.get(), true);
    creditsPanel = addHidden<CreditsPanel>(*this);
    eulaPanel = std::make_unique<EULAPanel>();
    add(eulaPanel.get());
    loginPanel = addHidden<LoginPanel>(*this);
    registerAccountPanel = addHidden<RegisterAccountPanel>(*this);
    manageAccountPanel = addHidden<ManageAccountPanel>(*this);
    messagePanel = addHidden<MessagePanel>(*this);
    messagePanel->setKeptOnTop(true);
    waitContainer = std::make_unique<WaitContainer>("");
    add(waitContainer.get());
    waitContainer->setShown(false, true);
    // Clicks go through it to the panels beneath.
    waitContainer->setEnabled(false);
    waitContainer->setKeptOnTop(true);
    // Where the panels lead to.
    creditsPanel->setMainMenuPanel(mainMenuPanel.get());
    eulaPanel->setRegisterAccountPanel(registerAccountPanel.get());
    eulaPanel->setLoginPanel(loginPanel.get());
    profilePanel->setGameBrowserPanel(gameBrowserPanel.get());
    profilePanel->setManageAccountPanel(manageAccountPanel.get());
}

void MenuScreen::deletePanels() {
    waitContainer.reset();
    messagePanel.reset();
    manageAccountPanel.reset();
    registerAccountPanel.reset();
    loginPanel.reset();
    eulaPanel.reset();
    creditsPanel.reset();
    gameBrowserPanel.reset();
    profilePanel.reset();
    infoPanel.reset();
    rulesPanel.reset();
    gameLobbyPanel.reset();
    mainMenuPanel.reset();
    settingsPanel.reset();
    versionLabel.reset();
    backdrop.reset();
}

void MenuScreen::update(unsigned int elapsedMilliseconds) {
    Screen::update(elapsedMilliseconds);
    // Hiding the screen stops the music in receive, and isShown keeps the next update from
    // starting it again. With the volume at 0 nothing is started; once it is raised, the next
    // update that finds silence starts the music.
    if (isShown() && !mixer().isMusicPlaying() && mixer().getVolume("Music") > 0) {
        mixer().playMusic("mMenu", "Music");
    }
}

void MenuScreen::layout() {
    using Components = std::initializer_list<nuvra::gui::Component*>;
    // On a screen of 1024 by 768 a label of 200 by 10 lands at (819, 753), which leaves GAP on the
    // right and at the bottom.
    versionLabel->setPosition(getSize() - versionLabel->getSize() - Vector(GAP, GAP));
    // The browser has to be centred before the info and profile panels are placed, as both take
    // their position from it.
    for (nuvra::gui::Component* panel :
         Components{mainMenuPanel.get(), gameLobbyPanel.get(), rulesPanel.get(), gameBrowserPanel.get()}) {
        centerPanel(*panel);
    }
    // Beside the game browser, top edges level.
    const Vector& browser = gameBrowserPanel->getPosition();
    infoPanel->setPosition(browser - Vector(infoPanel->getSize().getX() + GAP, 0));
    profilePanel->setPosition(browser + Vector(gameBrowserPanel->getSize().getX() + GAP, 0));
    for (nuvra::gui::Component* panel : Components{
             settingsPanel.get(), creditsPanel.get(), eulaPanel.get(), loginPanel.get(),
             registerAccountPanel.get(), manageAccountPanel.get(), messagePanel.get(), waitContainer.get()}) {
        centerPanel(*panel);
    }
}

void MenuScreen::centerPanel(nuvra::gui::Component& panel) {
    // Centring sets the starting point anew, so repeated layouts do not add up the shift.
    panel.center();
    panel.move(Vector(0, BELOW_CENTRE));
}

void MenuScreen::receive(const nuvra::core::Message& message) {
    Screen::receive(message);
    if (message.getSender() == this) {
        if (message.is("Hidden")) {
            backdrop->setAlwaysUpdated(false);
            waitContainer->setShown(false, true);
            rulesPanel->setShown(false, true);
            gameLobbyPanel->setShown(false, true);
            mixer().stopMusic();
        } else if (message.is("Shown")) {
            Singleton<Cursor>::getInstance().updateColor();
            backdrop->setAlwaysUpdated(true);
            fitBackdrop();
        }
    } else if (message.is("Shown") && message.getSender() == &getGUI() && isShown()) {
        // While the screen is hidden the change is skipped; its own Shown fits the backdrop when
        // it appears.
        fitBackdrop();
    }
}

nuvra::gui::Panel* MenuScreen::getReturnPanel() const {
    // The connection is asked on each call, so the answer can differ between two calls; the screen
    // keeps the ownership of the panel it returns.
    if (Singleton<nuvra::network::TCPClient>::getInstance().isConnected(MASTER_SERVER_CONNECTION)) {
        return gameBrowserPanel.get();
    }
    return mainMenuPanel.get();
}

void MenuScreen::fitBackdrop() {
    scene::MenuScene& scene = Singleton<scene::MenuScene>::getInstance();
    scene.updateProjection();
    scene.updateLight();
}

}  // namespace veltrane::client::gui
