/*
 * Runs the client's GUI root in tests on a clock that the test moves by hand. SetUp fills the
 * singleton managers from the source tree, makeRoot builds the root, and each pass then advances
 * the clock, updates the tree by the elapsed time and updates the mixer. Input travels through
 * SDL's queue and the display to the root, as real events do. Waits for other threads or processes
 * are bounded by the real steady clock, not by test time. The helpers that use root need makeRoot
 * or showMenus to have run first.
 */
#include "ClientGUIFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "MenuBackdropData.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Audio/MusicManager.h"
#include "Nuvra/Audio/SoundManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/InstallationTree.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/ProcessControl.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::client::gui::test {

using nuvra::core::Singleton;

// The pid is read again in each round, so a server started anew meanwhile is awaited under its new
// pid. While it is 0 the registry is not asked.
bool waitUntilRegistered(const veltrane::test::ServerStub& stub) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stub.getPid() == 0 || !Singleton<shared::core::ProcessControl>::getInstance().isServer(
                                     static_cast<unsigned int>(stub.getPid()))) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string words(const nuvra::video::Text& shown) {
    std::string joined;
    for (const nuvra::video::Text::Line& line : shown.getLines()) {
        for (const nuvra::video::Text::Segment& segment : line) {
            // A space is added only where the joined text is not empty and does not already end in
            // one: "Game" and "over" give "Game over", and so do "Game " and "over".
            joined += (joined.empty() || joined.back() == ' ' ? "" : " ") + segment.text;
        }
    }
    return joined;
}

std::string languageWords(const std::string& key) {
    nuvra::video::Text text(Singleton<nuvra::core::StringManager>::getInstance().get(key));
    // Going through words() joins the pieces just as for a shown label, so the two strings compare
    // equal however the label wraps its lines.
    text.parse();
    return words(text);
}

long playingSounds(const std::string& name, const std::string& group) {
    long count = 0;
    for (const nuvra::audio::Playback& sound : Singleton<nuvra::audio::Mixer>::getInstance().getSounds()) {
        count += sound.name == name && sound.group == group && !sound.stopRequested ? 1 : 0;
    }
    return count;
}

