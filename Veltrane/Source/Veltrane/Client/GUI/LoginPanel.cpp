/*
 * Logs the player in at the master server. logIn turns a typed password into a hash and connects;
 * the server's challenge then brings a session key, which answerChallenge combines with name and
 * hash into the login request, and the reply leads either to the game browser or to a message box
 * that returns here. The account object holds hash and session key between these steps.
 * passwordEdited tells whether the box holds a typed password or the stored hash is to be used,
 * and the box's password mode tells a typed password from the placeholder of a saved one.
 */
#include "Veltrane/Client/GUI/LoginPanel.h"

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/OutdatedVersion.h"
#include "Veltrane/Client/GUI/PeerText.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::Button;
using nuvra::network::NetworkMessage;
using shared::core::MessageType;

const Vector FORM_POSITION(10, 35);
const Vector FORM_SIZE(LoginPanel::WIDTH - 20, 95);
const Vector ACCOUNT_BUTTON_SIZE(180, 20);
constexpr float ACCOUNT_BUTTON_X = 85;
constexpr float REGISTER_BUTTON_Y = 140;
constexpr float RECOVER_BUTTON_Y = 165;

// These are the keys under which the form stores its boxes; the getters look them up again by the
// same strings.
const std::string NAME_BOX = "Name";
const std::string PASSWORD_BOX = "Password";
const std::string SAVE_PASSWORD_BOX = "SavePassword";

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }
nuvra::core::StringManager& strings() { return Singleton<nuvra::core::StringManager>::getInstance(); }
shared::core::Account& account() { return Singleton<shared::core::Account>::getInstance(); }

std::unique_ptr<Button> makeAccountButton(float y, const std::string& textKey) {
    return std::make_unique<Button>(Vector(ACCOUNT_BUTTON_X, y), languageText(textKey), ACCOUNT_BUTTON_SIZE);
}

}  // namespace

LoginPanel::LoginPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lLogin")) {
    form = std::make_unique<nuvra::gui::Form>(FORM_POSITION, FORM_SIZE, false, false);
    form->addLabel("LoginPrompt", "lLoginPrompt");
    form->addTextBox(NAME_BOX, "lName", "lAccountNameHint");
    form->addTextBox(PASSWORD_BOX, "lPassword", "lAccountPasswordHint");
    form->addCheckBox(SAVE_PASSWORD_BOX, "lSavePassword", "lSavePasswordHint");
    getNameBox()->setPattern(shared::core::NamePattern);
    // Spaces matched by the pattern are replaced with a single one, so the name keeps a uniform
    // spelling before it is hashed or sent.
    getNameBox()->setReplacement(nuvra::core::SpacesPattern, " ");
    getPasswordBox()->setPasswordMode(true);
    add(form.get());
    // The form must be connected for the events of its boxes to reach receive.
    form->connect(this);

    registerAccountButton = makeAccountButton(REGISTER_BUTTON_Y, "lRegisterAccount");
    registerAccountButton->setHint(nuvra::video::Text(languageText("lRegisterAccountHint")), true);
    recoverPasswordButton = makeAccountButton(RECOVER_BUTTON_Y, "lRecoverPassword");
    recoverPasswordButton->setActive(false);
    loginButton = std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 1), languageText("lOK"));
    DialogLayout::addAcceptKeys(*loginButton);
    cancelButton =
        std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 0), languageText("lCancel"));
    DialogLayout::addCancelKeys(*cancelButton);
    for (Button* button :
         {registerAccountButton.get(), recoverPasswordButton.get(), loginButton.get(), cancelButton.get()}) {
        add(button);
        button->connect(this);
    }
    // Needs both the form and the button, so it closes the constructor; with empty boxes the
    // log-in starts out inactive.
    updateLoginButton();
}

LoginPanel::~LoginPanel() {
    form.reset();
    cancelButton.reset();
    loginButton.reset();
    recoverPasswordButton.reset();
    registerAccountButton.reset();
}

nuvra::gui::TextBox* LoginPanel::getNameBox() const { return form->getTextBox(NAME_BOX); }

nuvra::gui::TextBox* LoginPanel::getPasswordBox() const { return form->getTextBox(PASSWORD_BOX); }

nuvra::gui::CheckBox* LoginPanel::getSavePasswordBox() const { return form->getCheckBox(SAVE_PASSWORD_BOX); }

