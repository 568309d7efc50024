/*
 * Plays the master server against the real log-in panel over a loopback connection. A test fills
 * the boxes or prepares a saved hash, presses OK, accepts the connection, sends a challenge and
 * inspects the proof that comes back; the reply it then sends decides which panel must follow.
 * Panel, settings, account and network client are shared through singletons, so both sides of the
 * exchange can be checked. The client advances only while the test runs its loop, which is why the
 * helpers mix loop passes with short waits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/uuid/uuid.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/GUI/TextField.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/FrameClient.h"
#include "Support/LoopbackListener.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/AccountSettings.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::core::MessageType;
using std::chrono::seconds;
using testing::ElementsAre;
using veltrane::test::bytesOf;
using veltrane::test::Frame;
using veltrane::test::FrameClient;
using veltrane::test::frameOf;
using veltrane::test::toHex;

const std::string KNOWN_HASH = "WtoCOwisro6Oc+68uTOjWQ541ofpjqPVKamnEpDFnHA=";
// This challenge and the known hash belong to the proof bytes written out in the tests below. A
// change to either one changes those 32 bytes.
const std::string KNOWN_CHALLENGE =
    bytesOf({0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78, 0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0});
// Another challenge of the same 16 bytes' length, to show that one hash gives a different proof
// for each challenge.
const std::string OTHER_CHALLENGE = std::string(16, '\x5A');

nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
nuvra::core::StringManager& strings() { return Singleton<nuvra::core::StringManager>::getInstance(); }
shared::core::Account& account() { return Singleton<shared::core::Account>::getInstance(); }

// The name goes into the hash as well, so the same password under another name gives another text.
// The result has the form in which `pAccountPassword` keeps it.
std::string hashText(const std::string& name, const std::string& password) {
    return nuvra::core::toString(shared::core::hashPassword(name, password));
}

// The offset fits only names of seven letters: 3 version bytes, 7 letters and the NUL put the
// proof at byte 11 of the payload.
std::string proofOf(const Frame& login) {
    // After the version bytes and "Sky Owl" with its NUL.
    return login.payload.substr(3 + 8, 32);
}

// The client's root on the menus, logged in to no account yet, and the
// master server's port of the loopback, where a test's scripted master
// listens. Multiplayer has opened the log-in panel.
class LoginPanelTest : public ClientGUIFixture {
protected:
    // The settings have to be in place before the menus are shown, because the panel takes its
    // name, check box and placeholder from them. The assertions stop a test early if the key did
    // not lead to the panel.
    void SetUp() override {
        ClientGUIFixture::SetUp();
        prepareSettings();
        showMenus();
        pressKey(SDLK_m);
        passes(4, 100);
        ASSERT_TRUE(login().isShown());
        ASSERT_EQ(root->getScreen(), &login());
    }

    void TearDown() override {
        client().disconnect(-1);
        ClientGUIFixture::TearDown();
    }

    // The settings as the files left them, before the panel is shown.
    virtual void prepareSettings() {}

    static LoginPanel& login() { return *menus().getLoginPanel(); }
    static nuvra::gui::TextBox& nameBox() { return *login().getNameBox(); }
    static nuvra::gui::TextBox& passwordBox() { return *login().getPasswordBox(); }

    // Editing starts as a click on the box starts it.
    void edit(nuvra::gui::TextBox& box) {
        // Dispatching at once lets the panel react to the start of editing, for instance by
        // emptying the placeholder, before the first typed letter arrives.
        box.startEditing();
        root->dispatchMessages();
    }
    void typeInto(nuvra::gui::TextBox& box, const std::string& text) {
        edit(box);
        typeText(text);
    }
    // A click on the check box.
    static void tickSavePassword(bool checked) {
        // Does nothing if the box already has the wanted state. Otherwise "Checked" is sent by
        // hand for ticking and unticking alike, and the panel reads the new state from the box.
        nuvra::gui::CheckBox& box = *login().getSavePasswordBox();
        if (box.isChecked() != checked) {
            box.setChecked(checked);
            box.send("Checked");
        }
    }
    // Into emptied boxes: the name, Tab, the password; the password box is still being edited.
    void enterAccount(const std::string& name, const std::string& password) {
        // Emptied first, so that text left from an earlier round is not continued. Callers then
        // press Return to log in from the box, or Escape to end the editing, after which letters
        // such as O and C work as the buttons' keys again.
        nameBox().setText(nuvra::video::Text(""));
        passwordBox().setText(nuvra::video::Text(""));
        typeInto(nameBox(), name);
        pressKey(SDLK_TAB);
        typeText(password);
    }

    // The master's side of the connection that the log-in opens.
    std::unique_ptr<FrameClient> acceptLogin() {
        // A null result only records a failure here, since a function that returns a value cannot
        // use ASSERT. Callers therefore check the pointer again before they use it.
        std::unique_ptr<FrameClient> master = masterServer->acceptFrames(seconds(20));
        EXPECT_NE(master, nullptr);
        return master;
    }
    // The next frame of the client, the loop running meanwhile.
    std::optional<Frame> receiveLooping(FrameClient& master) {
        const auto deadline = std::chrono::steady_clock::now() + seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // The client has to get its turn for an answer to come about, so each round runs one
            // pass and then waits just 2 ms for a frame. After 20 seconds without one the result
            // is empty.
            loopPass(1);
            if (std::optional<Frame> frame = master.receive(std::chrono::milliseconds(2))) {
                return frame;
            }
        }
        return std::nullopt;
    }
    // The client's answer to the challenge.
    std::optional<Frame> challenge(FrameClient& master, const std::string& challengeBytes) {
        master.send(MessageType::Challenge, challengeBytes);
        std::optional<Frame> answer = receiveLooping(master);
        EXPECT_TRUE(answer);
        // The 0 stands in for an absent answer, so that an empty optional is reported as a failure
        // and not dereferenced.
        EXPECT_EQ(answer ? answer->type : 0, MessageType::Login);
        return answer;
    }

    // Shown again, as the message box's OK shows it.
    static void showAgain() {
        // Hiding first makes the second call a real change from hidden to shown, at which the
        // panel takes up the settings again. Tests use this after they have changed a setting
        // behind its back.
        login().setShown(false, true);
        login().setShown(true, true);
    }
    // The client's answer, and what the pass after it left.
    void expectLoginOf60Bytes(const std::optional<Frame>& answer) {
        ASSERT_TRUE(answer);
        // For the name "Sky Owl" the sum is 2 bytes of length, 2 of type, 3 of version, 8 of name
        // with NUL, 32 of proof and 13 after it, 60 in all. Another name length would change it.
        EXPECT_EQ(frameOf(answer->type, answer->payload).size(), 60u);
    }

    // The box is open with that title and text over the hidden panel; OK brings the panel back.
    void expectMessageAndClose(const std::string& title, const std::string& text) {
        // Everything about the open box is checked before OK is sent, because OK brings back both
        // the panel and the root's screen.
        MessagePanel& box = *menus().getMessagePanel();
        ASSERT_TRUE(box.isShown());
        EXPECT_EQ(words(box.getTitle()), title);
        EXPECT_EQ(words(box.getTextLabel()->getText()), text);
        EXPECT_FALSE(login().isShown());
        EXPECT_FALSE(menus().getWaitContainer()->isShown());
        EXPECT_EQ(root->getScreen(), nullptr);
        box.getOKButton()->send("Clicked");
        EXPECT_TRUE(login().isShown());
        EXPECT_EQ(root->getScreen(), &login());
    }

    // Declared before the listener on purpose: members are built in this order and destroyed in
    // reverse, so the lock is held before the fixed port is opened and until after it is closed.
    veltrane::test::TestLock masterPort{"master-port"};
    // Optional so that a test can close the port early and have nothing listening there.
    std::optional<veltrane::test::LoopbackListener> masterServer{std::in_place,
                                                                 shared::core::CommunicationEndpoint::PORT};
};

TEST_F(LoginPanelTest, ShowsTheFormTheAccountButtonsAndOKAndCancel) {
    EXPECT_EQ(login().getSize(), Vector(350, 225));
    EXPECT_EQ(words(login().getTitle()), languageText("lLogin"));
    EXPECT_EQ(login().getForm()->getPosition(), Vector(10, 35));
    EXPECT_EQ(login().getForm()->getSize(), Vector(330, 95));
    EXPECT_EQ(words(login().getForm()->getLabel("LoginPrompt")->getText()), languageText("lLoginPrompt"));
    EXPECT_TRUE(passwordBox().isPasswordMode());
    EXPECT_FALSE(nameBox().isPasswordMode());
    struct Row {
        nuvra::gui::Button* button;
        std::string captionKey;
        Vector position;
        Vector size;
        bool active;
    };
    // OK starts inactive because no password has been entered. The lower row ends at 220 + 120 =
    // 340 and 195 + 20 = 215, which leaves 10 to the right and bottom edges of the 350 by 225
    // panel.
    const Row rows[] = {
        {login().getRegisterAccountButton(), "lRegisterAccount", Vector(85, 140), Vector(180, 20), true},
        {login().getRecoverPasswordButton(), "lRecoverPassword", Vector(85, 165), Vector(180, 20), false},
        {login().getLoginButton(), "lOK", Vector(95, 195), Vector(120, 20), false},
        {login().getCancelButton(), "lCancel", Vector(220, 195), Vector(120, 20), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.captionKey);
        EXPECT_EQ(words(row.button->getCaption()), languageText(row.captionKey));
        EXPECT_EQ(row.button->getPosition(), row.position);
        EXPECT_EQ(row.button->getSize(), row.size);
        EXPECT_EQ(row.button->isActive(), row.active);
    }
    // Its hint's markup is parsed: two lines.
    EXPECT_EQ(login().getRegisterAccountButton()->getHint().getLines().size(), 2u);
    enterAccount("Sky Owl", "Kestrel42");
    // Escape ends the editing here and does not cancel the panel; OK becomes active afterwards,
    // with both boxes filled.
    pressKey(SDLK_ESCAPE);
    tickSavePassword(true);
    passes(4, 100);
    EXPECT_TRUE(login().getLoginButton()->isActive());
    draw();
    saveScreenshot("LoginPanel");
}

// Saving on, with the known account: the hash text of "Sky Owl" and its password.
class SavedLoginTest : public LoginPanelTest {
protected:
    // Runs before the menus are shown, so the panel comes up with the name filled in and a
    // readable placeholder where the password would be.
    void prepareSettings() override {
        strings().set("pAccountName", "Sky Owl");
        strings().set("pAccountPassword", KNOWN_HASH);
        strings().set("pSavePassword", true);
    }
};

// The expected bytes are written out and not computed with the client's own functions, so a change
// to the hashing, the proof or the layout of the frame shows up here.
TEST_F(SavedLoginTest, TheSavedHashAnswersTheChallengeWithTheKnownProof) {
    EXPECT_EQ(nameBox().getText(), "Sky Owl");
    EXPECT_TRUE(login().getSavePasswordBox()->isChecked());
    EXPECT_FALSE(passwordBox().isPasswordMode());
    EXPECT_EQ(passwordBox().getText(), languageText("lSaved"));
    EXPECT_TRUE(login().getLoginButton()->isActive());
    draw();
    saveScreenshot("LoginPanelSaved");

    pressKey(SDLK_o);
    EXPECT_FALSE(login().getLoginButton()->isActive());
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    EXPECT_EQ(words(menus().getWaitContainer()->getTextLabel()->getText()), languageText("lAuthenticating"));
    std::unique_ptr<FrameClient> master = acceptLogin();
    ASSERT_NE(master, nullptr);
    // Pins the input before the answer is judged. The leading 12 00 is 18, low byte first: 2 bytes
    // of type and 16 of challenge, without the length field itself.
    ASSERT_EQ(toHex(frameOf(MessageType::Challenge, KNOWN_CHALLENGE)),
              "12 00 3C 00 0F 1E 2D 3C 4B 5A 69 78 87 96 A5 B4 C3 D2 E1 F0");
    std::optional<Frame> answer = challenge(*master, KNOWN_CHALLENGE);
    ASSERT_TRUE(answer);
    // By the same count 3A 00 is 58: 2 bytes of type and 56 of payload.
    EXPECT_EQ(
        toHex(frameOf(answer->type, answer->payload)),
        "3A 00 0B 00 01 02 02 53 6B 79 20 4F 77 6C 00 "
        "3D 2E 4B FE 72 A1 DD DE D2 89 FE 70 70 93 6D 0A 7A 4C EE ED 71 BB 4B 40 52 2F E3 C8 01 AA B6 51 "
        "4C 69 6E 75 78 2D 78 38 36 5F 36 34 00");
    // The challenge becomes the session key byte for byte, in the order in which it was received.
    const boost::uuids::uuid& sessionKey = account().getSessionKey();
    EXPECT_EQ(std::string(sessionKey.begin(), sessionKey.end()), KNOWN_CHALLENGE);
    EXPECT_EQ(account().getPasswordHash(), KNOWN_HASH);
    // Saved, it stays.
    EXPECT_EQ(strings().get("pAccountPassword"), KNOWN_HASH);
    EXPECT_EQ(passwordBox().getText(), languageText("lSaved"));
    EXPECT_EQ(countLogLines(KNOWN_HASH), 0);
}

TEST_F(SavedLoginTest, AcceptanceHandsOverToTheBrowserAndLeavesTheBrowsersReplyQueued) {
    pressKey(SDLK_RETURN);
    std::unique_ptr<FrameClient> master = acceptLogin();
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(challenge(*master, KNOWN_CHALLENGE));
    // LoginAccepted and a game list of one record, in one write.
    shared::core::GameListing listing;
    listing.name = "Open Game";
    listing.host = "127.0.0.1";
    listing.port = 5121;
    nuvra::core::Packet records;
    records << listing;
    const std::string gameList = records.getData();
    // One write, so that the list can already be waiting when the acceptance is handled. Sent
    // separately, it might arrive after the log-in panel had stopped reading, and the check of the
    // queue would prove little.
    master->sendRaw(veltrane::test::frameOf(MessageType::LoginAccepted, bytesOf({0x09, 0x00, 0x00, 0x00}) +
                                                                            veltrane::test::text("SKY OWL")) +
                    veltrane::test::frameOf(MessageType::GameList, gameList));
    ASSERT_EQ(toHex(veltrane::test::frameOf(MessageType::LoginAccepted, bytesOf({0x09, 0x00, 0x00, 0x00}) +
                                                                            veltrane::test::text("SKY OWL"))),
              "0E 00 0C 00 09 00 00 00 53 4B 59 20 4F 57 4C 00");
    VisibilityLog shown;
    shown.listenTo(login(), "login");
    shown.listenTo(*menus().getGameBrowserPanel(), "browser");
    ASSERT_TRUE(loopUntil([this] { return root->getScreen() != &login(); }));
    EXPECT_EQ(root->getScreen(), menus().getGameBrowserPanel());
    // The order counts: the log-in panel hides before the browser appears.
    EXPECT_THAT(shown.take(), ElementsAre("login:Hidden", "browser:Shown"));
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
    // The master's spelling replaces the one the user had, and the four bytes before it, low byte
    // first, give the account ID 9.
    EXPECT_EQ(strings().get("pAccountName"), "SKY OWL");
    EXPECT_EQ(account().getID(), 9u);
    // The pass stopped reading after the hand-over.
    nuvra::network::NetworkMessage queued = client().receiveMessage(MASTER_SERVER_CONNECTION);
    // Had the log-in panel read on, it would have taken this message and the browser would miss
    // its first list.
    EXPECT_EQ(queued.getType(), MessageType::GameList);
    shared::core::GameListing received;
    queued >> received;
    EXPECT_TRUE(queued.isValid());
    EXPECT_EQ(received.name, "Open Game");
}

// Both outcomes run on the same panel, one after the other, so the second round also shows that a
// failed log-in leaves it ready for another try.
TEST_F(SavedLoginTest, ARefusalOrALostConnectionEndsInTheMessageBoxThatLeadsBack) {
    struct Case {
        std::string name;
        std::function<void(FrameClient&)> answer;
        std::string titleKey;
        std::string textKey;
    };
    const Case cases[] = {
        {"refused",
         [](FrameClient& master) {
             master.send(MessageType::LoginRefused, veltrane::test::text("lInvalidCredentials"));
         },
         "lAuthError", "lInvalidCredentials"},
        {"connection closed", [](FrameClient& master) { master.close(); }, "lNetworkError", "lMSUnreachable"},
    };
    for (const Case& outcome : cases) {
        SCOPED_TRACE(outcome.name);
        pressKey(SDLK_o);
        std::unique_ptr<FrameClient> master = acceptLogin();
        ASSERT_NE(master, nullptr);
        ASSERT_TRUE(challenge(*master, KNOWN_CHALLENGE));
        outcome.answer(*master);
        ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
        expectMessageAndClose(languageText(outcome.titleKey), languageText(outcome.textKey));
        // In the second case the test has closed the connection itself, so there is no end to wait
        // for. In the first, the client must close it after the refusal.
        EXPECT_TRUE(master->isClosed() || master->waitForEnd());
        EXPECT_FALSE(client().isConnected(MASTER_SERVER_CONNECTION));
        EXPECT_TRUE(login().getLoginButton()->isActive());
        // The saved hash stays saved.
        EXPECT_EQ(strings().get("pAccountPassword"), KNOWN_HASH);
    }
}

TEST_F(SavedLoginTest, NothingListeningOnTheMastersPortEndsInTheMessageBox) {
    // Closes the listener while the fixture still holds the port's lock, so no other holder of
    // that lock can start listening there in the meantime.
    masterServer.reset();
    pressKey(SDLK_o);
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    expectMessageAndClose(languageText("lNetworkError"), languageText("lMSUnreachable"));
    EXPECT_TRUE(login().getLoginButton()->isActive());
}

TEST_F(SavedLoginTest, AnOutdatedVersionLeadsToTheMainMenu) {
    pressKey(SDLK_o);
    std::unique_ptr<FrameClient> master = acceptLogin();
    ASSERT_NE(master, nullptr);
    // Sent in place of the challenge: the client has to handle this answer before it has proved
    // anything.
    master->send(MessageType::OutdatedVersion);
    ASSERT_TRUE(loopUntil([] { return menus().getMessagePanel()->isShown(); }));
    MessagePanel& box = *menus().getMessagePanel();
    EXPECT_EQ(words(box.getTitle()), languageText("lMSInfo"));
    EXPECT_EQ(words(box.getTextLabel()->getText()), languageText("lOutdatedVersion"));
    EXPECT_FALSE(login().isShown());
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
    EXPECT_TRUE(master->waitForEnd());
    box.getOKButton()->send("Clicked");
    EXPECT_TRUE(menus().getMainMenuPanel()->isShown());
    // OK leads to the main menu here and not back to the log-in, and Multiplayer stays inactive
    // there.
    EXPECT_FALSE(menus().getMainMenuPanel()->getMultiplayerButton()->isActive());
}

TEST_F(SavedLoginTest, AStoredHashOfAnotherSizeIsWarnedAboutAndStillAnswered) {
    struct Case {
        std::string hash;
        // The proof of the first 32 bytes of a longer hash is the known one.
        bool knownProof;
    };
    // The known digest followed by three more bytes.
    const std::string longer = "WtoCOwisro6Oc+68uTOjWQ541ofpjqPVKamnEpDFnHABAgM=";
    for (const Case& stored : {Case{"abc", false}, Case{"", false}, Case{longer, true}}) {
        SCOPED_TRACE(stored.hash);
        strings().set("pAccountPassword", stored.hash);
        showAgain();
        // Earlier rounds have logged the same warning, so each round compares with the count
        // before it.
        const long warnings = countLogLines("Sizes do not match.");
        pressKey(SDLK_o);
        std::unique_ptr<FrameClient> master = acceptLogin();
        ASSERT_NE(master, nullptr);
        std::optional<Frame> answer = challenge(*master, KNOWN_CHALLENGE);
        expectLoginOf60Bytes(answer);
        EXPECT_EQ(countLogLines("Sizes do not match."), warnings + 1);
        // Comparing the result with a flag checks both directions: the longer hash must give the
        // known proof, the two others must not.
        EXPECT_EQ(toHex(proofOf(*answer)) ==
                      "3D 2E 4B FE 72 A1 DD DE D2 89 FE 70 70 93 6D 0A 7A 4C EE ED 71 BB 4B 40 52 2F E3 C8 "
                      "01 AA B6 51",
                  stored.knownProof);
        // Cancel ends this log-in and frees the panel for the next round. Waiting for the end of
        // the connection makes sure that the next one accepted is a new one.
        pressKey(SDLK_c);
        EXPECT_TRUE(master->waitForEnd());
    }
}

// A line break in the name would split its entry in the account file, so the spelling received is
// dropped while the log-in itself still succeeds.
TEST_F(SavedLoginTest, AnInvalidSpellingFromTheMasterKeepsTheTypedName) {
    pressKey(SDLK_o);
    std::unique_ptr<FrameClient> master = acceptLogin();
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(challenge(*master, KNOWN_CHALLENGE));
    master->send(MessageType::LoginAccepted,
                 bytesOf({0x09, 0x00, 0x00, 0x00}) + veltrane::test::text("Sky\nOwl"));
    ASSERT_TRUE(loopUntil([this] { return root->getScreen() == menus().getGameBrowserPanel(); }));
    EXPECT_EQ(strings().get("pAccountName"), "Sky Owl");
    EXPECT_EQ(
        countLogLines("The master server's spelling of the account name is invalid; \"Sky Owl\" is kept."),
        1);
    std::filesystem::create_directories(path("Config"));
    Singleton<shared::core::AccountSettings>::getInstance().save();
    std::ifstream saved(path("Config/Account.cfg"));
    std::string line;
    std::vector<std::string> names;
    while (std::getline(saved, line)) {
        // `rfind` with position 0 matches only at the start of the line. Collecting each such
        // line, instead of stopping at the first, also shows that the entry is there just once.
        if (line.rfind("pAccountName", 0) == 0) {
            names.push_back(line);
        }
    }
    EXPECT_THAT(names, ElementsAre("pAccountName = Sky Owl"));
}

// The saved hash was made from name and password together, so it no longer fits once the name is
// edited. The setting itself is kept, which is why showing the panel again brings the placeholder
// back.
TEST_F(SavedLoginTest, EditingTheNameEmptiesTheSavedPasswordAndEditingThePasswordMasksItAgain) {
    typeInto(nameBox(), "s");
    EXPECT_EQ(passwordBox().getText(), "");
    EXPECT_FALSE(login().getLoginButton()->isActive());
    pressKey(SDLK_ESCAPE);
    showAgain();
    EXPECT_EQ(passwordBox().getText(), languageText("lSaved"));
    edit(passwordBox());
    // The placeholder is readable text; typing over it unmasked would show the new password.
    EXPECT_TRUE(passwordBox().isPasswordMode());
    EXPECT_EQ(passwordBox().getText(), "");
    typeText("Kestrel42");
    pressKey(SDLK_ESCAPE);
    EXPECT_TRUE(login().getLoginButton()->isActive());
}

// The stored hash depends only on name and password and is the same in both rounds. The challenge
// is mixed in for the proof alone, so a proof once sent does not fit the next log-in.
TEST_F(LoginPanelTest, TwoLogInsWithTheSamePasswordSendTwoProofsOfOneStoredHash) {
    const std::string hash = hashText("Sky Owl", "Kestrel42");
    std::vector<std::string> proofs;
    for (const std::string& challengeBytes : {KNOWN_CHALLENGE, OTHER_CHALLENGE}) {
        enterAccount("Sky Owl", "Kestrel42");
        pressKey(SDLK_RETURN);
        std::unique_ptr<FrameClient> master = acceptLogin();
        ASSERT_NE(master, nullptr);
        std::optional<Frame> answer = challenge(*master, challengeBytes);
        expectLoginOf60Bytes(answer);
        proofs.push_back(proofOf(*answer));
        EXPECT_EQ(account().getPasswordHash(), hash);
        // Neither the password nor the stored hash goes out.
        EXPECT_EQ(answer->payload.find("Kestrel42"), std::string::npos);
        // The first eight characters are enough to notice the hash text in the payload, even if
        // only a part of it were sent.
        EXPECT_EQ(answer->payload.find(hash.substr(0, 8)), std::string::npos);
        pressKey(SDLK_c);
        EXPECT_TRUE(master->waitForEnd());
    }
    EXPECT_NE(proofs[0], proofs[1]);
    EXPECT_EQ(countLogLines(hash), 0);
    EXPECT_EQ(countLogLines("Kestrel42"), 0);
}

TEST_F(SavedLoginTest, UntickingEmptiesTheSavedHashAtOnceAndTickingItAgainPutsItBack) {
    tickSavePassword(false);
    EXPECT_FALSE(strings().getBool("pSavePassword"));
    // Quitting now leaves no hash in the account file.
    EXPECT_EQ(strings().get("pAccountPassword"), "");
    tickSavePassword(true);
    EXPECT_EQ(strings().get("pAccountPassword"), KNOWN_HASH);
    // A password typed meanwhile is saved only with its own log-in.
    tickSavePassword(false);
    typeInto(passwordBox(), "Kestrel42");
    tickSavePassword(true);
    // The typed password has replaced the saved one, so ticking must not put the old hash back,
    // and the new one is stored only when OK is pressed.
    EXPECT_EQ(strings().get("pAccountPassword"), "");
}

TEST_F(LoginPanelTest, WithoutSavingThePasswordIsForgottenOnceTheProofIsSentWhateverTheOutcome) {
    struct Case {
        std::string name;
        std::string reply;
    };
    const Case cases[] = {
        {"accepted", frameOf(MessageType::LoginAccepted,
                             bytesOf({0x09, 0x00, 0x00, 0x00}) + veltrane::test::text("Sky Owl"))},
        {"refused", frameOf(MessageType::LoginRefused, veltrane::test::text("lInvalidCredentials"))},
    };
    for (const Case& outcome : cases) {
        SCOPED_TRACE(outcome.name);
        // Saved before saving was switched off.
        strings().set("pAccountPassword", KNOWN_HASH);
        enterAccount("Sky Owl", "Kestrel42");
        pressKey(SDLK_RETURN);
        std::unique_ptr<FrameClient> master = acceptLogin();
        ASSERT_NE(master, nullptr);
        expectLoginOf60Bytes(challenge(*master, KNOWN_CHALLENGE));
        // Checked before the master has replied: the password is dropped when the proof goes out,
        // not when the outcome is known. The checks after the reply show that neither outcome
        // brings it back.
        EXPECT_EQ(passwordBox().getText(), "");
        EXPECT_EQ(strings().get("pAccountPassword"), "");
        master->sendRaw(outcome.reply);
        ASSERT_TRUE(loopUntil([this] { return root->getScreen() != &login(); }));
        EXPECT_EQ(passwordBox().getText(), "");
        EXPECT_EQ(strings().get("pAccountPassword"), "");
        EXPECT_FALSE(strings().getBool("pSavePassword"));
        // Back to the panel for the next outcome.
        menus().getMessagePanel()->setShown(false, true);
        // Acceptance ends in the browser and refusal in the message box, so both are hidden
        // whichever was open. The connection is closed as well, and the panel has to become the
        // root's screen again, which showing it does not do.
        menus().getGameBrowserPanel()->setShown(false, true);
        client().disconnect(MASTER_SERVER_CONNECTION);
        showAgain();
        root->setScreen(&login());
    }
}

TEST_F(LoginPanelTest, SavingKeepsTheTypedPasswordsHashAndShowsThePlaceholder) {
    enterAccount("Sky Owl", "Kestrel42");
    pressKey(SDLK_ESCAPE);
    tickSavePassword(true);
    EXPECT_TRUE(strings().getBool("pSavePassword"));
    pressKey(SDLK_o);
    // No loop pass and no master are needed for this: pressing OK stores hash and name at once,
    // before any reply.
    EXPECT_EQ(strings().get("pAccountPassword"), hashText("Sky Owl", "Kestrel42"));
    EXPECT_FALSE(passwordBox().isPasswordMode());
    EXPECT_EQ(passwordBox().getText(), languageText("lSaved"));
    EXPECT_EQ(strings().get("pAccountName"), "Sky Owl");
}

TEST_F(LoginPanelTest, ASavedHashHoldingDoubleSlashesIsSavedEmptyWhileTheLogInGoesOn) {
    // A password whose hash text the account file would cut.
    std::string password;
    std::string hash;
    // `hash` starts empty, so the first round always runs. A hash text holds two slashes in a row
    // about once in a hundred tries, so the limit is only there to end the search if the text form
    // ever changes.
    for (int attempt = 0; hash.find("//") == std::string::npos; ++attempt) {
        ASSERT_LT(attempt, 100000);
        password = "Kestrel" + std::to_string(attempt);
        hash = hashText("Sky Owl", password);
    }
    enterAccount("Sky Owl", password);
    pressKey(SDLK_ESCAPE);
    tickSavePassword(true);
    pressKey(SDLK_o);
    // The test directory may not have this folder yet, and the file is to be written into it.
    std::filesystem::create_directories(path("Config"));
    Singleton<shared::core::AccountSettings>::getInstance().save();
    std::ifstream saved(path("Config/Account.cfg"));
    const std::string file((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    // The entry is written with an empty value instead of a shortened hash, which would look like
    // a real one when read back.
    EXPECT_NE(file.find("pAccountPassword = \n"), std::string::npos) << file;
    EXPECT_EQ(countLogLines("\"pAccountPassword\" cannot be saved as it is and is saved empty."), 1);
    EXPECT_EQ(countLogLines(hash), 0);

    std::unique_ptr<FrameClient> master = acceptLogin();
    ASSERT_NE(master, nullptr);
    std::optional<Frame> answer = challenge(*master, KNOWN_CHALLENGE);
    expectLoginOf60Bytes(answer);
    boost::uuids::uuid challengeKey{};
    std::copy(KNOWN_CHALLENGE.begin(), KNOWN_CHALLENGE.end(), challengeKey.begin());
    // The password is found by searching, so its proof cannot be written out beforehand and is
    // computed here from the same hash and challenge.
    const nuvra::system::SHA256 expected = shared::core::createLoginProof(hash, challengeKey);
    EXPECT_EQ(proofOf(*answer), nuvra::core::toRawString(expected.getData()));
    // Only the file gets the empty value; the running client keeps the full hash and can log in
    // with it.
    EXPECT_EQ(strings().get("pAccountPassword"), hash);
}

TEST_F(LoginPanelTest, CancelAbortsALogInUnderWayAndALaterOneConnectsAfresh) {
    enterAccount("Sky Owl", "Kestrel42");
    pressKey(SDLK_ESCAPE);
    tickSavePassword(true);
    pressKey(SDLK_o);
    // This master never sends its challenge.
    std::unique_ptr<FrameClient> silent = acceptLogin();
    ASSERT_NE(silent, nullptr);
    // Several passes without a challenge: the client has to go on waiting and neither give up nor
    // report an error.
    passes(5, 100);
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    EXPECT_FALSE(login().getLoginButton()->isActive());
    pressKey(SDLK_c);
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
    EXPECT_TRUE(login().isShown());
    EXPECT_EQ(root->getScreen(), &login());
    EXPECT_TRUE(login().getLoginButton()->isActive());
    // Cancel closes the connection as well as the wait display, so a late challenge cannot reach
    // the next log-in.
    EXPECT_TRUE(silent->waitForEnd());

    // Nothing is typed again: name and password must have survived the cancel. Accepting a second
    // connection shows that the old one is not reused.
    pressKey(SDLK_o);
    std::unique_ptr<FrameClient> fresh = acceptLogin();
    ASSERT_NE(fresh, nullptr);
    expectLoginOf60Bytes(challenge(*fresh, KNOWN_CHALLENGE));
}

// The same cancelling that aborts a log-in under way leaves the panel when none is running, and no
// connection may have been opened by then.
TEST_F(LoginPanelTest, CancelInIdleLeadsToTheMainMenu) {
    VisibilityLog shown;
    shown.listenTo(login(), "login");
    shown.listenTo(*menus().getMainMenuPanel(), "main menu");
    pressKey(SDLK_ESCAPE);
    EXPECT_THAT(shown.take(), ElementsAre("login:Hidden", "main menu:Shown"));
    EXPECT_EQ(root->getScreen(), menus().getMainMenuPanel());
    EXPECT_EQ(masterServer->getAcceptedCount(), 0u);
}

TEST_F(LoginPanelTest, EveryRegistrationShowsTheAgreementAsTheCommunicator) {
    EULAPanel& agreement = *menus().getEULAPanel();
    nuvra::gui::Component* communicatorWhenShown = nullptr;
    // A local class cannot capture the test's variables, so it passes each message on to a
    // function that can.
    struct Listener : nuvra::core::Messenger {
        std::function<void(const nuvra::core::Message&)> heard;
        void receive(const nuvra::core::Message& message) override { heard(message); }
    } listener;
    listener.heard = [&](const nuvra::core::Message& message) {
        if (message.is("Shown") && message.getSender() == &agreement) {
            // Noted at the moment of the message: a look at the screen afterwards could not tell
            // whether it was set before or after the agreement was shown.
            communicatorWhenShown = root->getScreen();
        }
    };
    agreement.connect(&listener);
    // The agreement's OK leads on to the registration, its Cancel back here.
    for (SDLKey leave : {SDLK_o, SDLK_c, SDLK_o}) {
        SCOPED_TRACE(leave);
        // Cleared in each round, or the value of the round before would satisfy the check.
        communicatorWhenShown = nullptr;
        login().getRegisterAccountButton()->send("Clicked");
        EXPECT_FALSE(login().isShown());
        EXPECT_TRUE(agreement.isShown());
        EXPECT_EQ(communicatorWhenShown, &agreement);
        passes(4, 100);
        // Usable before its text has been scrolled.
        EXPECT_EQ(agreement.getTextField()->getScrollBar()->getStep(), 0);
        EXPECT_TRUE(agreement.getOKButton()->isActive());
        pressKey(leave);
        EXPECT_FALSE(agreement.isShown());
        if (leave == SDLK_o) {
            EXPECT_TRUE(menus().getRegisterAccountPanel()->isShown());
            // As the registration leads back after its Cancel.
            menus().getRegisterAccountPanel()->setShown(false, true);
            login().setShown(true, true);
            root->setScreen(&login());
        } else {
            EXPECT_TRUE(login().isShown());
            EXPECT_EQ(root->getScreen(), &login());
        }
        passes(4, 100);
    }
    // The listener is a local of this test, while the agreement belongs to the menus and outlives
    // it, so the link must be cut before the listener goes.
    agreement.disconnect(&listener);
}

TEST_F(LoginPanelTest, TheNameBoxKeepsToTheNameRule) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    // Leading spaces and digits are dropped, runs of spaces shrink to one, trailing spaces go, and
    // the length ends at 16: of the 17 letters typed, the "q" is lost.
    for (const Case& name :
         {Case{" Sky", "Sky"}, Case{"1Sky", "Sky"}, Case{"Abcdefghijklmnopq", "Abcdefghijklmnop"},
          Case{"Sky   Owl", "Sky Owl"}, Case{"Sky Owl  ", "Sky Owl"}}) {
        SCOPED_TRACE(name.typed);
        nameBox().setText(nuvra::video::Text(""));
        typeInto(nameBox(), name.typed);
        pressKey(SDLK_ESCAPE);
        EXPECT_EQ(nameBox().getText(), name.kept);
        // The setting follows the box without a log-in, and it holds the corrected name, not the
        // typed one.
        EXPECT_EQ(strings().get("pAccountName"), name.kept);
    }
}

TEST_F(LoginPanelTest, OKNeedsBothBoxesButReturnInThePasswordBoxLogsInAnyway) {
    struct Case {
        std::string name;
        std::string password;
        bool active;
    };
    for (const Case& boxes : {Case{"", "", false}, Case{"Sky Owl", "", false}, Case{"", "Kestrel42", false},
                              Case{"Sky Owl", "Kestrel42", true}}) {
        SCOPED_TRACE(boxes.name + "/" + boxes.password);
        enterAccount(boxes.name, boxes.password);
        pressKey(SDLK_ESCAPE);
        EXPECT_EQ(login().getLoginButton()->isActive(), boxes.active);
    }
    // With an empty name OK stays inactive, but Return in the password box does not ask the
    // button. The accepted connection shows that the log-in really starts.
    enterAccount("", "Kestrel42");
    EXPECT_FALSE(login().getLoginButton()->isActive());
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(menus().getWaitContainer()->isShown());
    EXPECT_NE(acceptLogin(), nullptr);
}

}  // namespace
}  // namespace veltrane::client::gui::test
