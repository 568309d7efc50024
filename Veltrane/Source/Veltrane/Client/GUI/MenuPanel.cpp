/*
 * Builds the in-game menu out of four buttons and answers two of them itself. Showing the menu
 * switches the keyboard scrolling of the view off and hiding it switches it on again; a click on
 * continue or settings hides the menu. Surrender and leave get their place and shortcut here,
 * while the reaction to them lies with other listeners.
 */
#include "Veltrane/Client/GUI/MenuPanel.h"

#include <SDL.h>

#include <initializer_list>
#include <string>

#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/ScrollManager.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

const Vector GAME_MENU_SIZE(200, 175);
const Vector GAME_MENU_BUTTON_SIZE(160, 20);

// Top to bottom: continue, settings, surrender, leave, 30 apart.
std::unique_ptr<nuvra::gui::Button> makeGameMenuButton(unsigned int place, const std::string& captionKey,
                                                       std::initializer_list<SDLKey> keys) {
    // Place 0 starts at y 45 and place 3 at 135; with its height of 20 the lowest button ends at
    // 155, which leaves 20 of the panel's 175 below it, as much as on either side of the 160 wide
    // buttons.
    auto button = std::make_unique<nuvra::gui::Button>(Vector(20, 45 + 30 * static_cast<float>(place)),
                                                       nuvra::video::Text(languageText(captionKey)),
                                                       GAME_MENU_BUTTON_SIZE);
    for (SDLKey key : keys) {
        button->addShortcut(key);
    }
    return button;
}

}  // namespace

MenuPanel::MenuPanel() : Panel(Vector(0, 0), GAME_MENU_SIZE, languageText("lMenu")) {
    continueButton = makeGameMenuButton(0, "lContinue", {SDLK_RETURN, SDLK_KP_ENTER, SDLK_c});
    leaveButton = makeGameMenuButton(3, "lLeave", {SDLK_l});
    settingsButton = makeGameMenuButton(1, "lSettings", {SDLK_s});
    surrenderButton = makeGameMenuButton(2, "lSurrender", {SDLK_u});
    for (nuvra::gui::Button* button :
         {continueButton.get(), leaveButton.get(), settingsButton.get(), surrenderButton.get()}) {
        add(button);
    }
    // Clicks on these two reach receive through this connection; none is made here for surrender
    // and leave.
    continueButton->connect(this);
    settingsButton->connect(this);
}

MenuPanel::~MenuPanel() {
    continueButton.reset();
    leaveButton.reset();
    settingsButton.reset();
    surrenderButton.reset();
}

void MenuPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.getSender() == this && (message.is("Shown") || message.is("Hidden"))) {
        // The world screen's scrolling sees the keys first: while the menu is
        // open its letters, S among them, are the menu's.
        nuvra::core::Singleton<scene::ScrollManager>::getInstance().setKeyboardScrollingEnabled(
            message.is("Hidden"));
        return;
    }
    if (!message.is("Clicked")) {
        return;
    }
    if (message.getSender() == continueButton.get()) {
        setShown(false, true);
    } else if (message.getSender() == settingsButton.get()) {
        setShown(false, true);
        SettingsPanel& settings = *nuvra::core::Singleton<WorldScreen>::getInstance().getSettingsPanel();
        settings.bringToFront();
        settings.setShown(true, true);
    }
}

}  // namespace veltrane::client::gui
