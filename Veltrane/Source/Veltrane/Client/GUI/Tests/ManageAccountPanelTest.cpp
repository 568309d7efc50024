#include <gtest/gtest.h>

#include <boost/uuid/uuid.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "AccountPanelTest.h"
#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::core::MessageType;
using veltrane::test::bytesOf;
using veltrane::test::Frame;
using veltrane::test::FrameClient;
using veltrane::test::text;
using veltrane::test::toHex;

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
nuvra::core::StringManager& strings() { return Singleton<nuvra::core::StringManager>::getInstance(); }
shared::core::Account& account() { return Singleton<shared::core::Account>::getInstance(); }

// The form in which the client keeps a password, in the account and, if saved, in the settings.
// The name goes into the hash, so equal passwords of two players differ. It is not the digest of
// createPasswordHash, so the checks for leaked secrets look for both.
std::string hashText(const std::string& name, const std::string& password) {
    return nuvra::core::toString(shared::core::hashPassword(name, password));
}

// What the panel does that both kinds of master see: logged in as "Sky Owl"
// through the log-in panel, the panel opened by the profile's manage button.
template <class Master>
class ManagementTest : public Master {
protected:
    // Named through ClientGUIFixture because the base class is a template parameter, whose members
    // an unqualified name would not find. For the same reason the inherited functions below are
    // called through this.
    static ManageAccountPanel& panel() { return *ClientGUIFixture::menus().getManageAccountPanel(); }
    static nuvra::gui::TextBox& currentBox() { return *panel().getCurrentPasswordBox(); }
    static nuvra::gui::TextBox& newBox() { return *panel().getNewPasswordBox(); }
    static nuvra::gui::TextBox& confirmBox() { return *panel().getConfirmPasswordBox(); }
    static nuvra::gui::TextBox& emailBox() { return *panel().getEmailBox(); }

    // Needs a finished log-in and works again after the panel was closed, as long as the profile
    // is shown.
    void openManagement() {
        // The profile comes with the game list.
        ASSERT_TRUE(this->loopUntil([] { return ClientGUIFixture::menus().getProfilePanel()->isShown(); }));
        this->passes(4, 100);
        this->click(*ClientGUIFixture::menus().getProfilePanel()->getManageAccountButton());
        ASSERT_TRUE(panel().isShown());
        ASSERT_EQ(this->root->getScreen(), &panel());
        // The game browser makes way for the panel and comes back when the panel is left.
        ASSERT_FALSE(ClientGUIFixture::menus().getGameBrowserPanel()->isShown());
        this->passes(4, 100);
    }
    // The boxes from the top.
    void fillForm(const std::string& current, const std::string& password, const std::string& confirmation,
                  const std::string& email) {
        // Sets all four boxes, empty strings included, so nothing is left over from an earlier
        // case.
        this->fillBoxes({{&currentBox(), current},
                         {&newBox(), password},
                         {&confirmBox(), confirmation},
                         {&emailBox(), email}});
    }
    void expectEntries(const std::string& current, const std::string& password,
                       const std::string& confirmation, const std::string& email) {
        EXPECT_EQ(currentBox().getText(), current);
        EXPECT_EQ(newBox().getText(), password);
        EXPECT_EQ(confirmBox().getText(), confirmation);
        EXPECT_EQ(emailBox().getText(), email);
    }
};

// The stand-in master, which holds "Sky Owl" with the password "Kestrel42" and an address.
class ManageAccountPanelTest : public ManagementTest<StandInAccountTest> {
protected:
    void SetUp() override {
        StandInAccountTest::SetUp();
        startMaster();
        // The account must exist before the log-in below, and it is created with the same address
        // that the panel is later expected to show.
        ASSERT_TRUE(registerAtMaster("Sky Owl", "Kestrel42", storedAddress()));
        showMenus();
        openLogin();
        logIn("Sky Owl", "Kestrel42");
        openManagement();
        // The address arrives as a separate answer after the panel has opened. Waiting for it here
        // means that no test starts typing while it is still under way.
        waitForAddress(storedAddress());
    }

    // Virtual so that a derived fixture can register another address. SetUp calls it, not the
    // constructor, so the override takes effect.
    virtual std::string storedAddress() const { return "sky@example.org"; }

