/*
 * Fills a form with three password boxes and an address, checks the entries, sends the change to
 * the master server and acts on its answer. Showing the panel asks for the stored address, each
 * edit renews the status, and communicate later takes the answer and leaves for the message box.
 * Two members carry state between these steps: the new password's hash waits from the request to
 * its answer, and keepInput tells the hiding and the next showing that a refusal is being
 * displayed. Both have to be set before the step that reads them.
 */
#include "Veltrane/Client/GUI/ManageAccountPanel.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/AccountUpdate.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::network::NetworkMessage;
using shared::core::MessageType;

constexpr float SPACE = 5;

// The names under which the boxes are added to the form and found again by the getters, so both
// sides must use the same constant.
const std::string CURRENT_PASSWORD_BOX = "CurrentPassword";
const std::string NEW_PASSWORD_BOX = "NewPassword";
const std::string CONFIRM_PASSWORD_BOX = "ConfirmPassword";
const std::string EMAIL_BOX = "Email";

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }
nuvra::core::StringManager& strings() { return Singleton<nuvra::core::StringManager>::getInstance(); }
shared::core::Account& account() { return Singleton<shared::core::Account>::getInstance(); }

}  // namespace

// The boxes appear in the order they are added, with the status line below them after a small
// space.
ManageAccountPanel::ManageAccountPanel()
    : AccountFormPanel(Vector(WIDTH, HEIGHT), "lManageAccount",
                       DialogLayout::contentSize(Vector(WIDTH, HEIGHT)), "lUpdatingAccountInfo") {
    nuvra::gui::Form& form = *getForm();
    form.addTextBox(CURRENT_PASSWORD_BOX, "lCurrentPassword", "lAccountPasswordHint");
    form.addTextBox(NEW_PASSWORD_BOX, "lNewPassword", "lAccountPasswordHint");
    form.addTextBox(CONFIRM_PASSWORD_BOX, "lConfirmPassword", "lConfirmPasswordHint");
    form.addTextBox(EMAIL_BOX, "lEmail", "lEmailHint");
    form.addSpace(SPACE);
    addStatus("lEmpty");
    // The getters look the boxes up in the form, so this has to follow the addTextBox calls. The
    // address stays in normal mode.
    for (nuvra::gui::TextBox* box : {getCurrentPasswordBox(), getNewPasswordBox(), getConfirmPasswordBox()}) {
        box->setPasswordMode(true);
    }
}

nuvra::gui::TextBox* ManageAccountPanel::getCurrentPasswordBox() const {
    return getTextBox(CURRENT_PASSWORD_BOX);
}

nuvra::gui::TextBox* ManageAccountPanel::getNewPasswordBox() const { return getTextBox(NEW_PASSWORD_BOX); }

nuvra::gui::TextBox* ManageAccountPanel::getConfirmPasswordBox() const {
    return getTextBox(CONFIRM_PASSWORD_BOX);
}

nuvra::gui::TextBox* ManageAccountPanel::getEmailBox() const { return getTextBox(EMAIL_BOX); }

void ManageAccountPanel::communicate() {
    // Type 0 stands for an empty queue. Several answers can be handled in one pass, even after the
    // first of them has left the panel.
    for (NetworkMessage message = client().receiveMessage(MASTER_SERVER_CONNECTION); message.getType() != 0;
         message = client().receiveMessage(MASTER_SERVER_CONNECTION)) {
        switch (message.getType()) {
            case MessageType::AccountInfo: {
                std::string email;
                message >> email;
                // A cut address is no address.
                if (message.isValid()) {
                    getEmailBox()->setText(nuvra::video::Text(email));
                }
                break;
            }
            case MessageType::AccountUpdated:
                // Empty when only the address was changed: the account then keeps its hash. The
                // test is also what allows takeNewPassword to read the value.
                if (requestedPasswordHash) {
                    takeNewPassword();
                }
                leaveFor(languageText("lMSInfo"), languageText("lAccountUpdatedSuccessfully"),
                         menus().getGameBrowserPanel(), false);
                break;
            case MessageType::AccountUpdateRefused:
                // The old password still holds after a refusal, so the hash that was waiting is
                // dropped.
                requestedPasswordHash.reset();
                leaveFor(languageText("lUpdateAccountError"), shared::core::readFormattedText(message), this,
                         true);
                break;
            case MessageType::ConnectionLost:
                // No answer can follow on a lost connection, so the hash is not taken over, and
                // the entries are emptied on the way to the log-in.
                requestedPasswordHash.reset();
                leaveFor(languageText("lNetworkError"), languageText("lConnectionLost"),
                         menus().getLoginPanel(), false);
                break;
            default:
                break;
        }
    }
}

