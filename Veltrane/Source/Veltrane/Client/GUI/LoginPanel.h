#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class CheckBox;
class Form;
class TextBox;
}  // namespace nuvra::gui

namespace nuvra::network {
class NetworkMessage;
}  // namespace nuvra::network

namespace veltrane::client::gui {

// The log-in to the master server before browsing games: an account name, a
// password and whether to keep the password's hash. OK opens the master
// server's connection, whose challenge is answered with a proof made from
// the stored hash and that challenge, never the hash itself. An acceptance
// hands over to the game browser; a refusal, a lost connection and an
// outdated version end in the message box. Cancel aborts a log-in under way
// or leads back to the main menu; Register leads to the agreement.
class LoginPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 350;
    static constexpr float HEIGHT = 225;

    LoginPanel();
    ~LoginPanel() override;

    // Every message queued on the master server's connection, until an
    // acceptance has handed over: what follows it is the game browser's.
    void communicate() override;
    // The buttons' clicks, the form's editing and check box, and its own "Shown".
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Form* getForm() const { return form.get(); }
    nuvra::gui::TextBox* getNameBox() const;
    nuvra::gui::TextBox* getPasswordBox() const;
    nuvra::gui::CheckBox* getSavePasswordBox() const;
    nuvra::gui::Button* getCancelButton() const { return cancelButton.get(); }
    nuvra::gui::Button* getLoginButton() const { return loginButton.get(); }
    nuvra::gui::Button* getRecoverPasswordButton() const { return recoverPasswordButton.get(); }
    nuvra::gui::Button* getRegisterAccountButton() const { return registerAccountButton.get(); }

private:
    void handleClick(const nuvra::core::Messenger* sender);
    void handleFormEvent(const nuvra::core::Message& message);
    void handleShown();
    // Shows the saved password as the "lSaved" placeholder, in plain.
    void showSavedPlaceholder();
    void logIn();
    // Active exactly when both boxes hold text.
    void updateLoginButton();
    void answerChallenge(nuvra::network::NetworkMessage& message);
    void acceptLogin(nuvra::network::NetworkMessage& message);
    // Hides the panel and the wait overlay behind the message box, which leads back here.
    void showError(const nuvra::video::Text& title, const nuvra::video::Text& text);

    std::unique_ptr<nuvra::gui::Button> cancelButton;
    std::unique_ptr<nuvra::gui::Form> form;
    // The password box holds a password typed since the stored hash was made.
    bool passwordEdited = false;
    std::unique_ptr<nuvra::gui::Button> loginButton;
    std::unique_ptr<nuvra::gui::Button> recoverPasswordButton;
    std::unique_ptr<nuvra::gui::Button> registerAccountButton;
};

}  // namespace veltrane::client::gui
