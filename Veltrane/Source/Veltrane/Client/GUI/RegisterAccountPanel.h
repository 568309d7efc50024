#pragma once

#include <string>

#include "Veltrane/Client/GUI/AccountFormPanel.h"

namespace veltrane::client::gui {

// The registration of a new account with the master server, reached through
// the agreement: an account name, a password typed twice and an optional
// e-mail address. Every change of the name asks the master server whether it
// is taken. OK sends the name, the password's stored digest (never the
// password) and the address; an accepted registration leads on to the
// log-in, a refused one back here, a lost connection to the log-in and an
// outdated version to the main menu. The entries stay in the form between
// showings and go into no setting.
class RegisterAccountPanel : public AccountFormPanel {
public:
    static constexpr float WIDTH = 355;
    static constexpr float HEIGHT = 280;

    RegisterAccountPanel();

    // Every message queued on the master server's connection.
    void communicate() override;

    nuvra::gui::TextBox* getNameBox() const;
    nuvra::gui::TextBox* getPasswordBox() const;
    nuvra::gui::TextBox* getConfirmPasswordBox() const;
    nuvra::gui::TextBox* getEmailBox() const;
    unsigned int getPendingNameChecks() const { return pendingNameChecks; }

private:
    std::string findStatus() const override;
    void sendRequest() override;
    void cancel() override;
    void handleEvent(const nuvra::core::Message& message) override;
    // Asks whether the name in the box is taken; an empty one needs no answer.
    void checkName();
    // Opens the master server's connection, whose coming up checks the name.
    void connect();

    // Checks sent on the connection that are not answered yet.
    unsigned int pendingNameChecks = 0;
    // The latest answer: the name is taken.
    bool nameTaken = false;
};

}  // namespace veltrane::client::gui