void ManageAccountPanel::handleEvent(const nuvra::core::Message& message) {
    if (message.getSender() == this) {
        if (message.is("Shown")) {
            handleShown();
        } else if (message.is("Hidden") && !keepInput) {
            clearEntries();
        }
    } else if (message.is("Edited")) {
        updateStatus();
    }
}

void ManageAccountPanel::handleShown() {
    if (keepInput) {
        // Back from the refusal's message box, as it was.
        keepInput = false;
        return;
    }
    // The request has no content. Its answer arrives in communicate as AccountInfo and fills the
    // address box.
    client().sendMessage(MessageType::AccountInfoRequest, nuvra::core::Packet(), MASTER_SERVER_CONNECTION);
    updateStatus();
}

// Works in two stages: while the wait overlay is shown, cancelling only removes it and stays here;
// otherwise it goes back to the game browser.
void ManageAccountPanel::cancel() {
    // A request under way is not withdrawn: its answer still ends in the box.
    WaitContainer& wait = *menus().getWaitContainer();
    if (wait.isShown()) {
        wait.setShown(false, true);
        updateStatus();
        return;
    }
    setShown(false, true);
    GameBrowserPanel* browser = menus().getGameBrowserPanel();
    getGUI().setScreen(browser);
    browser->setShown(true, true);
}

// Gives the key of the first rule that is broken, in the order of the checks. With an empty
// current password and two different new ones the result is "lEmptyPassword"; the mismatch shows
// up only once the first box is filled.
std::string ManageAccountPanel::findStatus() const {
    if (getCurrentPasswordBox()->getText().empty()) {
        return "lEmptyPassword";
    }
    // Two empty boxes are equal and pass, which means the password is kept. "abc" against an empty
    // confirmation does not pass.
    if (getConfirmPasswordBox()->getText() != getNewPasswordBox()->getText()) {
        return "lPasswordsDoNotMatch";
    }
    if (!isEmailAccepted(getEmailBox()->getText())) {
        return "lInvalidEmail";
    }
    return EVERYTHING_OK;
}

void ManageAccountPanel::sendRequest() {
    const std::string accountName = strings().get("pAccountName");
    const std::string newPassword = getNewPasswordBox()->getText();
    const shared::core::AccountUpdate update =
        shared::core::AccountUpdate::create(accountName, getCurrentPasswordBox()->getText(), newPassword,
                                            getEmailBox()->getText(), account().getSessionKey());
    // Removes what an earlier request may have left, so that a change of the address alone cannot
    // bring an old hash into the account.
    requestedPasswordHash.reset();
    if (update.newPasswordGiven) {
        // Kept here because the accepting answer is not read for any content. The hash depends on
        // the account name as well as the password.
        requestedPasswordHash = nuvra::core::toString(shared::core::hashPassword(accountName, newPassword));
    }
    nuvra::core::Packet request;
    request << update;
    client().sendMessage(MessageType::UpdateAccount, request, MASTER_SERVER_CONNECTION);
}

// Needs requestedPasswordHash to hold a value, which the caller has checked.
void ManageAccountPanel::takeNewPassword() {
    account().setPasswordHash(*requestedPasswordHash);
    // An empty string means no password is saved, and a change must not start saving one.
    if (!strings().get("pAccountPassword").empty()) {
        strings().set("pAccountPassword", *requestedPasswordHash);
    }
    requestedPasswordHash.reset();
}

void ManageAccountPanel::clearEntries() {
    for (nuvra::gui::TextBox* box :
         {getCurrentPasswordBox(), getNewPasswordBox(), getConfirmPasswordBox(), getEmailBox()}) {
        box->setText(nuvra::video::Text(""));
    }
}

void ManageAccountPanel::leaveFor(const std::string& title, const std::string& text,
                                  nuvra::gui::Component* next, bool keep) {
    // Set before the base class leaves the panel, because handleEvent reads it when "Hidden"
    // arrives.
    keepInput = keep;
    // A panel hidden already, by an earlier answer of the same pass, hears no "Hidden".
    if (!keep) {
        clearEntries();
    }
    AccountFormPanel::leaveFor(title, text, next);
}

}  // namespace veltrane::client::gui