    void waitForAddress(const std::string& address) {
        ASSERT_TRUE(loopUntil([&address] { return emailBox().getText() == address; }));
    }
    // OK by its shortcut, and the message box it ends in.
    void sendAndWaitForTheAnswer() {
        pressKey(SDLK_o);
        // The wait box opens with the key itself, before an answer can have been handled.
        EXPECT_TRUE(menus().getWaitContainer()->isShown());
        EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()),
                  languageText("lUpdatingAccountInfo"));
        ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    }
    void closeTheMessageBox() {
        menus().getMessagePanel()->getOKButton()->send("Clicked");
        passes(4, 100);
    }
    // The client's next message on the master server's connection, taken
    // past the panel: the stand-in answers in order, so a name check sent now
    // comes back after the answer to anything the panel sent before.
    static unsigned short nextAnswerAfterARequestOfTheTest() {
        nuvra::core::Packet check;
        check << std::string("Nobody");
        client().sendMessage(MessageType::NameCheck, check, MASTER_SERVER_CONNECTION);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Reads the client's queue directly and runs no pass of the loop, so the panel cannot take
        // the message first.
        while (std::chrono::steady_clock::now() < deadline) {
            if (nuvra::network::NetworkMessage message = client().receiveMessage(MASTER_SERVER_CONNECTION)) {
                return message.getType();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Reached when twenty seconds bring no message; 0 differs from the NameCheck that the
        // caller expects.
        return 0;
    }
};

TEST_F(ManageAccountPanelTest, OpensWithTheStoredAddressAndAsksForTheCurrentPassword) {
    EXPECT_EQ(panel().getSize(), Vector(355, 225));
    EXPECT_EQ(words(panel().getTitle()), languageText("lManageAccount"));
    // The form leaves 10 on both sides, as 10 + 335 + 10 = 355, and ends at 35 + 150 = 185, which
    // is 10 above the buttons.
    EXPECT_EQ(panel().getForm()->getPosition(), Vector(10, 35));
    EXPECT_EQ(panel().getForm()->getSize(), Vector(335, 150));
    EXPECT_EQ(panel().getOKButton()->getPosition(), Vector(100, 195));
    EXPECT_EQ(panel().getCancelButton()->getPosition(), Vector(225, 195));
    EXPECT_EQ(panel().getForm()->getLabel("Status")->getAlignment(), 5u);
    // The three passwords are masked and the address is readable.
    for (nuvra::gui::TextBox* box : {&currentBox(), &newBox(), &confirmBox()}) {
        EXPECT_TRUE(box->isPasswordMode());
    }
    EXPECT_FALSE(emailBox().isPasswordMode());
    // Also once the address has come.
    expectStatus(panel(), "lEmptyPassword");
    this->draw();
    saveScreenshot("ManageAccountPanel");

    // Opened again, the four boxes start empty and the address is asked for anew.
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(panel().isShown());
    EXPECT_EQ(root->getScreen(), menus().getGameBrowserPanel());
    EXPECT_TRUE(menus().getGameBrowserPanel()->isShown());
    passes(4, 100);
    // Comes from the master again and not from the closed panel, so what was stored in the
    // meantime shows up.
    openManagement();
    expectEntries("", "", "", "");
    expectStatus(panel(), "lEmptyPassword");
    waitForAddress(storedAddress());
    expectStatus(panel(), "lEmptyPassword");
}

TEST_F(ManageAccountPanelTest, TheStatusNamesTheFirstRuleTheEntriesBreakAndOnlyEverythingOKSends) {
    struct Case {
        std::string current;
        std::string password;
        std::string confirmation;
        std::string email;
        std::string key;
    };
    // The rules apply in the order current password, matching new passwords, address. The second
    // case breaks all three and names the first; with the current password filled in, the fourth
    // names the mismatch; with that gone, the fifth names the address. An empty address and an
    // empty pair of new passwords break no rule. The capital N alone makes the address invalid, as
    // the same one in small letters passes.
    const Case cases[] = {
        {"", "a", "a", "sky@example.org", "lEmptyPassword"},
        {"", "a", "A", "Nova@example.org", "lEmptyPassword"},
        {"Kestrel42", "a", "A", "", "lPasswordsDoNotMatch"},
        {"Kestrel42", "a", "", "Nova@example.org", "lPasswordsDoNotMatch"},
        {"Kestrel42", "", "", "Nova@example.org", "lInvalidEmail"},
        {"Kestrel42", "", "", "", "lEverythingOK"},
        {"Kestrel42", "", "", "nova@example.org", "lEverythingOK"},
        // No box refuses a character.
        {"1 x!", "2 y?", "2 y?", "", "lEverythingOK"},
    };
    for (const Case& form : cases) {
        SCOPED_TRACE(form.current + "/" + form.password + "/" + form.confirmation + "/" + form.email);
        fillForm(form.current, form.password, form.confirmation, form.email);
        expectEntries(form.current, form.password, form.confirmation, form.email);
        expectStatus(panel(), form.key);
        // While a rule is broken, neither Return nor the button may send. The valid entries are
        // not sent, because an accepted change would alter the account and close the panel for the
        // cases that follow.
        if (form.key != "lEverythingOK") {
            pressKey(SDLK_RETURN);
            click(*panel().getOKButton());
            EXPECT_FALSE(menus().getWaitContainer()->isShown());
        }
    }
}

// The stand-in holds an address that the form does not take.
class StoredInvalidAddressTest : public ManageAccountPanelTest {
protected:
    // Used both to register the account and to wait for the panel, so the inherited SetUp passes
    // only if the master has stored this address.
    std::string storedAddress() const override { return "Nova@example.org"; }
};

TEST_F(StoredInvalidAddressTest, TheStoredAddressIsJudgedAtTheNextEdit) {
    expectStatus(panel(), "lEmptyPassword");
    // Only the current password is typed. That clears the first rule, and the address nobody
    // touched is then the one that fails.
    typeInto(currentBox(), "Kestrel42");
    expectStatus(panel(), "lInvalidEmail");
}

TEST_F(ManageAccountPanelTest, ANewAddressAloneIsStoredAndTheUnchangedPasswordStillLogsIn) {
    // Kept to show that a change of the address alone leaves the stored password hash as it was.
    const std::string hash = account().getPasswordHash();
    fillForm("Kestrel42", "", "", "owl@example.org");
    expectStatus(panel(), "lEverythingOK");
    sendAndWaitForTheAnswer();
    expectMessage("lMSInfo", "lAccountUpdatedSuccessfully", panel());
    EXPECT_TRUE(client().isConnected(MASTER_SERVER_CONNECTION));
    EXPECT_EQ(account().getPasswordHash(), hash);
    closeTheMessageBox();
    EXPECT_TRUE(menus().getGameBrowserPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getGameBrowserPanel());
    EXPECT_TRUE(client().isConnected(MASTER_SERVER_CONNECTION));

    openManagement();
    // The reopened panel asks the master, so this shows that the address was stored there and not
    // just left in the box.
    waitForAddress("owl@example.org");
    EXPECT_TRUE(acceptsLogin("Sky Owl", "Kestrel42"));
}

TEST_F(ManageAccountPanelTest, AWrongCurrentPasswordIsRefusedAndTheEntriesComeBack) {
    const std::string hash = account().getPasswordHash();
    // The entries break no rule of the form, so the request goes out and it is the master that
    // refuses it.
    fillForm("Wrong1", "Falcon77", "Falcon77", "new@example.org");
    sendAndWaitForTheAnswer();
    expectMessage("lUpdateAccountError", "lInvalidCredentials", panel());
    closeTheMessageBox();
    EXPECT_TRUE(panel().isShown());
    EXPECT_EQ(root->getScreen(), &panel());
    expectEntries("Wrong1", "Falcon77", "Falcon77", "new@example.org");
    // OK stays off although the form is filled in; the retyping at the end brings the status back
    // to lEverythingOK.
    EXPECT_FALSE(panel().getOKButton()->isActive());
    // No new request for the address went out.
    EXPECT_EQ(nextAnswerAfterARequestOfTheTest(), MessageType::NameCheck);
    // The stored address has not replaced the one typed, so the player can correct the password
    // and send the rest again.
    EXPECT_EQ(emailBox().getText(), "new@example.org");
    EXPECT_EQ(account().getPasswordHash(), hash);
    // The account at the master is also untouched: the old password still logs in.
    EXPECT_TRUE(acceptsLogin("Sky Owl", "Kestrel42"));

    retype(currentBox(), "Kestrel42");
    expectStatus(panel(), "lEverythingOK");
}

TEST_F(ManageAccountPanelTest, CancelDuringTheRequestKeepsThePanelUntilTheAnswerComes) {
    fillForm("Kestrel42", "", "", "owl@example.org");
    pressKey(SDLK_RETURN);
    ASSERT_TRUE(menus().getWaitContainer()->isShown());
    // The first Escape closes only the wait box. The panel has to stay, because the answer still
    // to come is shown over it.
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
    EXPECT_TRUE(panel().isShown());
    expectEntries("Kestrel42", "", "", "owl@example.org");
    expectStatus(panel(), "lEverythingOK");
    // The request was not withdrawn.
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectMessage("lMSInfo", "lAccountUpdatedSuccessfully", panel());
}

TEST_F(ManageAccountPanelTest, ALostMasterLeadsToTheLogInAndClearsTheEntries) {
    fillForm("Kestrel42", "Falcon77", "Falcon77", "");
    // Nothing was sent, so the loss is noticed through the connection and not as a missing answer.
    stopMaster();
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectMessage("lNetworkError", "lConnectionLost", panel());
    // Unlike after a refusal, the entries are cleared: this path ends in the log-in, and passwords
    // must not wait in a hidden panel.
    expectEntries("", "", "", "");
    closeTheMessageBox();
    EXPECT_TRUE(menus().getLoginPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getLoginPanel());
}

TEST_F(ManageAccountPanelTest, ANewPasswordBecomesTheAccountsAndTheSavedOnesAndNothingSecretIsLogged) {
    struct Case {
        // What the settings hold as the saved password before the change; empty stands for a
        // player who does not save it.
        std::string saved;
        std::string current;
        std::string changed;
    };
    // Saved first, then not: the hash that the log-in left, or none.
    const Case cases[] = {{hashText("Sky Owl", "Kestrel42"), "Kestrel42", "Falcon77"},
                          {"", "Falcon77", "Kestrel42"}};
    // The order matters: the second case starts from the Falcon77 that the first one set, and
    // changes it back to Kestrel42.
    for (const Case& change : cases) {
        SCOPED_TRACE(change.changed);
        strings().set("pAccountPassword", change.saved);
        fillForm(change.current, change.changed, change.changed, "");
        sendAndWaitForTheAnswer();
        expectMessage("lMSInfo", "lAccountUpdatedSuccessfully", panel());
        const std::string hash = hashText("Sky Owl", change.changed);
        EXPECT_EQ(account().getPasswordHash(), hash);
        // The saved hash follows the change if there was one. With none saved it must stay empty,
        // or the change would start saving the password unasked.
        EXPECT_EQ(strings().get("pAccountPassword"), change.saved.empty() ? "" : hash);
        EXPECT_TRUE(acceptsLogin("Sky Owl", change.changed));
        // The old password must fail, which shows that the master replaced it and did not merely
        // accept a second one.
        EXPECT_FALSE(acceptsLogin("Sky Owl", change.current));
        closeTheMessageBox();
        // A successful change leads back to the game browser, so the panel is opened again for the
        // next case.
        openManagement();
    }
    // Two passwords in three forms, as typed, as hash and as digest, make six strings to look for
    // in the client's log and in the master's output.
    for (const std::string& password : {std::string("Kestrel42"), std::string("Falcon77")}) {
        for (const std::string& secret :
             {password, hashText("Sky Owl", password),
              nuvra::core::toString(shared::core::createPasswordHash("Sky Owl", password, ""))}) {
            EXPECT_EQ(countLogLines(secret), 0);
            EXPECT_EQ(master.getOutput().find(secret), std::string::npos);
        }
    }
}

// A scripted master, which accepts the log-in with its own challenge.
class ScriptedManagementTest : public ManagementTest<ScriptedAccountTest> {
protected:
    // Plays the master's side of the log-in in the order the client needs: challenge, acceptance,
    // game list. The game list comes last because the profile, and with it the manage button,
    // appears only then.
    void SetUp() override {
        ScriptedAccountTest::SetUp();
        showMenus();
        openLogin();
        LoginPanel& login = *menus().getLoginPanel();
        retype(*login.getNameBox(), "Sky Owl");
        retype(*login.getPasswordBox(), "Kestrel42");
        pressKey(SDLK_RETURN);
        connection = acceptMaster();
        ASSERT_NE(connection, nullptr);
        connection->send(MessageType::Challenge, CHALLENGE);
        // The client answers the challenge from its own loop, so the loop has to keep running
        // while the test waits for the frame.
        const std::optional<Frame> answer = receiveLooping(*connection);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->type, MessageType::Login);
        connection->send(MessageType::LoginAccepted, bytesOf({7, 0, 0, 0}) + text("Sky Owl"));
        ASSERT_TRUE(loopUntil([this] { return root->getScreen() == menus().getGameBrowserPanel(); }));
        // An empty list is enough to bring up the profile.
        connection->send(MessageType::GameList);
        openManagement();
        // Takes the request for the address that opening the panel sends and leaves it unanswered,
        // so a test can decide what comes back.
        ASSERT_TRUE(connection->receiveType(MessageType::AccountInfoRequest));
    }

    // The stored digest of the password, proven for the challenge of this log-in.
    static std::string proofOf(const std::string& password) {
        // The third argument ties the digest to this log-in. With an empty one the same function
        // gives the plain digest that is sent for a new password. Valid only after the challenge
        // has set the session key.
        return digestBytes(shared::core::createPasswordHash(
            "Sky Owl", password, nuvra::core::toString(account().getSessionKey())));
    }

    // Sixteen bytes, the size of the uuid that holds the session key.
    const std::string CHALLENGE = std::string(16, '\x5A');
    std::unique_ptr<FrameClient> connection;
};

