#include "AccountPanelTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/uuid/uuid.hpp>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/Core/AccountRegistration.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::client::gui::test {

using nuvra::core::Singleton;
using shared::core::MessageType;

std::string digestBytes(const nuvra::system::SHA256& digest) {
    return nuvra::core::toRawString(digest.getData());
}

void AccountPanelTest::TearDown() {
    // The TCP client is a singleton and outlives the test, so a connection left open would be
    // carried into the next one.
    Singleton<nuvra::network::TCPClient>::getInstance().disconnect(-1);
    ClientGUIFixture::TearDown();
}

void AccountPanelTest::typeInto(nuvra::gui::TextBox& box, const std::string& text) {
    click(box);
    // A failed ASSERT leaves only this helper: the caller goes on with its next step, with the
    // failure recorded.
    ASSERT_TRUE(box.isEditing());
    typeText(text);
    pressKey(SDLK_ESCAPE);
}

void AccountPanelTest::retype(nuvra::gui::TextBox& box, const std::string& text) {
    box.setText(nuvra::video::Text(""));
    typeInto(box, text);
}

void AccountPanelTest::fillBoxes(
    std::initializer_list<std::pair<nuvra::gui::TextBox*, std::string>> entries) {
    // Two loops, so that no box still holds a text of an earlier fill while another is typed into.
    // In one loop, typing the first entry would be judged together with the old texts of the later
    // ones.
    for (const auto& entry : entries) {
        entry.first->setText(nuvra::video::Text(""));
    }
    for (const auto& [box, text] : entries) {
        if (!text.empty()) {
            typeInto(*box, text);
        }
    }
}

std::optional<veltrane::test::Frame> AccountPanelTest::receiveLooping(veltrane::test::FrameClient& master) {
    std::optional<veltrane::test::Frame> frame;
    // The lambda stores the frame and tests it in one go. A try waits 2 ms at most, so the
    // client's passes keep running; when loopUntil gives up, frame is still empty and is returned
    // so.
    loopUntil([&] { return (frame = master.receive(std::chrono::milliseconds(2))).has_value(); });
    return frame;
}

void AccountPanelTest::expectStatus(const AccountFormPanel& panel, const std::string& key) {
    const bool complete = key == "lEverythingOK";
    nuvra::gui::Label& status = *panel.getForm()->getLabel("Status");
    EXPECT_EQ(words(status.getText()), languageText(key));
    EXPECT_EQ(status.getColor(),
              complete ? nuvra::core::Color(0, 0.75f, 0, 1) : nuvra::core::Color(0.75f, 0, 0, 1));
    EXPECT_EQ(panel.getOKButton()->isActive(), complete);
}

void AccountPanelTest::openLogin() {
    pressKey(SDLK_m);
    passes(4, 100);
    ASSERT_TRUE(menus().getLoginPanel()->isShown());
}

void AccountPanelTest::logIn(const std::string& name, const std::string& password) {
    LoginPanel& login = *menus().getLoginPanel();
    retype(*login.getNameBox(), name);
    retype(*login.getPasswordBox(), password);
    pressKey(SDLK_RETURN);
    // Suits a master that answers by itself. One scripted in the test's own thread could not reply
    // during this wait.
    ASSERT_TRUE(loopUntil([this] { return root->getScreen() == menus().getGameBrowserPanel(); }));
}

void StandInAccountTest::TearDown() {
    // A test may have stopped the master itself, or never started it.
    if (masterRunning) {
        stopMaster();
    }
    AccountPanelTest::TearDown();
}

void StandInAccountTest::startMaster() {
    master.start();
    // Set after start has returned, so a start that throws leaves nothing for TearDown to stop.
    masterRunning = true;
}

void StandInAccountTest::stopMaster() {
    master.stop();
    masterRunning = false;
}

std::size_t StandInAccountTest::countMasterLines(const std::string& word, const std::string& text) const {
    std::size_t count = 0;
    for (const std::string& line : master.getRecords(word)) {
        // A line counts once, however often it holds the text.
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

bool StandInAccountTest::registerAtMaster(const std::string& name, const std::string& password,
                                          const std::string& email) {
    veltrane::test::FrameClient peer("127.0.0.1", veltrane::test::MASTER_SERVER_PORT);
    // The challenge comes first on a new connection. It is read here though registering makes no
    // use of it, or the receive below would take it for the answer.
    EXPECT_TRUE(peer.receiveType(MessageType::Challenge));
    nuvra::core::Packet registration;
    registration << shared::core::AccountRegistration::create(name, password, email);
    peer.send(MessageType::RegisterAccount, registration.getData());
    const std::optional<veltrane::test::Frame> answer = peer.receive();
    return answer && answer->type == MessageType::RegisterAccepted;
}

bool StandInAccountTest::acceptsLogin(const std::string& name, const std::string& password) {
    veltrane::test::FrameClient peer("127.0.0.1", veltrane::test::MASTER_SERVER_PORT);
    const std::optional<veltrane::test::Frame> challenge = peer.receiveType(MessageType::Challenge);
    // A uuid has 16 bytes; a longer payload would be copied past the end of sessionKey.
    if (!challenge || challenge->payload.size() != 16) {
        ADD_FAILURE() << "no challenge";
        return false;
    }
    boost::uuids::uuid sessionKey{};
    std::copy(challenge->payload.begin(), challenge->payload.end(), sessionKey.begin());
    // The request is made from the password's hash and this connection's session key, so the
    // challenge has to be read before a log-in can be written.
    const std::string hash = nuvra::core::toString(shared::core::hashPassword(name, password));
    peer.send(MessageType::Login,
              shared::core::writeLogin(shared::core::LoginRequest::create(name, hash, sessionKey)).getData());
    const std::optional<veltrane::test::Frame> answer = peer.receive();
    return answer && answer->type == MessageType::LoginAccepted;
}

std::unique_ptr<veltrane::test::FrameClient> ScriptedAccountTest::acceptMaster() {
    std::unique_ptr<veltrane::test::FrameClient> master =
        masterServer->acceptFrames(std::chrono::seconds(20));
    // The failure is recorded but the pointer may still be null, so the caller checks it before
    // use.
    EXPECT_NE(master, nullptr);
    return master;
}

void ScriptedAccountTest::catchUp(veltrane::test::FrameClient& master) {
    // Counted before the ping goes out, so earlier pongs do not end the wait: with 2 so far, it
    // lasts until there are 3. A pong raises the count without being returned by receive, which is
    // why a returned frame is a failure.
    const std::size_t pongs = master.getPongCount();
    master.send(nuvra::network::MessageType::Ping);
    ASSERT_TRUE(loopUntil([&] {
        EXPECT_FALSE(master.receive(std::chrono::milliseconds(2)));
        return master.getPongCount() > pongs;
    }));
    loopPass(1);
}

}  // namespace veltrane::client::gui::test
