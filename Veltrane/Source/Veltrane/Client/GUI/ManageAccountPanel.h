#pragma once

#include <optional>
#include <string>

#include "Veltrane/Client/GUI/AccountFormPanel.h"

namespace veltrane::client::gui {

// The change of the logged-in account's password and e-mail address, opened
// from the profile beside the game browser while the master server's
// connection is up, which it neither opens nor closes. It asks for the
// current password, a new one typed twice (left empty to keep the password)
// and the address, which it fills in with the one the master server holds.
// OK sends a proof of the current password bound to this log-in's session
// key and the stored digest of the new one; neither password leaves the
// client. An accepted update leads back to the game browser, a refusal shows
// the master server's reason and brings the panel back with its entries, a
// lost connection leads to the log-in.
class ManageAccountPanel : public AccountFormPanel {
public:
    static constexpr float WIDTH = 355;
    static constexpr float HEIGHT = 225;

    ManageAccountPanel();

    // Every message queued on the master server's connection.
    void communicate() override;

    nuvra::gui::TextBox* getCurrentPasswordBox() const;
    nuvra::gui::TextBox* getNewPasswordBox() const;
    nuvra::gui::TextBox* getConfirmPasswordBox() const;
    nuvra::gui::TextBox* getEmailBox() const;

private:
    std::string findStatus() const override;
    void sendRequest() override;
    void cancel() override;
    void handleEvent(const nuvra::core::Message& message) override;
    void handleShown();
    // The new password's hash is the account's from now on, and the saved
    // one's when a password is saved, so that game servers started later and
    // the next log-in use it.
    void takeNewPassword();
    void clearEntries();
    // To the message box: with the entries kept for the way back here, or emptied.
    void leaveFor(const std::string& title, const std::string& text, nuvra::gui::Component* next, bool keep);

    // A refusal brings the panel back as it was: its hiding keeps the entries
    // and its showing asks for nothing.
    bool keepInput = false;
    // The Base64 text of the new password's hash, while a change of it waits for the answer.
    std::optional<std::string> requestedPasswordHash;
};

}  // namespace veltrane::client::gui
