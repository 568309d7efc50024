#pragma once

#include <memory>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class TextField;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The game's credits, opened from the main menu: a centred, scrolling text
// of role headings, each with the credited line under it, and an OK button
// (also O, Return and keypad Enter) that goes back to the main menu. The text
// is made once; the scroll position stays across closing and reopening.
class CreditsPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 330;
    static constexpr float HEIGHT = 280;

    // Hidden and transparent until the main menu shows it.
    CreditsPanel();
    ~CreditsPanel() override;

    // OK hides the panel and shows the main menu, both with notification;
    // the communicator stays as it is.
    void receive(const nuvra::core::Message& message) override;

    // The panel that OK shows; the menu screen gives it the main menu.
    void setMainMenuPanel(nuvra::gui::Component* panel) { mainMenuPanel = panel; }

    nuvra::gui::Button* getOKButton() const { return okButton.get(); }
    nuvra::gui::TextField* getTextField() const { return textField.get(); }

private:
    void addCredits();

    std::unique_ptr<nuvra::gui::Button> okButton;
    std::unique_ptr<nuvra::gui::TextField> textField;
    nuvra::gui::Component* mainMenuPanel = nullptr;
};

}  // namespace veltrane::client::gui
