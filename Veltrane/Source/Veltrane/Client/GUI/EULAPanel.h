#pragma once

#include <memory>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class TextField;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The end-user agreement between the log-in panel's Register button and the
// registration: OK (O, Return, keypad Enter) goes on to the registration,
// Cancel (C, Escape) back to the log-in. Nothing remembers an acceptance, so
// every registration shows it again; OK needs no scrolling first. While it
// is shown nothing polls the network: the master server's messages wait in
// the transport's queue.
class EULAPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 355;
    static constexpr float HEIGHT = 280;

    // Hidden and transparent until the log-in panel shows it.
    EULAPanel();
    ~EULAPanel() override;

    // Either button hides the panel, makes the panel it leads to the GUI's
    // communicator and then shows that panel.
    void receive(const nuvra::core::Message& message) override;

    // The panels the buttons lead to; the menu screen gives them.
    void setRegisterAccountPanel(nuvra::gui::Component* panel) { registerAccountPanel = panel; }
    void setLoginPanel(nuvra::gui::Component* panel) { loginPanel = panel; }

    nuvra::gui::Button* getCancelButton() const { return cancelButton.get(); }
    nuvra::gui::Button* getOKButton() const { return okButton.get(); }
    nuvra::gui::TextField* getTextField() const { return textField.get(); }

private:
    void leaveFor(nuvra::gui::Component* next);

    std::unique_ptr<nuvra::gui::Button> cancelButton;
    std::unique_ptr<nuvra::gui::Button> okButton;
    std::unique_ptr<nuvra::gui::TextField> textField;
    nuvra::gui::Component* registerAccountPanel = nullptr;
    nuvra::gui::Component* loginPanel = nullptr;
};

}  // namespace veltrane::client::gui
