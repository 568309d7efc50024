#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MenuBackdropData.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/TextField.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/ManualTicks.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/HeightmapBuilder.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::gui {
namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::gui::GUI;

// Every key event that reaches it, in order.
class KeyRecorder : public nuvra::gui::Component {
public:
    KeyRecorder() : Component(nuvra::core::Vector(0, 0, 0, 1), nuvra::core::Vector(10, 10, 0, 1)) {}
    bool handleInput() override {
        const SDL_Event& event = *Singleton<nuvra::video::Display>::getInstance().getEvent();
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            keys.push_back(event.key);
        }
        return false;
    }
    std::vector<SDL_KeyboardEvent> keys;
};

// The root's listeners' "Shown" and "Hidden", in order.
class ShownRecorder : public nuvra::core::Messenger {
public:
    void receive(const nuvra::core::Message& message) override {
        if (message.is("Shown") || message.is("Hidden")) {
            names.push_back(message.getName());
        }
    }
    std::vector<std::string> names;
};

// The client's root in an installation with the client's settings, its
// language table and the curtain's picture, on the test's window, with time
// that moves only by the frame limiter's sleep.
class ClientGUITest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        // Its loop opens the mixer: never on real sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        InstalledResourceTest::SetUp();
        core::registerClientSettings();
        settings().setFromFile(test::sourcePath("Data/Languages/English.lng"), nullptr);
        // The curtain's picture and the font of the chat's log.
        Singleton<nuvra::video::TextureManager>::getInstance().addDirectory(
            test::sourcePath("Data/Textures/"));
        Singleton<nuvra::video::FontManager>::getInstance().addDirectory(test::sourcePath("Data/Fonts/"));
        loadMenuBackdropData();
        // The shaders of the fog that the world screen's scene lays over the world in every frame.
        Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(test::sourcePath("Data/Shaders/"));
    }

    static StringManager& settings() { return Singleton<StringManager>::getInstance(); }
    static void addTexture(const std::string& name, const std::string& file) {
        Singleton<nuvra::video::TextureManager>::getInstance().add(name,
                                                                   new nuvra::video::Texture(name, file));
    }
    static std::string chatLog() {
        std::string text;
        const nuvra::video::Text& log =
            Singleton<WorldScreen>::getInstance().getChatPanel()->getLogField()->getText();
        for (const nuvra::video::Text::Line& line : log.getLines()) {
            for (const nuvra::video::Text::Segment& segment : line) {
                text += segment.text;
            }
            text += "\n";
        }
        return text;
    }

    static SDL_Event key(Uint8 type, SDLKey symbol, unsigned int modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = symbol;
        event.key.keysym.mod = static_cast<SDLMod>(modifiers);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }
    // Whether the root consumed the event, handed to it as its loop would.
    bool deliver(ClientGUI& root, const SDL_Event& event) {
        // A mode change leaves events of the window's own.
        drainEvents();
        SDL_Event pushed = event;
        EXPECT_EQ(SDL_PushEvent(&pushed), 0) << SDL_GetError();
        display().pumpEvents();
        EXPECT_TRUE(display().nextEvent());
        return root.handleInput();
    }

    // The time the frame limiter slept in a pass that the window's close button ended.
    unsigned int runOnePass(bool verticalSync) {
        display().setVerticalSync(verticalSync);
        ClientGUI root;
        SDL_Event quit{SDL_QUIT};
        EXPECT_EQ(SDL_PushEvent(&quit), 0);
        root.run();
        EXPECT_TRUE(root.isQuitting());
        return ticks.getSleptTime();
    }

    ManualTicks ticks;
};