// Reads the master server's messages until the queue is empty, marked by type 0. Accepting the
// log-in is the only case that leaves early, because the connection then belongs to the game
// browser; reading on would take messages meant for it.
void LoginPanel::communicate() {
    for (NetworkMessage message = client().receiveMessage(MASTER_SERVER_CONNECTION); message.getType() != 0;
         message = client().receiveMessage(MASTER_SERVER_CONNECTION)) {
        switch (message.getType()) {
            case MessageType::LoginAccepted:
                acceptLogin(message);
                // What follows, a reply to the browser's first request, say, is the browser's.
                return;
            case MessageType::LoginRefused:
                // A refusal leaves the connection open, so it is closed here, and the next attempt
                // starts with a new connection and a new challenge.
                client().disconnect(MASTER_SERVER_CONNECTION);
                showError(markedUp(languageText("lAuthError")), readFormattedPeerText(message));
                break;
            case MessageType::ConnectionLost:
                showError(markedUp(languageText("lNetworkError")), markedUp(languageText("lMSUnreachable")));
                break;
            case MessageType::OutdatedVersion:
                handleOutdatedVersion(this);
                break;
            case MessageType::Challenge:
                answerChallenge(message);
                break;
            default:
                break;
        }
    }
}

// Builds the login request from the name, the password's hash and the session key just received.
// The hash must already be in the account, put there by logIn or handleShown; the typed password
// itself is not passed on.
void LoginPanel::answerChallenge(NetworkMessage& message) {
    shared::core::Account& loggedIn = account();
    // Read straight into the account, where handOverToLobby later finds it for the join request.
    message >> loggedIn.getSessionKey();
    const shared::core::LoginRequest request = shared::core::LoginRequest::create(
        getNameBox()->getText(), loggedIn.getPasswordHash(), loggedIn.getSessionKey());
    client().sendMessage(MessageType::Login, shared::core::writeLogin(request), MASTER_SERVER_CONNECTION);
    // Without the player's wish to save it, the password leaves the box and the stored settings
    // once the request has gone out. The hash in the account object stays for the running program.
    if (!getSavePasswordBox()->isChecked()) {
        getPasswordBox()->setText(nuvra::video::Text(""));
        strings().set("pAccountPassword", "");
    }
}

// Closes the log-in and opens the browser. The ID and the server's spelling of the name are read
// together, but the name is checked before it is stored.
void LoginPanel::acceptLogin(NetworkMessage& message) {
    Singleton<nuvra::audio::Mixer>::getInstance().playSound("sWelcomeCommander", "Announcer", false, "");
    setShown(false, true);
    menus().getWaitContainer()->setShown(false, true);
    unsigned int id = 0;
    std::string name;
    message >> id >> name;
    account().setID(id);
    // The name goes into the account file and onto a local server's command
    // line, so only a valid one replaces what the player typed.
    if (message.isValid() && nuvra::core::matchRegex(name, shared::core::NamePattern)) {
        strings().set("pAccountName", name);
    } else {
        NUVRA_WARNING("The master server's spelling of the account name is invalid; \"" +
                      strings().get("pAccountName") + "\" is kept.");
    }
    GameBrowserPanel* browser = menus().getGameBrowserPanel();
    // The browser becomes the screen before it is shown, so it is already the one receiving when
    // its own requests are answered.
    getGUI().setScreen(browser);
    browser->setShown(true, true);
}

// Hides the panel and the overlay, then names this panel as the one to return to. Being shown
// again runs handleShown, which restores the saved entries and sets the log-in button anew.
void LoginPanel::showError(const nuvra::video::Text& title, const nuvra::video::Text& text) {
    setShown(false, true);
    menus().getWaitContainer()->setShown(false, true);
    menus().getMessagePanel()->showAsIs(title, text, this);
}

// Sorts events by kind: clicks go by their button, "Shown" counts only when the panel itself sent
// it, and the rest must come from one of the three boxes.
void LoginPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    const nuvra::core::Messenger* sender = message.getSender();
    if (message.is("Clicked")) {
        handleClick(sender);
    } else if (sender == this) {
        if (message.is("Shown")) {
            handleShown();
        }
    } else if (sender == getNameBox() || sender == getPasswordBox() || sender == getSavePasswordBox()) {
        handleFormEvent(message);
    }
}

void LoginPanel::handleClick(const nuvra::core::Messenger* sender) {
    if (sender == loginButton.get()) {
        logIn();
    } else if (sender == cancelButton.get()) {
        // Both meanings of cancel drop the connection first, so a late answer from the master
        // server cannot log the player in.
        client().disconnect(MASTER_SERVER_CONNECTION);
        WaitContainer& wait = *menus().getWaitContainer();
        // With the overlay up, cancel only gives up the running attempt and the panel stays;
        // without it, cancel leaves for the main menu.
        if (wait.isShown()) {
            wait.setShown(false, true);
            // logIn switched the button off, so it has to be set again for another try.
            updateLoginButton();
        } else {
            setShown(false, true);
            getGUI().setScreen(nullptr);
            menus().getMainMenuPanel()->setShown(true, true);
        }
    } else if (sender == registerAccountButton.get()) {
        setShown(false, true);
        EULAPanel* agreement = menus().getEULAPanel();
        getGUI().setScreen(agreement);
        agreement->setShown(true, true);
    }
}

