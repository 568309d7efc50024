/*
 * Fills and opens the message box and, on OK, hands over to the component that was named when it
 * opened. Both ways of opening end in showAsIs, which stores that component, takes the root's
 * screen away and shows the box; receive closes the box and gives the root its next screen.
 */
#include "Veltrane/Client/GUI/MessagePanel.h"

#include <SDL.h>

#include <sstream>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/GUI/GUI.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

// The dialogs' content keeps this far from the panel's top-left corner and
// leaves as much again, plus the button row, at the bottom right.
const Vector CONTENT_POSITION(10, 35);
const Vector CONTENT_MARGIN(20, 75);
// The button's bottom-right corner lies 10 inside the panel's.
const Vector BUTTON_MARGIN(130, 30);

}  // namespace

MessagePanel::MessagePanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), "") {
    const Vector panelSize = getSize();
    // From (10, 35) the text covers 340 by 65 pixels, down to (350, 100); the button starts at
    // (230, 110), so the two do not overlap.
    textLabel = std::make_unique<nuvra::gui::Label>(CONTENT_POSITION, nuvra::video::Text(),
                                                    panelSize - CONTENT_MARGIN, 4);
    textLabel->setWordWrap(true);
    add(textLabel.get());
    okButton = std::make_unique<nuvra::gui::Button>(panelSize - BUTTON_MARGIN, languageText("lOK"));
    okButton->addShortcut(SDLK_RETURN);
    okButton->addShortcut(SDLK_KP_ENTER);
    okButton->connect(this);
    add(okButton.get());
}

MessagePanel::~MessagePanel() {
    okButton.reset();
    textLabel.reset();
}

void MessagePanel::show(const std::string& title, const std::string& text, nuvra::gui::Component* next) {
    showAsIs(markedUp(title), markedUp(text), next);
}

void MessagePanel::showAsIs(const nuvra::video::Text& titleText, const nuvra::video::Text& text,
                            nuvra::gui::Component* next) {
    title->setText(titleText, false);
    textLabel->setText(text, false);
    // Kept as a plain pointer and not owned, so the component has to live until OK is clicked;
    // opening the box again before that replaces it.
    nextComponent = next;
    center();
    getGUI().setScreen(nullptr);
    nuvra::core::Singleton<MenuScreen>::getInstance().getWaitContainer()->setShown(false, true);
    setShown(true, true);
    // Streaming the text gives the characters to search. The match is case-sensitive: "Error 5"
    // sounds the alarm, "error" does not.
    std::ostringstream characters;
    characters << titleText;
    if (characters.str().find("Error") != std::string::npos) {
        nuvra::core::Singleton<nuvra::audio::Mixer>::getInstance().playSound("sError", "Announcer", false,
                                                                             "");
    }
}

void MessagePanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (!message.is("Clicked") || message.getSender() != okButton.get()) {
        return;
    }
    setShown(false, true);
    // Without a next component the root's screen stays the null that showAsIs set.
    if (nextComponent != nullptr) {
        nextComponent->setShown(true, true);
        getGUI().setScreen(nextComponent);
    }
}

}  // namespace veltrane::client::gui
