#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/Text.h"
#include "Support/LoopbackListener.h"
#include "Support/ManualTicks.h"
#include "Support/ServerStub.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Client/GUI/MenuScreen.h"

namespace veltrane::client::gui::test {

// The "Shown" and "Hidden" of what it listens to, the sender's label first:
// "menu:Shown".
class VisibilityLog : public nuvra::core::Messenger {
public:
    void listenTo(nuvra::core::Messenger& sender, const std::string& label);
    void receive(const nuvra::core::Message& message) override;
    // The events so far, forgotten here.
    std::vector<std::string> take();

private:
    std::vector<std::pair<const nuvra::core::Messenger*, std::string>> labels;
    std::vector<std::string> events;
};

// The children of a container, back-most first.
struct ChildOrder : nuvra::gui::Container {
    static const std::list<nuvra::gui::Component*>& of(const nuvra::gui::Container& container) {
        return container.*(&ChildOrder::components);
    }
};

// Until the process registry names the stand-in server's latest start the
// server, without a pass, so that no frame time goes by meanwhile; false after 20 s.
bool waitUntilRegistered(const veltrane::test::ServerStub& stub);

// The words of the text, its wrapped lines joined again.
std::string words(const nuvra::video::Text& shown);
// The words of the language text of the key as a label shows it, its markup applied.
std::string languageWords(const std::string& key);

// How many sounds of that name the mixer holds in that group, not asked to stop.
long playingSounds(const std::string& name, const std::string& group);

// A scripted peer of the client's, holding the connection the client opened
// to it under that identifier, on a free port of the loopback address given.
struct HeldConnection {
    explicit HeldConnection(unsigned int connectionID, const std::string& host = "127.0.0.1");

    std::uint16_t port;
    veltrane::test::LoopbackListener listener;
    std::unique_ptr<veltrane::test::FrameClient> peer;
};

// Test time for the main thread: its sleeps advance the time at once, while
// the mixer's music thread really sleeps and leaves the time alone.
class MainThreadTicks : public ManualTicks {
public:
    void delay(unsigned int milliseconds) override;

private:
    std::thread::id mainThread = std::this_thread::get_id();
};

// The client's root on a 1280 x 1024 window, in an installation with the
// client's and the account's settings (the weather off), its language table and its textures,
// fonts, sounds and music, the mixer on the output the environment names (the
// null one unless a test chose another before SetUp), and time that moves only
// when the test moves it.
class ClientGUIFixture : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override;
    std::string windowMode() const override { return "1280x1024x0"; }
    void TearDown() override;

    // The root's construction posts requests that its first pass dispatches:
    // made here and dispatched, so a test's first pass is the loop's first
    // update of the screens.
    void makeRoot();
    // The root made and passed until the curtain has lifted off the menus.
    void showMenus();
    // Takes the curtain and the shown menus out of the tree, the menus hidden
    // as a game leaves them: a screen out of the tree still runs its updates,
    // and shown menus would start their music whenever none plays.
    void setMenusAside();
    // Passes of the given length.
    void passes(int count, unsigned int milliseconds);
    // One pass of the given length, limited as the root limits it: updates and mixer.
    void pass(unsigned int milliseconds);
    // The tree drawn into the frame being drawn, not yet shown.
    void draw();
    // One pass of the loop: the polled component communicates, then the tree is updated.
    void loopPass(unsigned int milliseconds);
    // Passes of 1 ms until the condition holds; false after that much real time.
    bool loopUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The polled component's communicate, with a short sleep between calls,
    // until the condition holds; false after 20 s. Nothing is updated, so the
    // sounds played stay countable.
    bool communicateUntil(const std::function<bool()>& condition);
    // The event through the display's queue to the root's input handling.
    void deliver(SDL_Event event);
    // A key pressed and released, as the display delivers it, typing the character.
    void pressKey(SDLKey key, Uint16 character = 0);
    // A left click in the middle of the component, the pointer moved there first.
    void click(const nuvra::gui::Component& component);
    // Each character pressed in turn, as the keyboard types it.
    void typeText(const std::string& text);

    // The message box is open with the texts of those keys over the hidden
    // panel that opened it, with no wait overlay.
    static void expectMessage(const std::string& titleKey, const std::string& textKey,
                              const nuvra::gui::Component& hiddenPanel);

    // Lets 4999 ms of the five seconds' wait for the stand-in server pass,
    // then registers it and passes the last millisecond; false when it did not register.
    bool registerInTheWaitsLastPass(const veltrane::test::ServerStub& stub);

    static MenuScreen& menus() { return nuvra::core::Singleton<MenuScreen>::getInstance(); }

    std::unique_ptr<ClientGUI> root;
    MainThreadTicks ticks;
};

}  // namespace veltrane::client::gui::test
