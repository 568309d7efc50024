/*
 * Lets a player create an account on the master server, checking the name while it is typed.
 * Showing the panel connects; every change of the name sends a check, and communicate takes the
 * answers. Two members link these steps: the number of checks still unanswered and whether the
 * last answer said the name was taken. findStatus combines them with the boxes' contents into one
 * status, so whatever changes either must be followed by updateStatus.
 */
#include "Veltrane/Client/GUI/RegisterAccountPanel.h"

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/OutdatedVersion.h"
#include "Veltrane/Shared/Core/AccountRegistration.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/MessageType.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::network::NetworkMessage;
using shared::core::MessageType;

// The form reaches down to the buttons' row.
const Vector FORM_MARGIN(2 * DialogLayout::MARGIN, 40);
constexpr float SPACE = 5;

// These names both create the boxes and find them again in the getters, so the two uses must stay
// the same.
const std::string NAME_BOX = "Name";
const std::string PASSWORD_BOX = "Password";
const std::string CONFIRM_PASSWORD_BOX = "ConfirmPassword";
const std::string EMAIL_BOX = "Email";

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }

}  // namespace

RegisterAccountPanel::RegisterAccountPanel()
    : AccountFormPanel(Vector(WIDTH, HEIGHT), "lRegisterAccount", Vector(WIDTH, HEIGHT) - FORM_MARGIN,
                       "lCreatingAccount") {
    nuvra::gui::Form& form = *getForm();
    form.addLabel("RequiredInformation", "lRequiredInformation");
    form.addTextBox(NAME_BOX, "lName", "lAccountNameHint");
    form.addTextBox(PASSWORD_BOX, "lPassword", "lAccountPasswordHint");
    form.addTextBox(CONFIRM_PASSWORD_BOX, "lConfirmPassword", "lConfirmPasswordHint");
    form.addSpace(SPACE);
    form.addLabel("OptionalInformation", "lOptionalInformation");
    form.addTextBox(EMAIL_BOX, "lEmail", "lEmailHint");
    form.addSpace(SPACE);
    addStatus("lEmptyName");
    getNameBox()->setPattern(shared::core::NamePattern);
    // Because this can alter the name when editing ends, handleEvent checks it again at
    // "EditEnded".
    getNameBox()->setReplacement(nuvra::core::SpacesPattern, " ");
    getPasswordBox()->setPasswordMode(true);
    getConfirmPasswordBox()->setPasswordMode(true);
}

nuvra::gui::TextBox* RegisterAccountPanel::getNameBox() const { return getTextBox(NAME_BOX); }

nuvra::gui::TextBox* RegisterAccountPanel::getPasswordBox() const { return getTextBox(PASSWORD_BOX); }

nuvra::gui::TextBox* RegisterAccountPanel::getConfirmPasswordBox() const {
    return getTextBox(CONFIRM_PASSWORD_BOX);
}

nuvra::gui::TextBox* RegisterAccountPanel::getEmailBox() const { return getTextBox(EMAIL_BOX); }

void RegisterAccountPanel::communicate() {
    // Takes every waiting message in one call; type 0 means that none is left.
    for (NetworkMessage message = client().receiveMessage(MASTER_SERVER_CONNECTION); message.getType() != 0;
         message = client().receiveMessage(MASTER_SERVER_CONNECTION)) {
        switch (message.getType()) {
            case MessageType::NameCheck: {
                // A cut answer reads as a free name.
                bool taken = false;
                message >> taken;
                // The answer does not say which name it is for, so each one overwrites the last.
                // After three quick edits the first two answers may concern older names, and the
                // count stays above 0 until the third has come.
                nameTaken = taken;
                // An answer that no check asked for must not wrap the count.
                if (pendingNameChecks > 0) {
                    --pendingNameChecks;
                }
                updateStatus();
                break;
            }
            case MessageType::RegisterRefused:
                client().disconnect(MASTER_SERVER_CONNECTION);
                // A refusal leads back to this form, acceptance to the login panel. The connection
                // is closed in both cases; the next showing of this panel opens a new one.
                leaveFor(languageText("lAccountRegistrationError"),
                         languageText("lAccountRegistrationRefused"), this);
                break;
            case MessageType::RegisterAccepted:
                client().disconnect(MASTER_SERVER_CONNECTION);
                leaveFor(languageText("lMSInfo"), languageText("lAccountRegisteredSuccessfully"),
                         menus().getLoginPanel());
                break;
            case MessageType::Connected:
                // Checks sent before the connection was up were dropped, unanswered.
                pendingNameChecks = 0;
                // Covers a name typed while the connection was still being made. The count is then
                // 1, or 0 if the box is empty.
                checkName();
                updateStatus();
                break;
            case MessageType::ConnectionLost:
                leaveFor(languageText("lNetworkError"), languageText("lMSUnreachable"),
                         menus().getLoginPanel());
                break;
            case MessageType::OutdatedVersion:
                // Closes the connections and hides this panel itself, so nothing more is needed
                // here.
                handleOutdatedVersion(this);
                break;
            default:
                break;
        }
    }
}