void LoginPanel::handleFormEvent(const nuvra::core::Message& message) {
    const nuvra::core::Messenger* sender = message.getSender();
    nuvra::gui::TextBox& nameBox = *getNameBox();
    nuvra::gui::TextBox& passwordBox = *getPasswordBox();
    if (message.is("Checked")) {
        const bool saved = getSavePasswordBox()->isChecked();
        strings().set("pSavePassword", saved);
        // Unticked, the hash leaves the account file at once, not only with
        // the next log-in; ticked again while the saved password is still
        // shown, it goes back in.
        const bool savedShown = !getPasswordBox()->isPasswordMode();
        // Ticked with the placeholder in view, the account's hash is stored. Ticked with a typed
        // password, the setting stays empty until logIn has hashed that password.
        strings().set("pAccountPassword", saved && savedShown ? account().getPasswordHash() : "");
    } else if (message.is("EditConfirmed") && sender == &passwordBox) {
        logIn();
    } else if (message.is("Edited")) {
        // The stored hash is made from the name too.
        if (sender == &nameBox) {
            passwordBox.setText(nuvra::video::Text(""));
        }
        // Marks the account's hash as outdated, so the next logIn makes a new one from the boxes.
        passwordEdited = true;
        updateLoginButton();
    } else if (message.is("EditEnded") && sender == &nameBox) {
        // The name is stored when editing ends, not with each keystroke.
        strings().set("pAccountName", nameBox.getText());
    } else if (message.is("EditStarted") && sender == &passwordBox && !passwordBox.isPasswordMode()) {
        // The placeholder of a saved password gives way to typing.
        passwordBox.setPasswordMode(true);
        passwordBox.setText(nuvra::video::Text(""));
    }
}

// Fills the form from the stored settings each time the panel appears. A saved password exists
// only as a hash, so the box gets a placeholder while the hash goes to the account, and
// passwordEdited is cleared to keep the placeholder from being hashed.
void LoginPanel::handleShown() {
    getNameBox()->setText(nuvra::video::Text(strings().get("pAccountName")));
    getSavePasswordBox()->setChecked(strings().getBool("pSavePassword"));
    if (getSavePasswordBox()->isChecked()) {
        showSavedPlaceholder();
        account().setPasswordHash(strings().get("pAccountPassword"));
        passwordEdited = false;
    }
    updateLoginButton();
}

void LoginPanel::showSavedPlaceholder() {
    // Password mode is switched off to make the placeholder readable; the other methods take that
    // same state as the sign that a saved password is shown.
    getPasswordBox()->setPasswordMode(false);
    getPasswordBox()->setText(nuvra::video::Text(languageText("lSaved")));
}

// Prepares the hash and opens the connection; the request itself is sent later by answerChallenge.
void LoginPanel::logIn() {
    // Prevents a second attempt while this one runs. Cancelling, or showing the panel again after
    // an error, sets the button anew.
    loginButton->setActive(false);
    WaitContainer& wait = *menus().getWaitContainer();
    wait.setText(nuvra::video::Text(languageText("lAuthenticating")), true);
    wait.setShown(true, true);
    if (passwordEdited) {
        // Name and password are both hashed, and this must happen before showSavedPlaceholder
        // overwrites the typed password in the box.
        const std::string hash = nuvra::core::toString(
            shared::core::hashPassword(getNameBox()->getText(), getPasswordBox()->getText()));
        account().setPasswordHash(hash);
        if (getSavePasswordBox()->isChecked()) {
            showSavedPlaceholder();
            strings().set("pAccountPassword", hash);
        }
        // A retry without further typing reuses the hash already in the account.
        passwordEdited = false;
    }
    // The master server opens the exchange with its challenge.
    client().connect(shared::core::CommunicationEndpoint::getInstance().getAddress(),
                     shared::core::CommunicationEndpoint::PORT, MASTER_SERVER_CONNECTION);
}

void LoginPanel::updateLoginButton() {
    // The placeholder counts as a password here, so a saved one allows logging in without typing.
    loginButton->setActive(!getNameBox()->getText().empty() && !getPasswordBox()->getText().empty());
}

}  // namespace veltrane::client::gui