TEST_F(ClientGUITest, RunsEverySystemOfTheLoopAndHoldsTheWorldTheMenusAndTheCurtainInFront) {
    display().setVerticalSync(false);
    ClientGUI root;
    for (unsigned int system : {GUI::AUDIO, GUI::INPUT, GUI::NETWORK, GUI::RENDER}) {
        EXPECT_TRUE(root.isSystemEnabled(system)) << system;
    }
    EXPECT_EQ(root.getSize(), display().getVirtualResolution());
    EXPECT_EQ(root.getComponentCount(), 3u);
    EXPECT_EQ(Singleton<WorldScreen>::getInstance().getParent(), &root);
    EXPECT_EQ(Singleton<MenuScreen>::getInstance().getParent(), &root);
    // The curtain is opaque at once and reveals the menus on the first update.
    CurtainScreen& curtain = Singleton<CurtainScreen>::getInstance();
    EXPECT_TRUE(curtain.isShown());
    EXPECT_EQ(curtain.getAlpha(), 1.0f);
    EXPECT_FALSE(Singleton<MenuScreen>::getInstance().isShown());
    // The first update registers the curtain for updates, the next one updates it.
    root.update(0);
    root.update(0);
    EXPECT_TRUE(Singleton<MenuScreen>::getInstance().isShown());
    EXPECT_FALSE(curtain.isShown());
    EXPECT_FALSE(Singleton<WorldScreen>::getInstance().isShown());
}

TEST_F(ClientGUITest, TheDrawnCursorIsTheClientsGreyInTheMenus) {
    settings().set("gSoftwareCursor", true);
    ClientGUI root;
    Cursor& cursor = Singleton<Cursor>::getInstance();
    EXPECT_EQ(root.getCursor(), &cursor);
    EXPECT_EQ(cursor.getParent(), nullptr);
    cursor.updateColor();
    EXPECT_EQ(cursor.getTip().getColor(), nuvra::core::Color(0.75f, 0.75f, 0.75f, 1));
}

TEST_F(ClientGUITest, PacesItsLoopAt59PassesASecondWithVerticalSync) {
    // A 59th of a second, rounded to the millisecond.
    EXPECT_EQ(runOnePass(true), 17u);
}

TEST_F(ClientGUITest, RunsUnpacedWithoutVerticalSync) { EXPECT_EQ(runOnePass(false), 0u); }

TEST_F(ClientGUITest, HotKeysActOnTheirKeyDownAndEverythingElseReachesTheComponents) {
    writeFourColourSquare("Data/Textures/Swapped.png");
    addTexture("tSwapped", "../Data/Textures/Swapped.png");
    ClientGUI root;
    KeyRecorder recorder;
    root.add(&recorder);
    const scene::WorldScene& worldScene = Singleton<scene::WorldScene>::getInstance();
    const nuvra::video::Texture& swapped =
        Singleton<nuvra::video::TextureManager>::getInstance().get("tSwapped");

    struct Case {
        const char* name;
        SDL_Event event;
        bool consumed;
        const char* notice;
    };
    const std::vector<Case> cases = {
        {"right Ctrl+P", key(SDL_KEYDOWN, SDLK_p, KMOD_RCTRL), true, nullptr},
        {"p alone", key(SDL_KEYDOWN, SDLK_p), false, nullptr},
        {"Print's key-up", key(SDL_KEYUP, SDLK_PRINT), false, nullptr},
        {"right Alt+Return", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), false, nullptr},
        {"Ctrl+F6", key(SDL_KEYDOWN, SDLK_F6, KMOD_LCTRL), true, "Shaders reloaded."},
        {"F7", key(SDL_KEYDOWN, SDLK_F7), true, "Textures reloaded."},
        {"F8 with left Alt", key(SDL_KEYDOWN, SDLK_F8, KMOD_LALT), true, "Models reloaded."},
        {"F9", key(SDL_KEYDOWN, SDLK_F9), true, nullptr},
        {"F6's key-up", key(SDL_KEYUP, SDLK_F6), false, nullptr},
    };
    // F7 reads every texture's file again: this one now has another size.
    writeImage("Data/Textures/Swapped.png", 4, 2, veltrane::test::PNGLayout::RGB,
               std::vector<std::uint8_t>(24, 255));
    for (const Case& hotKey : cases) {
        SCOPED_TRACE(hotKey.name);
        const std::string logBefore = chatLog();
        const std::size_t reached = recorder.keys.size();
        EXPECT_EQ(deliver(root, hotKey.event), hotKey.consumed);
        EXPECT_EQ(recorder.keys.size(), reached + (hotKey.consumed ? 0 : 1));
        const std::string expectedLog = hotKey.notice ? logBefore + hotKey.notice + "\n" : logBefore;
        EXPECT_EQ(chatLog(), expectedLog);
    }
    // In the menus a screenshot is taken without a notice.
    EXPECT_TRUE(std::filesystem::exists(path("ScreenShots/Veltrane001.jpg")));
    EXPECT_EQ(swapped.getSize(), nuvra::core::Vector(4, 2, 0, 1));
    EXPECT_EQ(worldScene.getHeightmapBuilder().getRenderCount(), 1u);
    // The menus show; the world screen, whose log took the notices, is hidden.
    EXPECT_FALSE(Singleton<WorldScreen>::getInstance().isShown());
    root.remove(&recorder);
}

