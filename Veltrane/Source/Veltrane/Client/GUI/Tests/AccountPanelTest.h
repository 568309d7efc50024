#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ClientGUIFixture.h"
#include "EndToEnd/MasterStandIn.h"
#include "Nuvra/System/SHA256.h"
#include "Support/FrameClient.h"
#include "Support/LoopbackListener.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/GUI/AccountFormPanel.h"

namespace nuvra::gui {
class TextBox;
}  // namespace nuvra::gui

namespace veltrane::client::gui::test {

// The digest's 32 bytes, as a packet carries them.
std::string digestBytes(const nuvra::system::SHA256& digest);

// The client's root on the menus, the master server's port of the loopback
// held for the test, for the stand-in VeltraneMaster or a scripted master.
class AccountPanelTest : public ClientGUIFixture {
protected:
    void TearDown() override;

    // Editing started by a click on the box, the text typed, and Escape.
    void typeInto(nuvra::gui::TextBox& box, const std::string& text);
    // The box emptied first, without an event, as if it had been so.
    void retype(nuvra::gui::TextBox& box, const std::string& text);
    // Every box emptied, without an event, then each typed into in turn;
    // empty texts are left untyped.
    void fillBoxes(std::initializer_list<std::pair<nuvra::gui::TextBox*, std::string>> entries);
    // Passes until the master's next frame arrives; nothing after 20 s.
    std::optional<veltrane::test::Frame> receiveLooping(veltrane::test::FrameClient& master);

    // The status label reads the key's text, in green with OK active for
    // "lEverythingOK", else in red with OK inactive.
    static void expectStatus(const AccountFormPanel& panel, const std::string& key);
    // From the main menu, Multiplayer opens the log-in panel.
    void openLogin();
    // The name and the password typed on the log-in panel, then Return, until
    // the game browser has taken over.
    void logIn(const std::string& name, const std::string& password);

    veltrane::test::TestLock masterPort{"master-port"};
};

// With the stand-in VeltraneMaster on the master server's port, which the
// test starts once it has added its accounts.
class StandInAccountTest : public AccountPanelTest {
protected:
    void TearDown() override;

    void startMaster();
    void stopMaster();
    // Lines of the stand-in's output that start with the word ("Account", say) and hold the text.
    std::size_t countMasterLines(const std::string& word, const std::string& text) const;
    // Registers the account over a connection of the test's own, as another
    // player's client does; false when the stand-in refuses it.
    static bool registerAtMaster(const std::string& name, const std::string& password,
                                 const std::string& email);
    // Whether the stand-in takes a log-in of the test's own with the password.
    static bool acceptsLogin(const std::string& name, const std::string& password);

    veltrane::test::MasterStandIn master;

private:
    bool masterRunning = false;
};

// A scripted master server listening on the master server's port.
class ScriptedAccountTest : public AccountPanelTest {
protected:
    // The master's side of the next connection the client opens.
    std::unique_ptr<veltrane::test::FrameClient> acceptMaster();
    // Passes until the client has answered a ping of the master's, and one
    // more: what the master sent before it has been handled. The client must
    // send nothing else meanwhile.
    void catchUp(veltrane::test::FrameClient& master);

    std::optional<veltrane::test::LoopbackListener> masterServer{std::in_place,
                                                                 veltrane::test::MASTER_SERVER_PORT};
};

}  // namespace veltrane::client::gui::test