void RegisterAccountPanel::handleEvent(const nuvra::core::Message& message) {
    const nuvra::core::Messenger* sender = message.getSender();
    if (sender == this) {
        if (message.is("Shown")) {
            updateStatus();
            connect();
        } else if (message.is("Hidden")) {
            // Answers still under way when the panel closes must not hold up or spoil its next
            // showing.
            pendingNameChecks = 0;
            nameTaken = false;
        }
    } else if (sender == getNameBox() && (message.is("Edited") || message.is("EditEnded"))) {
        // Ending the edit may have merged blanks, which makes another name.
        checkName();
        updateStatus();
    } else if (message.is("Edited")) {
        // The other boxes are judged locally, so the server is not asked.
        updateStatus();
    }
}

// Has two meanings: while the wait overlay shows, it gives up the running request and keeps the
// form; otherwise it leaves for the login panel.
void RegisterAccountPanel::cancel() {
    // Comes before the choice because both ways abandon the current connection.
    client().disconnect(MASTER_SERVER_CONNECTION);
    WaitContainer& wait = *menus().getWaitContainer();
    if (wait.isShown()) {
        wait.setShown(false, true);
        updateStatus();
        // The panel stays: a new connection takes its checks and its next request.
        connect();
        return;
    }
    setShown(false, true);
    LoginPanel* login = menus().getLoginPanel();
    getGUI().setScreen(login);
    login->setShown(true, true);
}

// The first problem found wins, so the order is the order of the messages: an empty name hides a
// wrong e-mail address. The pending check comes last, so that the player can correct the rest
// while the server answers.
std::string RegisterAccountPanel::findStatus() const {
    const std::string password = getPasswordBox()->getText();
    if (getNameBox()->getText().empty()) {
        return "lEmptyName";
    }
    if (nameTaken) {
        return "lNameTaken";
    }
    if (password.empty()) {
        return "lEmptyPassword";
    }
    // Compared only once the password is not empty, so two empty boxes give "lEmptyPassword"
    // instead of passing as a match.
    if (getConfirmPasswordBox()->getText() != password) {
        return "lPasswordsDoNotMatch";
    }
    if (!isEmailAccepted(getEmailBox()->getText())) {
        return "lInvalidEmail";
    }
    if (pendingNameChecks != 0) {
        return "lCheckingNameTaken";
    }
    return EVERYTHING_OK;
}

void RegisterAccountPanel::checkName() {
    // The old verdict belonged to the previous name, so it goes even when the box is now empty and
    // no check is sent.
    nameTaken = false;
    const std::string name = getNameBox()->getText();
    if (name.empty()) {
        return;
    }
    // Counted even if the connection is not up yet; the "Connected" case sets such checks back to
    // 0 and sends a new one.
    ++pendingNameChecks;
    nuvra::core::Packet check;
    check << name;
    client().sendMessage(MessageType::NameCheck, check, MASTER_SERVER_CONNECTION);
}

void RegisterAccountPanel::sendRequest() {
    nuvra::core::Packet registration;
    // The confirmation is left out: it serves only the comparison in findStatus.
    registration << shared::core::AccountRegistration::create(
        getNameBox()->getText(), getPasswordBox()->getText(), getEmailBox()->getText());
    client().sendMessage(MessageType::RegisterAccount, registration, MASTER_SERVER_CONNECTION);
}

// The outcome is not known on return; it arrives in communicate as "Connected", "ConnectionLost"
// or a refusal of the version.
void RegisterAccountPanel::connect() {
    client().connect(shared::core::CommunicationEndpoint::getInstance().getAddress(),
                     shared::core::CommunicationEndpoint::PORT, MASTER_SERVER_CONNECTION);
}

}  // namespace veltrane::client::gui