TEST_F(ClientGUITest, InAGameTheChatLogSaysWhetherTheScreenShotWasSaved) {
    ClientGUI root;
    Singleton<WorldScreen>::getInstance().setShown(true, true);
    root.render();
    ASSERT_TRUE(deliver(root, key(SDL_KEYDOWN, SDLK_PRINT, KMOD_LALT)));
    EXPECT_TRUE(std::filesystem::exists(path("ScreenShots/Veltrane001.png")));
    EXPECT_EQ(chatLog(), "Screenshot saved as Veltrane001.png.\n");

    // A plain file where the folder belongs: nothing can be written.
    std::filesystem::remove_all(path("ScreenShots"));
    writeFile("ScreenShots", "not a folder");
    ASSERT_TRUE(deliver(root, key(SDL_KEYDOWN, SDLK_PRINT)));
    EXPECT_EQ(chatLog(), "Screenshot saved as Veltrane001.png.\nThe screenshot could not be saved.\n");
    EXPECT_EQ(settings().get("gScreenShotCounter"), "1");
    // Once the curtain has cleared, the chat's log shows both notices.
    for (int pass = 0; pass < 3; ++pass) {
        root.update(CurtainScreen::FADE_TIME + 1);
    }
    display().clear();
    root.nuvra::gui::Container::render();
    saveScreenshot("ClientChatNotices");
}

TEST_F(ClientGUITest, LeftAltReturnSwitchesBetweenTheWindowAndFullScreenAndBack) {
    settings().set("vFullScreen", false);
    settings().set("vWindowDisplayMode", "1100x800x32");
    settings().set("vFullScreenDisplayMode", "0x0x0");
    display().setFullScreen(false);
    display().setMode(std::string("1100x800x32"));
    ClientGUI root;
    root.setSize(display().getResolution());
    ShownRecorder listener;
    root.connect(&listener);

    ASSERT_TRUE(deliver(root, key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)));
    EXPECT_EQ(settings().get("vFullScreen"), "1");
    EXPECT_TRUE(display().isFullScreen());
    EXPECT_EQ(display().getResolution(), nuvra::core::Vector(1280, 1024, 0, 1));
    EXPECT_EQ(root.getSize(), nuvra::core::Vector(1280, 1024, 0, 1));
    EXPECT_EQ(listener.names, (std::vector<std::string>{"Hidden", "Shown"}));
    EXPECT_TRUE(root.isShown());
    // Both settings dialogs show the new state.
    for (SettingsPanel* panel : {Singleton<MenuScreen>::getInstance().getSettingsPanel(),
                                 Singleton<WorldScreen>::getInstance().getSettingsPanel()}) {
        EXPECT_TRUE(panel->getVideoForm()->getCheckBox("vFullScreen")->isChecked());
    }

    // Keypad Enter does the same, back into the window.
    ASSERT_TRUE(deliver(root, key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LALT)));
    EXPECT_EQ(settings().get("vFullScreen"), "0");
    EXPECT_FALSE(display().isFullScreen());
    EXPECT_EQ(root.getSize(), nuvra::core::Vector(1100, 800, 0, 1));
    EXPECT_EQ(listener.names.size(), 4u);
}

}  // namespace
}  // namespace veltrane::client::gui
