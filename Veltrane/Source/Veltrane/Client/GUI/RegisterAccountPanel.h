#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class Form;
class TextBox;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The registration of a new account with the master server, reached through
// the agreement: an account name, a password typed twice and an optional
// e-mail address, checked after every edit. Every change of the name asks
// the master server whether it is taken. OK sends the name, the password's
// stored digest (never the password) and the address behind the wait
// overlay; the answer, a lost connection or an outdated version end in the
// message box, and an accepted registration leads on to the log-in. The
// entries stay in the form between showings and go into no setting.
class RegisterAccountPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 355;
    static constexpr float HEIGHT = 280;

    RegisterAccountPanel();
    ~RegisterAccountPanel() override;

    // Every message queued on the master server's connection.
    void communicate() override;
    // The buttons' clicks, the boxes' editing, and its own "Shown" and "Hidden".
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Form* getForm() const { return form.get(); }
    nuvra::gui::TextBox* getNameBox() const;
    nuvra::gui::TextBox* getPasswordBox() const;
    nuvra::gui::TextBox* getConfirmPasswordBox() const;
    nuvra::gui::TextBox* getEmailBox() const;
    nuvra::gui::Button* getCancelButton() const { return cancelButton.get(); }
    nuvra::gui::Button* getOKButton() const { return okButton.get(); }
    unsigned int getPendingNameChecks() const { return pendingNameChecks; }

private:
    void handleClick(const nuvra::core::Messenger* sender);
    void cancel();
    // The first rule the entries break, or "lEverythingOK".
    std::string findStatus() const;
    void updateStatus();
    // Asks whether the name in the box is taken; an empty one needs no answer.
    void checkName();
    void sendRegistration();
    // Opens the master server's connection, whose coming up checks the name.
    void connect();
    // Hides the panel behind the message box, which then shows the next component.
    void leaveFor(const std::string& title, const std::string& text, nuvra::gui::Component* next);

    std::unique_ptr<nuvra::gui::Button> cancelButton;
    // Checks sent on the connection that are not answered yet.
    unsigned int pendingNameChecks = 0;
    std::unique_ptr<nuvra::gui::Form> form;
    // The latest answer: the name is taken.
    bool nameTaken = false;
    std::unique_ptr<nuvra::gui::Button> okButton;
};

}  // namespace veltrane::client::gui