TEST_F(ScriptedManagementTest, TheRequestProvesTheCurrentPasswordAndCarriesTheNewDigestAndTheAddress) {
    // Cut short: no address.
    connection->send(MessageType::AccountInfo, "sky@example.org");
    catchUp(*connection);
    // The short message is reported once and dropped whole: the box stays empty although the name
    // part had arrived.
    EXPECT_EQ(countLogLines("Packet read error."), 1);
    EXPECT_EQ(emailBox().getText(), "");
    const boost::uuids::uuid& sessionKey = account().getSessionKey();
    // The session key is the challenge byte for byte, which is what proofOf relies on.
    EXPECT_EQ(std::string(sessionKey.begin(), sessionKey.end()), CHALLENGE);

    fillForm("Kestrel42", "Falcon77", "Falcon77", "sky@example.org");
    pressKey(SDLK_RETURN);
    std::optional<Frame> update = connection->receiveType(MessageType::UpdateAccount);
    ASSERT_TRUE(update);
    // The payload is, in order, the proof of the current password, a flag of 1 for a new password,
    // the digest of that password and the address. Compared as hex so that a failure can be read.
    EXPECT_EQ(toHex(update->payload),
              toHex(proofOf("Kestrel42") + bytesOf({1}) +
                    digestBytes(shared::core::createPasswordHash("Sky Owl", "Falcon77", "")) +
                    text("sky@example.org")));
    // Neither password may travel in readable form.
    for (const char* password : {"Kestrel42", "Falcon77"}) {
        EXPECT_EQ(update->payload.find(password), std::string::npos);
    }
    // Nor the proof, nor either password in any form, is logged.
    for (const std::string& secret :
         {std::string("Kestrel42"), std::string("Falcon77"), hashText("Sky Owl", "Falcon77"),
          nuvra::core::toString(shared::core::createPasswordHash("Sky Owl", "Falcon77", "")),
          nuvra::core::toString(shared::core::createPasswordHash(
              "Sky Owl", "Kestrel42", nuvra::core::toString(account().getSessionKey())))}) {
        EXPECT_EQ(countLogLines(secret), 0) << secret;
    }

    // A reason the table does not know is shown as it came.
    connection->send(MessageType::AccountUpdateRefused, text("lNoSuchKey") + text("x"));
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    MessagePanel& box = *menus().getMessagePanel();
    EXPECT_EQ(words(box.getTitle()), languageText("lUpdateAccountError"));
    // The unknown key stands in for its own text, followed by the argument, so the player still
    // sees something. The failed lookup is logged once.
    EXPECT_EQ(words(box.getTextLabel()->getText()), "lNoSuchKey x");
    EXPECT_EQ(countLogLines("\"lNoSuchKey\" does not exist."), 1);
    // A refused change must not touch the hash kept for the account, although Falcon77 was
    // entered.
    EXPECT_EQ(account().getPasswordHash(), hashText("Sky Owl", "Kestrel42"));
    box.getOKButton()->send("Clicked");
    EXPECT_TRUE(panel().isShown());

    // Without a new password the flag is 0, and the digest is the empty password's.
    fillForm("Kestrel42", "", "", "");
    pressKey(SDLK_o);
    update = connection->receiveType(MessageType::UpdateAccount);
    ASSERT_TRUE(update);
    // The digest keeps its place in the payload even when unused, so the flag alone tells the
    // master to leave the password as it is.
    EXPECT_EQ(toHex(update->payload),
              toHex(proofOf("Kestrel42") + bytesOf({0}) +
                    digestBytes(shared::core::createPasswordHash("Sky Owl", "", "")) + text("")));
    connection->send(MessageType::AccountUpdated);
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    // The acceptance says nothing about the password. Taking over the empty box here would replace
    // the hash of Kestrel42 with that of an empty password.
    EXPECT_EQ(account().getPasswordHash(), hashText("Sky Owl", "Kestrel42"));
}

}  // namespace
}  // namespace veltrane::client::gui::test