// The listener is built from port, so port has to stay declared before it in the struct.
HeldConnection::HeldConnection(unsigned int connectionID, const std::string& host)
    : port(veltrane::test::findFreePort()), listener(port, host) {
    nuvra::network::TCPClient& client = Singleton<nuvra::network::TCPClient>::getInstance();
    client.connect(host, port, connectionID);
    peer = listener.acceptFrames(std::chrono::seconds(20));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The accepted peer alone does not show that the client counts the connection as open, so this
    // waits for the client's side too. The wait ends without a report after 20 s.
    while (!client.isConnected(connectionID) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void MainThreadTicks::delay(unsigned int milliseconds) {
    // The main thread is the one that constructed this object. A delay on another thread must not
    // advance the clock, or the length of a pass would depend on thread timing.
    if (std::this_thread::get_id() == mainThread) {
        ManualTicks::delay(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

void VisibilityLog::listenTo(nuvra::core::Messenger& sender, const std::string& label) {
    // Senders are told apart by address. The label is stored before connecting, so it is in place
    // for the first message.
    labels.emplace_back(&sender, label);
    sender.connect(this);
}

void VisibilityLog::receive(const nuvra::core::Message& message) {
    if (!message.is("Shown") && !message.is("Hidden")) {
        return;
    }
    // The search does not stop at the first match: a sender listed under two labels is recorded
    // under both.
    for (const auto& [sender, label] : labels) {
        if (sender == message.getSender()) {
            events.push_back(label + ":" + message.getName());
        }
    }
}

std::vector<std::string> VisibilityLog::take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
}

void ClientGUIFixture::SetUp() {
    // Never on real sound hardware.
    setenv("ALSOFT_DRIVERS", "null", 0);
    InstalledResourceTest::SetUp();
    core::registerClientSettings();
    shared::core::registerAccountSettings();
    // Settings and language texts share this one table: the weather setting and the language file
    // both go into it.
    nuvra::core::StringManager& strings = Singleton<nuvra::core::StringManager>::getInstance();
    // The weather keeps the world moving; the tests compare the world's frames.
    strings.set("vEnvironmentalEffects", false);
    strings.setFromFile(veltrane::test::sourcePath("Data/Languages/English.lng"), nullptr);
    Singleton<nuvra::video::TextureManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Textures/"));
    Singleton<nuvra::video::FontManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Fonts/"));
    Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Shaders/"));
    loadMenuBackdropData();
    Singleton<nuvra::audio::SoundManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Sounds/"));
    Singleton<nuvra::audio::MusicManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Music/"));
    Singleton<scene::HeightfieldManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Heightfields/"));
    // The cities' and the actors' own models, and the actors' animations.
    // The plants and trees are single triangles: the world scene's load
    // merges thousands of them, which with the game's own models takes long
    // enough under the sanitizers for a game server to drop a silent test peer.
    nuvra::video::ModelManager& models = Singleton<nuvra::video::ModelManager>::getInstance();
    // Added one by one, "City0" becoming "mdlCity0" from City0.mdl, because adding the whole
    // folder would bring in the game's own plants and trees.
    for (const std::string model :
         {"City0", "MegaCity0", "Unit0", "Unit1", "Unit2", "Operation0", "Operation1", "Operation2"}) {
        models.add("mdl" + model,
                   new nuvra::video::Model("mdl" + model,
                                           veltrane::test::sourcePath("Data/Models/" + model + ".mdl")));
    }
    Singleton<nuvra::video::AnimationManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Animations/"));
    nuvra::video::MeshManager& meshes = Singleton<nuvra::video::MeshManager>::getInstance();
    // Three climates with 4 plants and 8 trees each make 36 meshes, from mshArcticPlant0 to
    // mshTropicalTree7.
    for (const std::string climate : {"Arctic", "Desert", "Tropical"}) {
        for (const auto& [kind, count] : {std::pair<std::string, int>{"Plant", 4}, {"Tree", 8}}) {
            for (int model = 0; model < count; ++model) {
                const std::string name = "msh" + climate + kind + std::to_string(model);
                // One upright triangle, 8 wide at its base and 8 high along z, with two texture
                // coordinates and a normal along negative y for each corner.
                meshes.add(name,
                           new nuvra::video::Mesh(name, GL_TRIANGLES, {-4, 0, 0, 4, 0, 0, 0, 0, 8},
                                                  {0, 0, 1, 0, 0.5f, 1}, {0, -1, 0, 0, -1, 0, 0, -1, 0}));
            }
        }
    }
    // The loading splash reads its pictures from the installation's data.
    for (const std::string& picture : {shared::core::MAKER_LOGO_FILE, std::string("LoadingDot.png")}) {
        // copy_file creates no folders and throws if the target exists, so the installation must
        // already have Data/Textures, without these pictures in it.
        std::filesystem::copy_file(veltrane::test::sourcePath("Data/Textures/" + picture),
                                   path("Data/Textures/" + picture));
    }
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    for (const char* group : {"", "Effects", "Music", "Announcer"}) {
        mixer.setVolume(1, group);
    }
}

void ClientGUIFixture::TearDown() {
    // Before the screens, which the singleton registry destroys.
    root.reset();
    InstalledResourceTest::TearDown();
}

void ClientGUIFixture::makeRoot() {
    root = std::make_unique<ClientGUI>();
    // The result is dropped on purpose: reading it here keeps the time up to now out of the first
    // pass's update.
    root->getElapsedTime();
    root->dispatchMessages();
}

void ClientGUIFixture::showMenus() {
    makeRoot();
    // Two seconds of test time. A failed assertion below returns only from this function, so the
    // calling test still runs on.
    passes(20, 100);
    ASSERT_TRUE(menus().isShown());
}

void ClientGUIFixture::setMenusAside() {
    menus().setShown(false, true);
    root->remove(&Singleton<CurtainScreen>::getInstance());
    root->remove(&menus());
}

void ClientGUIFixture::passes(int count, unsigned int milliseconds) {
    for (int i = 0; i < count; ++i) {
        pass(milliseconds);
    }
}

void ClientGUIFixture::pass(unsigned int milliseconds) {
    // The clock moves first, so that the elapsed time read next covers this pass. The mixer comes
    // last and so sees the sounds the update started.
    ticks.advance(milliseconds);
    root->update(root->getElapsedTime());
    Singleton<nuvra::audio::Mixer>::getInstance().update();
}

void ClientGUIFixture::draw() {
    display().clear();
    // The qualified name bypasses the root's own render and draws just the children, which leaves
    // the frame unshown.
    root->nuvra::gui::Container::render();
}

void ClientGUIFixture::expectMessage(const std::string& titleKey, const std::string& textKey,
                                     const nuvra::gui::Component& hiddenPanel) {
    const nuvra::core::StringManager& strings = Singleton<nuvra::core::StringManager>::getInstance();
    MessagePanel& box = *menus().getMessagePanel();
    ASSERT_TRUE(box.isShown());
    // Compared with the raw language text, so this suits keys whose text has no markup;
    // languageWords() is the one that applies it.
    EXPECT_EQ(words(box.getTitle()), strings.get(titleKey));
    EXPECT_EQ(words(box.getTextLabel()->getText()), strings.get(textKey));
    EXPECT_FALSE(hiddenPanel.isShown());
    EXPECT_FALSE(menus().getWaitContainer()->isShown());
}

bool ClientGUIFixture::registerInTheWaitsLastPass(const veltrane::test::ServerStub& stub) {
    passes(4, 1000);
    // The clock now stands at 4 x 1000 + 999 = 4999 ms. Waiting for the registration takes real
    // time only, so it stays there.
    loopPass(999);
    stub.allowRegistration();
    if (!waitUntilRegistered(stub)) {
        return false;
    }
    // loopPass communicates before it advances the clock, so the registered server is looked for
    // at 4999 ms, still within the wait.
    loopPass(1000);
    return true;
}

void ClientGUIFixture::loopPass(unsigned int milliseconds) {
    if (root->getScreen() != nullptr) {
        root->getScreen()->communicate();
    }
    pass(milliseconds);
}

bool ClientGUIFixture::loopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline and before the first pass: if it already holds,
    // no test time goes by.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        loopPass(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool ClientGUIFixture::communicateUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // The screen is asked for in every round, since communicating may change it or leave none.
        if (root->getScreen() != nullptr) {
            root->getScreen()->communicate();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ClientGUIFixture::deliver(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
    display().pumpEvents();
    // Makes the pushed event the display's current one, which the root's input handling reads.
    // Just one event is taken, so an older one still queued would be handled in its place.
    ASSERT_TRUE(display().nextEvent());
    root->handleInput();
}

void ClientGUIFixture::pressKey(SDLKey key, Uint16 character) {
    for (Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        // Only the key-down carries the character, as in SDL itself, so one press types it once.
        event.key.keysym.unicode = type == SDL_KEYDOWN ? character : 0;
        deliver(event);
    }
    root->dispatchMessages();
}

void ClientGUIFixture::click(const nuvra::gui::Component& component) {
    using nuvra::gui::test::GUIFixture;
    // The middle is in virtual coordinates and the mouse event in window pixels, hence the
    // division: at a scale of 1.25, a middle at 125 is pixel 100.
    const nuvra::core::Vector middle = component.getAbsolutePosition() + component.getSize() * 0.5f;
    const nuvra::core::Vector& scale = display().getVirtualScale();
    deliver(GUIFixture::motion(static_cast<int>(middle.getX() / scale.getX()),
                               static_cast<int>(middle.getY() / scale.getY())));
    for (Uint8 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        deliver(GUIFixture::button(type, SDL_BUTTON_LEFT));
    }
    // Handles the messages the click posted at once, so their effects can be checked without a
    // pass.
    root->dispatchMessages();
}

void ClientGUIFixture::typeText(const std::string& text) {
    // Each byte is one key press. The cast through unsigned char keeps bytes above 127 from being
    // sign-extended: 0xE9 stays 0x00E9 instead of becoming 0xFFE9.
    for (char character : text) {
        // The key does not matter to a text box, only the character it types.
        pressKey(SDLK_a, static_cast<unsigned char>(character));
    }
}

}  // namespace veltrane::client::gui::test
