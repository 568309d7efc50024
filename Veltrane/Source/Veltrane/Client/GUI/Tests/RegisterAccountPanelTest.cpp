/*
 * Tests registering an account, from the form's status line to the first log-in with the new
 * account. RegistrationTest is a template over the fixture that provides the master server: one
 * kind keeps accounts and answers by itself, the other hands the test the connection, so that the
 * test chooses the answers and their order. Typing a name sends name checks, which stay pending
 * until the loop has taken in their answers; settle() and waitForStatus() run the loop for that,
 * and a status read sooner may still say that the name is being checked. Both kinds share the
 * singletons TCPClient and StringManager with the panel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "AccountPanelTest.h"
#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/FrameClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/Core/AccountRegistration.h"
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
using veltrane::test::frameOf;
using veltrane::test::toHex;

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
nuvra::core::StringManager& strings() { return Singleton<nuvra::core::StringManager>::getInstance(); }

// What the panel does that both kinds of master see: it is reached as a
// player reaches it, through the log-in panel's Register and the agreement's OK.
template <class Master>
class RegistrationTest : public Master {
protected:
    static RegisterAccountPanel& panel() { return *ClientGUIFixture::menus().getRegisterAccountPanel(); }
    static nuvra::gui::TextBox& nameBox() { return *panel().getNameBox(); }
    static nuvra::gui::TextBox& passwordBox() { return *panel().getPasswordBox(); }
    static nuvra::gui::TextBox& confirmBox() { return *panel().getConfirmPasswordBox(); }
    static nuvra::gui::TextBox& emailBox() { return *panel().getEmailBox(); }

    void openRegistration() {
        // Master is a template parameter, so inherited members are found only through this->, or
        // by naming ClientGUIFixture as for menus().
        this->showMenus();
        this->openLogin();
        ClientGUIFixture::menus().getLoginPanel()->getRegisterAccountButton()->send("Clicked");
        this->passes(4, 100);
        // This O confirms the agreement, not the registration form, which comes up only through
        // it.
        this->pressKey(SDLK_o);
        this->passes(4, 100);
        ASSERT_TRUE(panel().isShown());
        ASSERT_EQ(this->root->getScreen(), &panel());
    }
    // The name typed last.
    void fillForm(const std::string& name, const std::string& password, const std::string& confirmation,
                  const std::string& email) {
        // With the name typed last, its checks are still unanswered when this returns, which the
        // case with answered = false relies on.
        this->fillBoxes({{&emailBox(), email},
                         {&passwordBox(), password},
                         {&confirmBox(), confirmation},
                         {&nameBox(), name}});
    }
    // Until every name check is answered.
    void settle() {
        // Answers are taken in only while the loop runs, so the count cannot fall without it. An
        // empty name asks for no check and adds nothing to wait for.
        ASSERT_TRUE(this->loopUntil([] { return panel().getPendingNameChecks() == 0; }));
    }
};

// The stand-in master, which holds the account "Red Fox".
class RegisterAccountPanelTest : public RegistrationTest<StandInAccountTest> {
protected:
    void SetUp() override {
        StandInAccountTest::SetUp();
        master.addAccount("Red Fox", "Kestrel42");
        startMaster();
        // Opening the panel is what connects to the master, so the master has to be running before
        // this.
        openRegistration();
        // Its Connected is queued with it, and taken by the next pass: the
        // checks of the test's typing are all answered.
        ASSERT_TRUE(loopUntil([] { return client().isConnected(MASTER_SERVER_CONNECTION); }));
        loopPass(1);
    }
};

TEST_F(RegisterAccountPanelTest, ShowsTheFormWhichStartsWithAnEmptyNameAndEndsWithEverythingOK) {
    EXPECT_EQ(panel().getSize(), Vector(355, 280));
    EXPECT_EQ(words(panel().getTitle()), languageText("lRegisterAccount"));
    EXPECT_EQ(panel().getForm()->getPosition(), Vector(10, 35));
    EXPECT_EQ(panel().getForm()->getSize(), Vector(335, 240));
    EXPECT_EQ(panel().getOKButton()->getPosition(), Vector(100, 250));
    EXPECT_EQ(panel().getCancelButton()->getPosition(), Vector(225, 250));
    EXPECT_EQ(words(panel().getOKButton()->getCaption()), languageText("lOK"));
    EXPECT_EQ(words(panel().getCancelButton()->getCaption()), languageText("lCancel"));
    EXPECT_EQ(panel().getForm()->getLabel("Status")->getAlignment(), 5u);
    EXPECT_FALSE(nameBox().isPasswordMode());
    EXPECT_TRUE(passwordBox().isPasswordMode());
    EXPECT_TRUE(confirmBox().isPasswordMode());
    EXPECT_FALSE(emailBox().isPasswordMode());
    expectStatus(panel(), "lEmptyName");
    EXPECT_TRUE(client().isConnected(MASTER_SERVER_CONNECTION));

    fillForm("Sky Owl", "Kestrel42", "Kestrel42", "owl@example.org");
    settle();
    expectStatus(panel(), "lEverythingOK");
    this->draw();
    saveScreenshot("RegisterAccountPanel");
}

TEST_F(RegisterAccountPanelTest, TheStatusNamesTheFirstRuleTheEntriesBreakAndOnlyEverythingOKSends) {
    struct Case {
        std::string name;
        std::string password;
        std::string confirmation;
        std::string email;
        // Evaluated before the master has answered the name's checks.
        bool answered;
        std::string key;
    };
    const Case cases[] = {
        // As the panel opened.
        {"", "", "", "", true, "lEmptyName"},
        {"", "x", "x", "quill@example.org", true, "lEmptyName"},
        {"Red Fox", "", "", "", true, "lNameTaken"},
        {"Red Fox", "x", "X", "Quill@example.org", true, "lNameTaken"},
        {"Quill", "", "x", "", true, "lEmptyPassword"},
        {"Quill", "x", "X", "", true, "lPasswordsDoNotMatch"},
        {"Quill", "x", "x", "Quill@example.org", true, "lInvalidEmail"},
        {"Quill", "x", "x", "quill@", true, "lInvalidEmail"},
        {"Quill", "x", "x", "quill@example.org", false, "lCheckingNameTaken"},
        {"Quill", "x", "x", "quill@example.org", true, "lEverythingOK"},
        {"Quill", "x", "x", "", true, "lEverythingOK"},
    };
    for (const Case& form : cases) {
        SCOPED_TRACE(form.name + "/" + form.password + "/" + form.confirmation + "/" + form.email);
        fillForm(form.name, form.password, form.confirmation, form.email);
        if (form.answered) {
            settle();
        }
        expectStatus(panel(), form.key);
        // Complete rows are not sent: that would bring up the wait container over the form the
        // next row has to fill, and would register an account although the count at the end must
        // be zero.
        if (form.key != "lEverythingOK") {
            // Neither its shortcut nor a click sends.
            pressKey(SDLK_RETURN);
            click(*panel().getOKButton());
            EXPECT_FALSE(menus().getWaitContainer()->isShown());
        }
    }
    settle();
    EXPECT_EQ(countMasterLines("Account", "registered."), 0u);
}

TEST_F(RegisterAccountPanelTest, TheNameBoxKeepsToTheNameRuleAndTheMergedNameIsCheckedAgain) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    // A leading blank or digit is dropped, and the 17 letters from A to q are cut after the
    // sixteenth, p.
    for (const Case& name :
         {Case{" Quill", "Quill"}, Case{"1Quill", "Quill"}, Case{"Abcdefghijklmnopq", "Abcdefghijklmnop"}}) {
        SCOPED_TRACE(name.typed);
        retype(nameBox(), name.typed);
        EXPECT_EQ(nameBox().getText(), name.kept);
    }
    // The other boxes are filled correctly, so from here on the name alone decides the status.
    fillForm("", "Kestrel42", "Kestrel42", "");
    // Two blanks make another name, which is free, until the edit ends.
    nameBox().setText(nuvra::video::Text(""));
    click(nameBox());
    typeText("Red  Fox");
    settle();
    expectStatus(panel(), "lEverythingOK");
    // Escape ends the edit, and the two blanks become one. The box now holds a different name from
    // the one the master called free, so it must be checked again, and this one is taken.
    pressKey(SDLK_ESCAPE);
    EXPECT_EQ(nameBox().getText(), "Red Fox");
    settle();
    expectStatus(panel(), "lNameTaken");
    // The master's names know no letter case.
    retype(nameBox(), "RED FOX");
    settle();
    expectStatus(panel(), "lNameTaken");
}

TEST_F(RegisterAccountPanelTest, ARegisteredAccountLogsInOnTheLogInPanelAndNoSettingChanges) {
    // A name other than the one registered, so that a registration which overwrote the setting
    // would show in the check further down.
    strings().set("pAccountName", "Sky Owl");
    fillForm("Kite", "Kestrel42", "Kestrel42", "kite@example.org");
    settle();
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()), languageText("lCreatingAccount"));
    // With OK inactive, the same form cannot be sent a second time while the first request is
    // under way.
    EXPECT_FALSE(panel().getOKButton()->isActive());
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectMessage("lMSInfo", "lAccountRegisteredSuccessfully", panel());
    EXPECT_EQ(countMasterLines("Account", "\"Kite\" registered."), 1u);
    // The connection ends with the registration; logging in afterwards starts from the log-in
    // panel.
    EXPECT_FALSE(client().isConnected(MASTER_SERVER_CONNECTION));
    EXPECT_EQ(strings().get("pAccountName"), "Sky Owl");

    menus().getMessagePanel()->getOKButton()->send("Clicked");
    EXPECT_TRUE(menus().getLoginPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getLoginPanel());
    passes(4, 100);
    logIn("Kite", "Kestrel42");
    // "Red Fox" was added as the first account in SetUp, so "Kite" is the second.
    EXPECT_EQ(countMasterLines("LoginAccepted", "accountID=2"), 1u);
    // The password may appear neither as typed nor as either of the two digests made from it, in
    // the client's log or in the master's output.
    for (const std::string& secret :
         {std::string("Kestrel42"),
          nuvra::core::toString(shared::core::createPasswordHash("Kite", "Kestrel42", "")),
          nuvra::core::toString(shared::core::hashPassword("Kite", "Kestrel42"))}) {
        EXPECT_EQ(countLogLines(secret), 0);
        EXPECT_EQ(master.getOutput().find(secret), std::string::npos);
    }
}

TEST_F(RegisterAccountPanelTest, ANameTakenBetweenTheCheckAndOKIsRefusedAndThenReadsTaken) {
    fillForm("Quill", "Kestrel42", "Kestrel42", "");
    settle();
    expectStatus(panel(), "lEverythingOK");
    // Another player's client registers the name first.
    ASSERT_TRUE(registerAtMaster("Quill", "other secret", ""));
    // The form still shows the name as free from the earlier answer, so OK is open and the refusal
    // has to come from the master.
    click(*panel().getOKButton());
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectMessage("lAccountRegistrationError", "lAccountRegistrationRefused", panel());
    // The one line belongs to the other client's registration; the refused request adds none.
    EXPECT_EQ(countMasterLines("Account", "\"Quill\" registered."), 1u);
    EXPECT_FALSE(client().isConnected(MASTER_SERVER_CONNECTION));

    menus().getMessagePanel()->getOKButton()->send("Clicked");
    EXPECT_TRUE(panel().isShown());
    EXPECT_EQ(root->getScreen(), &panel());
    EXPECT_EQ(nameBox().getText(), "Quill");
    // Nothing is typed here: the panel checks the name it kept by itself. The wait is for the text
    // and not for the pending count, which may still be zero before the new connection has brought
    // up a check.
    ASSERT_TRUE(loopUntil([] {
        return words(panel().getForm()->getLabel("Status")->getText()) == languageText("lNameTaken");
    }));
    expectStatus(panel(), "lNameTaken");
}

TEST_F(RegisterAccountPanelTest, ALostMasterLeadsToTheLogInPanel) {
    fillForm("Quill", "Kestrel42", "Kestrel42", "");
    settle();
    // No request and no check is open at this point, so losing the idle connection is enough to
    // raise the message.
    stopMaster();
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectMessage("lNetworkError", "lMSUnreachable", panel());
    menus().getMessagePanel()->getOKButton()->send("Clicked");
    EXPECT_TRUE(menus().getLoginPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getLoginPanel());
}

// A scripted master, which holds the connection the panel opens.
class ScriptedRegistrationTest : public RegistrationTest<ScriptedAccountTest> {
protected:
    void SetUp() override {
        ScriptedAccountTest::SetUp();
        openRegistration();
        // Accepted after opening the panel, because it is the panel that connects.
        connection = acceptMaster();
        ASSERT_NE(connection, nullptr);
        // The connection's coming up checks the empty name: nothing.
        catchUp(*connection);
    }

    // The client's next frame, which must be a name check of that name.
    void expectNameCheck(const std::string& name) {
        // Takes one frame off the connection, so the calls must follow the order in which the
        // names were typed; any other message in between fails the comparison.
        std::optional<Frame> check = receiveLooping(*connection);
        ASSERT_TRUE(check);
        EXPECT_EQ(toHex(frameOf(check->type, check->payload)),
                  toHex(frameOf(MessageType::NameCheck, veltrane::test::text(name))));
    }
    // "Red" free, "Kestrel42" twice and no address: each name check answered, the last when the edit ended.
    void completeForm() {
        fillForm("Red", "Kestrel42", "Kestrel42", "");
        for (const char* typed : {"R", "Re", "Red", "Red"}) {
            expectNameCheck(typed);
            // A payload of 0 says that the name is free and 1 that it is taken.
            connection->send(MessageType::NameCheck, bytesOf({0}));
        }
        waitForStatus("lEverythingOK");
    }
    // Passes until the status reads the key's text.
    void waitForStatus(const std::string& key) {
        ASSERT_TRUE(loopUntil([&key] {
            return words(panel().getForm()->getLabel("Status")->getText()) == languageText(key);
        })) << key;
        expectStatus(panel(), key);
    }

    std::unique_ptr<FrameClient> connection;
};

TEST_F(ScriptedRegistrationTest, EveryChangeOfTheNameIsCheckedAndTheLastAnswerDecides) {
    fillForm("", "Kestrel42", "Kestrel42", "");
    click(nameBox());
    typeText("Red");
    // Each letter changes the name and sends a check of its own: "R", "Re" and "Red".
    EXPECT_EQ(panel().getPendingNameChecks(), 3u);
    for (const char* typed : {"R", "Re", "Red"}) {
        expectNameCheck(typed);
    }
    // An answer does not say which name it is about, so it is matched by order. The 1 belongs to
    // "R" and the 0 to "Re"; 3 - 2 = 1 check is left, and the status keeps waiting although the
    // last answer was a free name. The 1 for "Red" then decides.
    connection->send(MessageType::NameCheck, bytesOf({1}));
    connection->send(MessageType::NameCheck, bytesOf({0}));
    ASSERT_TRUE(loopUntil([] { return panel().getPendingNameChecks() == 1; }));
    expectStatus(panel(), "lCheckingNameTaken");
    connection->send(MessageType::NameCheck, bytesOf({1}));
    waitForStatus("lNameTaken");
    EXPECT_EQ(panel().getPendingNameChecks(), 0u);

    // Ending the edit checks the name once more; free now, it may be registered.
    pressKey(SDLK_ESCAPE);
    expectNameCheck("Red");
    connection->send(MessageType::NameCheck, bytesOf({0}));
    waitForStatus("lEverythingOK");
    typeInto(emailBox(), "red@example.org");
    // The O must act as the shortcut of OK: had it gone into the box, the address in the payload
    // below would not match.
    pressKey(SDLK_o);
    std::optional<Frame> request = receiveLooping(*connection);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->type, MessageType::RegisterAccount);
    // Version 1.2.2, the name, the stored digest of the password and the address.
    EXPECT_EQ(toHex(request->payload),
              toHex(bytesOf({1, 2, 2}) + veltrane::test::text("Red") +
                    digestBytes(shared::core::createPasswordHash("Red", "Kestrel42", "")) +
                    veltrane::test::text("red@example.org")));
    // The digest travels in place of the password, which must show up neither in the request nor
    // in the log.
    EXPECT_EQ(request->payload.find("Kestrel42"), std::string::npos);
    EXPECT_EQ(countLogLines("Kestrel42"), 0);
}

TEST_F(ScriptedRegistrationTest, AnAnswerNoCheckAskedForLeavesTheFormCompleteAndTheCountAtZero) {
    completeForm();
    ASSERT_EQ(panel().getPendingNameChecks(), 0u);
    connection->send(MessageType::NameCheck, bytesOf({0}));
    // Without catching up first, the count would be zero merely because the extra answer had not
    // arrived yet. The count is unsigned, so taking one from zero would wrap to a huge number and
    // the form would wait for answers that never come.
    catchUp(*connection);
    EXPECT_EQ(panel().getPendingNameChecks(), 0u);
    expectStatus(panel(), "lEverythingOK");
    click(nameBox());
    // The letter is added to the kept name, giving "Reds". The status must go back to checking,
    // which shows that the extra answer was not saved up for this check.
    typeText("s");
    expectStatus(panel(), "lCheckingNameTaken");
    expectNameCheck("Reds");
    connection->send(MessageType::NameCheck, bytesOf({0}));
    waitForStatus("lEverythingOK");
}

TEST_F(ScriptedRegistrationTest, CancelDuringTheRequestReconnectsAndCancelOtherwiseLeadsToTheLogIn) {
    completeForm();
    pressKey(SDLK_RETURN);
    std::optional<Frame> request = receiveLooping(*connection);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->type, MessageType::RegisterAccount);
    ASSERT_TRUE(menus().getWaitContainer()->isShown());

    // This master never answers: Cancel gives up the request, and the panel stays.
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
    EXPECT_TRUE(panel().isShown());
    EXPECT_EQ(root->getScreen(), &panel());
    EXPECT_EQ(nameBox().getText(), "Red");
    EXPECT_EQ(passwordBox().getText(), "Kestrel42");
    // The client ends the old connection itself, so a late answer to the abandoned request cannot
    // turn up on the new one.
    EXPECT_TRUE(connection->waitForEnd());
    connection = acceptMaster();
    ASSERT_NE(connection, nullptr);
    // The new connection checks the kept name once as a whole, not letter by letter as typing
    // does.
    expectNameCheck("Red");
    expectStatus(panel(), "lCheckingNameTaken");
    connection->send(MessageType::NameCheck, bytesOf({0}));
    waitForStatus("lEverythingOK");

    // With no request under way, Cancel leaves the panel and closes the connection instead of
    // opening another.
    pressKey(SDLK_c);
    EXPECT_FALSE(panel().isShown());
    EXPECT_TRUE(menus().getLoginPanel()->isShown());
    EXPECT_EQ(root->getScreen(), menus().getLoginPanel());
    EXPECT_TRUE(connection->waitForEnd());
    EXPECT_FALSE(client().isConnected(MASTER_SERVER_CONNECTION));
}

TEST_F(ScriptedRegistrationTest, AnOutdatedVersionLeadsToTheMainMenu) {
    // Sent without any request from the client: the panel has to react to it at any time, not just
    // while waiting for an answer.
    connection->send(MessageType::OutdatedVersion);
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectMessage("lMSInfo", "lOutdatedVersion", panel());
    EXPECT_TRUE(connection->waitForEnd());
    menus().getMessagePanel()->getOKButton()->send("Clicked");
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
}

TEST_F(ScriptedRegistrationTest, ACutAnswerIsAFreeNameAndAMissingStatusTextIsTheTablesError) {
    // A name of one letter causes two checks, one for the letter and one when the edit ends.
    fillForm("R", "Kestrel42", "Kestrel42", "");
    expectNameCheck("R");
    expectNameCheck("R");
    // The first answer says taken, but it is not the last. The second has no payload, so reading
    // it fails, is logged once and counts as free; the form therefore ends up complete.
    connection->send(MessageType::NameCheck, bytesOf({1}));
    connection->send(MessageType::NameCheck);
    waitForStatus("lEverythingOK");
    EXPECT_EQ(countLogLines("Packet read error."), 1);

    // The next letter makes the status ask for the removed text. The exception passes out through
    // typeText, so the status is set while the key is being handled and not in a later pass.
    strings().remove("lCheckingNameTaken");
    click(nameBox());
    EXPECT_THROW(typeText("e"), nuvra::core::Exception);
    EXPECT_EQ(countLogLines("\"lCheckingNameTaken\" does not exist."), 1);
}

}  // namespace
}  // namespace veltrane::client::gui::test
